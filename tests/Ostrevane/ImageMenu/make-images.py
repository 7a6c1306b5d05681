#!/usr/bin/env python3
"""Writes the test images of the owner-drawn menu tests (small solid shapes, known colours).

    make-images.py [FOLDER]     default: this script's folder
"""
import os
import struct
import sys

STANDARD_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
KEY = (255, 0, 255)


def write24(path, width, height, pixel):
    pad = (4 - (width * 3) % 4) % 4
    size = (width * 3 + pad) * height
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + size, 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, size, 2835, 2835, 0, 0))
        for y in range(height - 1, -1, -1):
            for x in range(width):
                r, g, b = pixel(x, y)
                f.write(bytes((b, g, r)))
            f.write(b"\0" * pad)


def write4(path, width, height, index):
    stride = ((width + 1) // 2 + 3) // 4 * 4
    size = stride * height
    offset = 54 + 64
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + size, 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, size, 2835, 2835, 16, 0))
        for r, g, b in STANDARD_16:
            f.write(bytes((b, g, r, 0)))
        for y in range(height - 1, -1, -1):
            line = bytearray(stride)
            for x in range(width):
                line[x // 2] |= index(x, y) << (4 if x % 2 == 0 else 0)
            f.write(bytes(line))


def square(inside, outside, low, high):
    return lambda x, y: inside if low <= x < high and low <= y < high else outside


def main(folder):
    # 24 x 24 in 16 colours: light grey around a red square.
    write4(os.path.join(folder, "grey16.bmp"), 24, 24, lambda x, y: 9 if 6 <= x < 18 and 6 <= y < 18 else 7)
    # 24 x 24 true colour: a brown square on the key colour.
    write24(os.path.join(folder, "colours24.bmp"), 24, 24, square((200, 100, 50), KEY, 4, 20))
    # Another 24 x 24 one (a second entry of the same size): a blue square.
    write24(os.path.join(folder, "blue24.bmp"), 24, 24, square((40, 60, 220), KEY, 4, 20))
    # 16 x 16: a green square.
    write24(os.path.join(folder, "small16.bmp"), 16, 16, square((0, 160, 0), KEY, 3, 13))
    # A toolbar strip of three 16 x 16 buttons: red, green, blue squares.
    colours = [(220, 0, 0), (0, 200, 0), (0, 0, 220)]
    write24(os.path.join(folder, "toolbar.bmp"), 48, 16,
            lambda x, y: colours[x // 16] if 3 <= x % 16 < 13 and 3 <= y < 13 else KEY)
    # Check-mark images (the size of the menus' images): black (normal) and white (selected).
    write24(os.path.join(folder, "check0.bmp"), 24, 24, square((0, 0, 0), KEY, 6, 18))
    write24(os.path.join(folder, "check1.bmp"), 24, 24, square((255, 255, 255), KEY, 6, 18))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
