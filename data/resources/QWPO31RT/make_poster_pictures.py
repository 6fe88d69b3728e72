#!/usr/bin/python3
"""Writes the Poster page's pictures: the samples its preview cuts into tiles, 4 in colour and
128 in grey scale, the same drawn landscape as the side panel's poster photographs (117 x 151
pixels, taken from the resource library's generator), and the maker's mark 125 (84 x 48, on
magenta, the colour the page leaves transparent).
Run it in this folder: /usr/bin/python3 make_poster_pictures.py (it writes into pngs/ and
bitmaps/)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'QWRC31RT'))
from make_poster_photos import HEIGHT, WIDTH, grey, pixel  # noqa: E402
from picture_files import box, canvas, write_bmp, write_png  # noqa: E402


def mark():
    """A dark blue plate with two white bars and a light stripe under them."""
    px = canvas(84, 48, (255, 0, 255))
    box(px, 4, 6, 79, 41, fill=(20, 60, 140), outline=(10, 30, 80))
    box(px, 14, 14, 38, 22, fill=(255, 255, 255))
    box(px, 44, 14, 68, 22, fill=(255, 255, 255))
    box(px, 14, 30, 68, 33, fill=(120, 180, 240))
    return px

if __name__ == '__main__':
    colour = [[pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    os.makedirs('pngs', exist_ok=True)
    write_png(os.path.join('pngs', '4.png'), colour)
    write_png(os.path.join('pngs', '128.png'), [[grey(p) for p in row] for row in colour])
    os.makedirs('bitmaps', exist_ok=True)
    write_bmp(os.path.join('bitmaps', '125.bmp'), mark())
