#!/usr/bin/env python3
"""Writes gdi-test-colors.bmp, the BITMAP resource of the GDI tests (GdiTestResources.rc).

An 8x2, 4 bits-per-pixel Windows bitmap. Its palette holds the four standard button colours
(black, dark grey, light grey, white) that AfxLoadSysColorBitmap replaces with system
colours, plus red and blue, which it must leave alone.

    top row:    black, dark grey, light grey, white, red, blue, black, white
    bottom row: blue, then seven red

Run it from this folder: python3 make_gdi_test_bitmap.py
"""
import struct

PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x80, 0x80),  # 1 dark grey
    (0xC0, 0xC0, 0xC0),  # 2 light grey
    (0xFF, 0xFF, 0xFF),  # 3 white
    (0xFF, 0x00, 0x00),  # 4 red
    (0x00, 0x00, 0xFF),  # 5 blue
]
TOP = [0, 1, 2, 3, 4, 5, 0, 3]
BOTTOM = [5, 4, 4, 4, 4, 4, 4, 4]
WIDTH, HEIGHT, BITS = 8, 2, 4


def row_bytes(indexes):
    packed = bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, len(indexes), 2))
    return packed + b"\0" * (-len(packed) % 4)  # rows are padded to 4 bytes


def main():
    colors = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    colors += b"\0" * (4 * (16 - len(PALETTE)))
    pixels = row_bytes(BOTTOM) + row_bytes(TOP)  # stored bottom row first
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, BITS, 0, len(pixels), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(colors)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open("gdi-test-colors.bmp", "wb") as out:
        out.write(header + info + colors + pixels)


if __name__ == "__main__":
    main()
