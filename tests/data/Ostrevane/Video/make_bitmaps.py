#!/usr/bin/env python3
"""Writes the test bitmaps of the bitmap loader into dib/ (also the seeds of its fuzz
target). Run from anywhere: python3 make_bitmaps.py

Pixel colours follow two formulas that the tests compute again (CDibTest.cpp):
  true colour at (x, y), y counted from the top:
      red = (x*50 + y*7 + 20) % 256, green = (y*60 + x*3 + 30) % 256,
      blue = (x*20 + y*40 + 90) % 256
  palette entry i: red = (i*16 + 5) % 256, green = (255 - i*16) % 256, blue = (i*37 + 11) % 256
  palette index at (x, y): (x*3 + y*5) % colours
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "dib")


def true_colour(x, y):
    return ((x * 50 + y * 7 + 20) % 256, (y * 60 + x * 3 + 30) % 256, (x * 20 + y * 40 + 90) % 256)


def palette_entry(i):
    return ((i * 16 + 5) % 256, (255 - i * 16) % 256, (i * 37 + 11) % 256)


def palette_index(x, y, colours):
    return (x * 3 + y * 5) % colours


def stride(width, bits):
    return (width * bits + 31) // 32 * 4


def rows(width, height, bits, colours, top_down=False):
    """The bits, bottom row first unless top_down."""
    order = range(height) if top_down else range(height - 1, -1, -1)
    out = b""
    for y in order:
        row = bytearray()
        if bits == 24:
            for x in range(width):
                r, g, b = true_colour(x, y)
                row += bytes((b, g, r))
        elif bits == 16:
            for x in range(width):
                r, g, b = true_colour(x, y)
                row += struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
        else:
            acc, n = 0, 0
            for x in range(width):
                acc = (acc << bits) | palette_index(x, y, colours)
                n += bits
                if n == 8:
                    row.append(acc)
                    acc, n = 0, 0
            if n:
                row.append(acc << (8 - n))
        row += b"\0" * (stride(width, bits) - len(row))
        out += bytes(row)
    return out


def info_header(width, height, bits, compression=0, image_size=None, colours_used=0, size=40):
    if image_size is None:
        image_size = stride(width, bits) * abs(height)
    head = struct.pack("<IiiHHIIiiII", size, width, height, 1, bits, compression, image_size, 2835, 2835,
                       colours_used, 0)
    return head + b"\0" * (size - 40)


def core_header(width, height, bits):
    return struct.pack("<IHHHH", 12, width, height, 1, bits)


def table(colours, entry_size=4):
    out = b""
    for i in range(colours):
        r, g, b = palette_entry(i)
        out += bytes((b, g, r)) + (b"\0" if entry_size == 4 else b"")
    return out


def bmp(dib_head, bits, gap=b"", file_size=None):
    off = 14 + len(dib_head) + len(gap)
    body = dib_head + gap + bits
    size = 14 + len(body) if file_size is None else file_size
    return struct.pack("<2sIHHI", b"BM", size, 0, 0, off) + body


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    good24 = bmp(info_header(5, 3, 24), rows(5, 3, 24, 0))
    write("rgb24.bmp", good24)
    write("pal8-16.bmp", bmp(info_header(6, 4, 8, colours_used=16) + table(16), rows(6, 4, 8, 16)))
    write("pal4.bmp", bmp(info_header(7, 3, 4) + table(16), rows(7, 3, 4, 16)))
    write("mono1.bmp", bmp(info_header(9, 3, 1) + table(2), rows(9, 3, 1, 2)))
    write("core4.bmp", bmp(core_header(5, 3, 4) + table(16, 3), rows(5, 3, 4, 16)))
    write("core24.bmp", bmp(core_header(4, 2, 24), rows(4, 2, 24, 0)))
    # A V5 header (124 bytes) and an 8-byte gap before the bits, which bfOffBits points past.
    write("v5-gap.bmp", bmp(info_header(6, 2, 24, size=124), rows(6, 2, 24, 0), gap=b"\xAA" * 8))
    write("topdown24.bmp", bmp(info_header(5, -3, 24), rows(5, 3, 24, 0, top_down=True)))
    # 16 bits with 5-6-5 masks after a 40-byte header.
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    write("bitfields565.bmp", bmp(info_header(4, 2, 16, compression=3) + masks, rows(4, 2, 16, 0)))

    # Refused files.
    write("bad-not-bm.bmp", b"XY" + good24[2:])
    write("bad-short-header.bmp", good24[:10])
    write("bad-truncated.bmp", good24[: len(good24) - 7])
    write("bad-bfsize-small.bmp", good24[:2] + struct.pack("<I", 10) + good24[6:])
    write("bad-bfsize-large.bmp", good24[:2] + struct.pack("<I", len(good24) + 100) + good24[6:])
    write("bad-300-colours.bmp", bmp(info_header(6, 4, 8, colours_used=300) + table(256), rows(6, 4, 8, 256)))
    write("bad-header-20.bmp", bmp(struct.pack("<IiiHH", 20, 5, 3, 1, 24) + b"\0" * 8, rows(5, 3, 24, 0)))

    # A bitmap resource without an image size: rows of 3 x 3 = 9 bytes, stored as 12.
    write("resource-no-image-size.bmp", bmp(info_header(3, 2, 24, image_size=0), rows(3, 2, 24, 0)))


if __name__ == "__main__":
    main()
