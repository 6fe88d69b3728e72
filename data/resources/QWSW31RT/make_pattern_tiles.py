#!/usr/bin/env python3
"""Writes the 24 background pattern tiles of the security watermark preview: 16 x 16 pixels,
24 bits a pixel, one per pattern (Wave, Tile, Leaf, Plaid, Diamond, Square, Lattice, Crystal)
and colour (black, cyan, magenta), ids 2643 + pattern * 3 + colour, into bitmaps/.

Run it again after changing a pattern: python3 make_pattern_tiles.py
"""
import math
import os
import struct

SIZE = 16
COLOURS = [(0, 0, 0), (0, 255, 255), (255, 0, 255)]  # R, G, B


def wave(x, y):
    return y == int(round(7.5 + 3 * math.sin(x * 2 * math.pi / SIZE)))


def tile(x, y):
    return y in (0, 8) or (x == 0 and y < 8) or (x == 8 and y >= 8)


def leaf(x, y):
    u, v = (x - 7.5) / 6.0, (y - 7.5) / 2.5
    a = math.radians(45)
    ru, rv = u * math.cos(a) + v * math.sin(a) * 2.4, -u * math.sin(a) / 2.4 + v * math.cos(a)
    return 0.7 <= ru * ru + rv * rv <= 1.2 or (x == y and 3 <= x <= 12)


def plaid(x, y):
    return x in (3, 4, 11) or y in (3, 4, 11)


def diamond(x, y):
    return abs(x - 7.5) + abs(y - 7.5) in (7.0, 8.0)


def square(x, y):
    return x in (2, 13) and 2 <= y <= 13 or y in (2, 13) and 2 <= x <= 13


def lattice(x, y):
    return (x + y) % 8 == 0 or (x - y) % 8 == 0


def crystal(x, y):
    dx, dy = abs(x - 7.5), abs(y - 7.5)
    return (dx < 1 or dy < 1 or abs(dx - dy) < 0.6) and (dx + dy) <= 9 and (dx + dy) > 1


PATTERNS = [wave, tile, leaf, plaid, diamond, square, lattice, crystal]


def bmp(pattern, colour):
    row_bytes = SIZE * 3  # 48: already a multiple of four
    pixels = bytearray()
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        for x in range(SIZE):
            r, g, b = colour if pattern(x, y) else (255, 255, 255)
            pixels += bytes((b, g, r))
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 24, 0, row_bytes * SIZE, 2835, 2835, 0, 0)
    header = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'bitmaps')
    os.makedirs(out, exist_ok=True)
    for p, pattern in enumerate(PATTERNS):
        for c, colour in enumerate(COLOURS):
            with open(os.path.join(out, '%d.bmp' % (2643 + p * 3 + c)), 'wb') as f:
                f.write(bmp(pattern, colour))


if __name__ == '__main__':
    main()
