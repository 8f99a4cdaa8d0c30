#!/usr/bin/env python3
"""Writes the seeds of picture_fuzz: one file of each kind that the manual
viewer must not decode at length, the kinds of PNG file it decodes, and the
program's own pictures.

Usage: make_picture_seeds.py SEED_FOLDER [PICTURE_FOLDER]
PICTURE_FOLDER holds the program's pictures (*.png), copied as they are; when
it is missing, a picture of their kind is written instead.
"""
import pathlib
import random
import shutil
import struct
import sys
import zlib


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, depth, colour, rows, extra=b"", interlace=0, parts=1, level=9):
    """A PNG file; rows is the bytes its data inflates to, cut into parts,
    compressed at the level (0: stored as they are)."""
    data = zlib.compress(rows, level)
    step = -(-len(data) // parts)
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
            + b"".join(chunk(b"IDAT", data[at:at + step]) for at in range(0, len(data), step))
            + chunk(b"IEND", b""))


class Bits:
    """A deflate stream's bits, in the order that deflate reads them."""

    def __init__(self):
        self.data = bytearray()
        self.value = 0
        self.count = 0

    def put(self, value, width):
        """A number, its lowest bit first."""
        self.value |= value << self.count
        self.count += width
        while self.count >= 8:
            self.data.append(self.value & 0xFF)
            self.value >>= 8
            self.count -= 8

    def code(self, code, width):
        """A Huffman code, its highest bit first."""
        self.put(int(format(code, "0%db" % width)[::-1], 2), width)

    def empty_dynamic_block(self):
        """An empty block of codes of its own, as short as such a block can
        be: 257 literal and length codes and one distance code, whose lengths
        are told by a code of two lengths, 18 (a run of zeros, "1") and 1
        ("0"), given in deflate's order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11,
        4, 12, 3, 13, 2, 14, 1; then 138 and 118 zeros, a length of one for
        the end of the block and for the distance, and the end of the
        block."""
        for value, width in ((0, 1), (2, 2), (0, 5), (0, 5), (18 - 4, 4)):
            self.put(value, width)
        for length in (0, 0, 1) + (0,) * 14 + (1,):
            self.put(length, 3)
        for value, width in ((1, 1), (138 - 11, 7), (1, 1), (118 - 11, 7), (0, 1), (0, 1), (0, 1)):
            self.put(value, width)

    def empty_stored_block(self):
        """Not the last block; ends on a byte."""
        self.put(0, 3)
        if self.count:
            self.put(0, 8 - self.count)
        self.data += b"\x00\x00\xff\xff"


# Deflate's length codes from 257 and distance codes from 0: the least
# length or distance of each, and its bits more.
LENGTHS = [(3, 0), (4, 0), (5, 0), (6, 0), (7, 0), (8, 0), (9, 0), (10, 0), (11, 1), (13, 1), (15, 1), (17, 1),
           (19, 2), (23, 2), (27, 2), (31, 2), (35, 3), (43, 3), (51, 3), (59, 3), (67, 4), (83, 4), (99, 4),
           (115, 4), (131, 5), (163, 5), (195, 5), (227, 5), (258, 0)]
DISTANCES = [(1, 0), (2, 0), (3, 0), (4, 0), (5, 1), (7, 1), (9, 2), (13, 2), (17, 3), (25, 3), (33, 4), (49, 4),
             (65, 5), (97, 5), (129, 6), (193, 6), (257, 7), (385, 7), (513, 8), (769, 8), (1025, 9), (1537, 9),
             (2049, 10), (3073, 10), (4097, 11), (6145, 11), (8193, 12), (12289, 12), (16385, 13), (24577, 13)]


def fixed_copy(bits, length, distance):
    """A copy of length bytes from distance bytes back, in the fixed codes."""
    code = max(c for c, (least, _) in enumerate(LENGTHS) if least <= length)
    least, more = LENGTHS[code]
    symbol = 257 + code
    if symbol < 280:
        bits.code(symbol - 256, 7)
    else:
        bits.code(0xC0 + symbol - 280, 8)
    bits.put(length - least, more)
    code = max(c for c, (least, _) in enumerate(DISTANCES) if least <= distance)
    least, more = DISTANCES[code]
    bits.code(code, 5)
    bits.put(distance - least, more)


