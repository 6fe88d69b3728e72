#!/usr/bin/python3
"""Writes the Poster page's sample pictures, which its preview cuts into tiles: 4 in colour and
128 in grey scale, the same drawn landscape as the side panel's poster photographs (117 x 151
pixels), taken from the resource library's generator.
Run it in this folder: /usr/bin/python3 make_poster_pictures.py (it writes into pngs/)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'QWRC31RT'))
from make_poster_photos import HEIGHT, WIDTH, grey, pixel  # noqa: E402
from picture_files import write_png  # noqa: E402

if __name__ == '__main__':
    colour = [[pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    os.makedirs('pngs', exist_ok=True)
    write_png(os.path.join('pngs', '4.png'), colour)
    write_png(os.path.join('pngs', '128.png'), [[grey(p) for p in row] for row in colour])
