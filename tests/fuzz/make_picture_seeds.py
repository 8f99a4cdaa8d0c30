#!/usr/bin/env python3
"""Writes the seeds of picture_fuzz: one file of each kind that the manual
viewer must not decode at length, the kinds of PNG file it decodes, and the
program's own pictures.

Usage: make_picture_seeds.py SEED_FOLDER [PICTURE_FOLDER]
PICTURE_FOLDER holds the program's pictures (*.png), copied as they are; when
it is missing, a picture of their kind is written instead.
"""
import pathlib
import shutil
import struct
import sys
import zlib


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, depth, colour, rows, extra=b"", interlace=0, parts=1):
    """A PNG file; rows is the bytes its data inflates to, cut into parts."""
    data = zlib.compress(rows, 9)
    step = -(-len(data) // parts)
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra
            + b"".join(chunk(b"IDAT", data[at:at + step]) for at in range(0, len(data), step))
            + chunk(b"IEND", b""))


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
    # The largest picture a page decodes: 4,096 x 1,024 pixels of 64 bits.
    yield "at_the_budget.png", png(4096, 1024, 16, 6, bytes(1024 * (1 + 4096 * 8)))
    yield "palette.png", png(4, 2, 8, 3, b"\x00\x00\x01\x00\x01\x00\x00\x01\x00\x01",
                             chunk(b"PLTE", b"\x00\x64\x00\xff\xff\xff") + chunk(b"tRNS", b"\xff\x00"))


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