def rows_in_one_block(bits, row, height):
    """Rows all alike, as the last block, of the fixed codes: the first in
    literals, each after it a copy of the one above."""
    bits.put(1, 1)
    bits.put(1, 2)
    for byte in row:
        if byte < 144:
            bits.code(0x30 + byte, 8)
        else:
            bits.code(0x190 + byte - 144, 9)
    for _ in range(height - 1):
        left = len(row)
        while left > 0:
            # No copy shorter than 3 bytes.
            length = min(258, left if left <= 258 else min(258, left - 3))
            fixed_copy(bits, length, len(row))
            left -= length
    bits.code(0, 7)


def rgba_after_empty_blocks(blocks, width, height, seed):
    """A PNG file of red, green, blue and alpha whose data is blocks empty
    blocks of codes of their own, an empty stored block, then its rows in one
    block, all alike: Paeth's filter and random bytes."""
    row = b"\x04" + random.Random(seed).randbytes(4 * width)
    bits = Bits()
    for _ in range(blocks):
        bits.empty_dynamic_block()
    bits.empty_stored_block()
    rows_in_one_block(bits, row, height)
    bits.put(0, -bits.count % 8)
    data = b"\x78\xda" + bytes(bits.data) + struct.pack(">I", zlib.adler32(row * height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def progressive_jpeg(repeats):
    """A grey progressive JPEG of 4,096 x 1,024 pixels whose one scan of the
    AC coefficients comes again and again: each repeat is a pass over all
    65,536 blocks."""
    def segment(marker, body):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body

    def stuffed(bits):
        bits += "1" * (-len(bits) % 8)
        data = bytes(int(bits[at:at + 8], 2) for at in range(0, len(bits), 8))
        return data.replace(b"\xff", b"\xff\x00")

    # DC: the code "0" (no difference) for every block. AC: runs of blocks
    # that end at once, 0xE0 ("0" and 14 more bits: 32,767 blocks) twice, then
    # 0x10 ("10" and one more bit: 2 blocks).
    dc = stuffed("0" * 65536)
    ac = stuffed(("0" + "1" * 14) * 2 + "10" + "0")
    return (b"\xff\xd8" + segment(0xDB, b"\x00" + bytes([1] * 64))
            + segment(0xC2, struct.pack(">BHHB", 8, 1024, 4096, 1) + b"\x01\x11\x00")
            + segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00")
            + segment(0xC4, b"\x10" + bytes([1, 1] + [0] * 14) + b"\xe0\x10")
            + segment(0xDA, b"\x01\x01\x00\x00\x00\x00") + dc
            + (segment(0xDA, b"\x01\x01\x00\x01\x3f\x00") + ac) * repeats + b"\xff\xd9")


def bmp(width, height):
    row = (b"\x00\x64\x00" * width).ljust(-(-3 * width // 4) * 4, b"\x00")
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def seeds():
    big_png = png(4096, 4096, 1, 0, bytes(4096 * 513))
    text = zlib.compress(b"a" * 7_900_000, 9)
    yield "icon_holding_a_big_png.ico", (struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32,
                                                                                     len(big_png), 22) + big_png)
    yield "ztxt_chunks.png", png(1, 1, 8, 0, b"\x00\x00",
                                 b"".join(chunk(b"zTXt", b"Comment%d\x00\x00" % n + text) for n in range(20)))
    yield "data_past_the_rows.png", png(1, 1, 8, 0, bytes(2 + (64 << 20)))
    yield "data_short_of_the_rows.png", png(4096, 1024, 8, 0, bytes(4097))
    # The rows of the seven passes over 8 x 8 pixels.
    yield "interlaced.png", png(8, 8, 8, 0, bytes(79), interlace=1)
    yield "progressive_repeated_scan.jpg", progressive_jpeg(200)
    yield "gif.png", (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x64\x00\xff\xff\xff,\x00\x00\x00\x00\x01\x00\x01\x00"
                      b"\x00\x02\x02\x44\x01\x00;")
    yield "bmp.png", bmp(3, 2)
    yield "sixteen_bits.png", png(64, 48, 16, 6, bytes(48 * (1 + 64 * 8)))
    # The slowest picture a page decodes: 1,536 x 1,024 pixels of 32 bits,
    # as many as a page decodes, unfiltered by Paeth's predictor, whose
    # choice the random bytes keep changing, after as many empty blocks as
    # the rows allow (the viewer's bound: 8, and one for each 4,096 bytes of
    # rows; the rows take two).
    yield "at_the_budget.png", rgba_after_empty_blocks(8 + 1024 * (1 + 1536 * 4) // 4096 - 2, 1536, 1024, 58)
    # The rows after empty blocks up to the viewer's bound of a file's size,
    # 512 KiB.
    base = len(rgba_after_empty_blocks(0, 1536, 1024, 58))
    yield "empty_blocks_to_the_file_bound.png", rgba_after_empty_blocks((512 * 1024 - base) * 8 // 90, 1536, 1024, 58)
    yield "palette.png", png(4, 2, 8, 3, b"\x00\x00\x01\x00\x01\x00\x00\x01\x00\x01",
                             chunk(b"PLTE", b"\x00\x64\x00\xff\xff\xff") + chunk(b"tRNS", b"\xff\x00"))
    # Each colour type at each bit depth that is shown, with a transparent
    # colour or alphas where it may have them, its rows of each filter in
    # turn and stored, so that a mutation of a byte changes pixels:
    # picture_fuzz compares the pixels of each with Qt's reader.
    pick = random.Random(61)
    for colour, depths, channels in ((0, (1, 2, 4, 8), 1), (2, (8,), 3), (3, (1, 2, 4, 8), 1), (4, (8,), 2),
                                     (6, (8,), 4)):
        for depth in depths:
            width, height = 13, 5
            rows = b"".join(bytes([y]) + pick.randbytes((width * depth * channels + 7) // 8) for y in range(height))
            extra = b""
            if colour == 0:
                extra = chunk(b"tRNS", struct.pack(">H", pick.randrange(1 << depth)))
            elif colour == 2:
                extra = chunk(b"tRNS", struct.pack(">HHH", 0, 0, 0))
            elif colour == 3:
                colours = 1 << depth
                extra = chunk(b"PLTE", pick.randbytes(3 * colours)) + chunk(b"tRNS", pick.randbytes(colours // 2 + 1))
            yield "colour_%d_depth_%d.png" % (colour, depth), png(width, height, depth, colour, rows, extra, level=0)
    # Palettes of fewer colours than the bit depth indexes, whose pixels are
    # within them: a pixel's index changed, or the bit depth made 1 (the
    # rows of one pixel keep their size), breaks the palette's bounds.
    for depth, colours in ((2, 3), (4, 9), (8, 200)):
        rows = bytes([0, 0, 2, (colours - 1) << (8 - depth)])
        extra = chunk(b"PLTE", pick.randbytes(3 * colours)) + chunk(b"tRNS", bytes(3))
        yield "palette_of_%d_at_depth_%d.png" % (colours, depth), png(1, 2, depth, 3, rows, extra, level=0)


def main():
    folder = pathlib.Path(sys.argv[1])
    pictures = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else None
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name, data in seeds():
        (folder / name).write_bytes(data)
    own = sorted(pictures.glob("*.png")) if pictures and pictures.is_dir() else []
    for picture in own:
        shutil.copyfile(picture, folder / ("program_" + picture.name))
    if not own:
        rows = b"".join(b"\x00" + bytes([0, 100, 0]) * 64 for _ in range(48))
        (folder / "program_kind.png").write_bytes(
            png(64, 48, 8, 2, rows, chunk(b"pHYs", struct.pack(">IIB", 3780, 3780, 1)), parts=2))


main()
