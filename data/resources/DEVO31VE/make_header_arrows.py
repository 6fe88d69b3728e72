#!/usr/bin/python3
"""Draws the Search Printer page's header arrows into bitmaps/ (the standard library only).

8 x 7 pixels, 24-bit, on the 3-D face grey (192, 192, 192) with the shadow grey (128, 128, 128)
triangle, as the page loads them with mapped 3-D colours: 137 points down (the column sorted
descending), 138 up (ascending). The list header shows them only before common controls
version 6. Run it again after changing a picture here; the files are committed.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT = 8, 7
FACE = (192, 192, 192)
SHADOW = (128, 128, 128)


def triangle(down):
    """Rows top first: a 7-pixel base narrowing to 1 pixel over four rows, centred."""
    rows = [[FACE] * WIDTH for _ in range(HEIGHT)]
    for step in range(4):
        y = 1 + step if down else 5 - step
        for x in range(step, 7 - step):
            rows[y][x] = SHADOW
    return rows


def write_bmp(name, rows):
    stride = (WIDTH * 3 + 3) & ~3
    pixels = b""
    for row in reversed(rows):  # bottom-up
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        pixels += line + b"\0" * (stride - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    offset = 14 + len(header)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(os.path.join(HERE, "bitmaps", name), "wb") as f:
        f.write(file_header + header + pixels)


def main():
    write_bmp("137.bmp", triangle(True))
    write_bmp("138.bmp", triangle(False))


if __name__ == "__main__":
    main()
