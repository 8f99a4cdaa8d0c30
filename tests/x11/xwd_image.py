"""Reads the window dumps of xwd (ZPixmap, 24 or 32 bits per pixel, true
colour) and writes them as PNG files, with the standard library only."""
import struct
import zlib

HEADER_FIELDS = (
    "header_size", "file_version", "pixmap_format", "pixmap_depth", "pixmap_width", "pixmap_height", "xoffset",
    "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "bits_per_pixel", "bytes_per_line",
    "visual_class", "red_mask", "green_mask", "blue_mask", "bits_per_rgb", "colormap_entries", "ncolors",
    "window_width", "window_height", "window_x", "window_y", "window_bdrwidth",
)
ZPIXMAP = 2
LSB_FIRST = 0
COLOR_ENTRY_SIZE = 12


class Image:
    """Rows of packed 8-bit red, green and blue bytes."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    def pixel(self, x, y):
        return tuple(self.rows[y][3 * x:3 * x + 3])

    def is_uniform(self):
        """True when every pixel has the colour of the first."""
        if not self.rows:
            return True
        line = self.rows[0][:3] * self.width
        return all(row == line for row in self.rows)

    def write_png(self, path):
        raw = b"".join(b"\x00" + row for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", header))
            out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            out.write(chunk(b"IEND", b""))


def _channel(value, mask):
    if mask == 0:
        return 0
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((value & mask) >> shift) * 255 // top


def _byte_index(mask, size, order):
    """The byte of a pixel that holds exactly the mask's 8 bits, or None."""
    for index in range(size):
        shift = 8 * index if order == "little" else 8 * (size - 1 - index)
        if mask == 0xFF << shift:
            return index
    return None


def read_xwd(data):
    """The image of an xwd dump; ValueError for a layout it does not read."""
    if len(data) < 4 * len(HEADER_FIELDS):
        raise ValueError("xwd dump too short")
    header = dict(zip(HEADER_FIELDS, struct.unpack(">25I", data[:100])))
    if header["file_version"] != 7 or header["pixmap_format"] != ZPIXMAP:
        raise ValueError("not a ZPixmap xwd dump of version 7")
    bits = header["bits_per_pixel"]
    if bits not in (24, 32):
        raise ValueError(f"{bits} bits per pixel are not read")
    width, height = header["pixmap_width"], header["pixmap_height"]
    stride = header["bytes_per_line"]
    start = header["header_size"] + header["ncolors"] * COLOR_ENTRY_SIZE
    if len(data) < start + stride * height:
        raise ValueError("xwd dump shorter than its pixels")
    order = "little" if header["byte_order"] == LSB_FIRST else "big"
    size = bits // 8
    masks = header["red_mask"], header["green_mask"], header["blue_mask"]
    indices = [_byte_index(mask, size, order) for mask in masks]
    rows = []
    for y in range(height):
        line = data[start + y * stride:start + y * stride + width * size]
        row = bytearray(3 * width)
        if None not in indices:
            # Whole bytes per channel: copy them across in one slice each.
            for channel, index in enumerate(indices):
                row[channel::3] = line[index::size]
        else:
            for x in range(width):
                value = int.from_bytes(line[x * size:(x + 1) * size], order)
                row[3 * x:3 * x + 3] = bytes(_channel(value, mask) for mask in masks)
        rows.append(bytes(row))
    return Image(width, height, rows)
