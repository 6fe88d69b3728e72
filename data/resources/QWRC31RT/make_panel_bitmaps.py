#!/usr/bin/python3
"""Writes the side panel's bitmaps: the printer and page pictures of its view buttons (4289,
4290), the hard-disk mark (171) and the output-language labels (172-176, 178 in 16 colours,
2527 in 24 bits), white capitals on black drawn from the 5 x 7 letters below.
Run it in this folder: /usr/bin/python3 make_panel_bitmaps.py (it writes into bitmaps/)."""
import os

from picture_files import write_bmp

# The 16-colour palette of the 4-bit bitmaps (the VGA colours), as (r, g, b).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREY, SILVER, WHITE, BLUE, NAVY = 0, 8, 7, 15, 12, 4

LETTERS = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'X': ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    'c': ["00000", "00000", "01110", "10000", "10000", "10001", "01110"],
    'e': ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    ' ': ["000", "000", "000", "000", "000", "000", "000"],
}


def label(text, width=50, height=11):
    pixels = [[BLACK] * width for _ in range(height)]
    glyphs = [LETTERS[c] for c in text]
    total = sum(len(g[0]) for g in glyphs) + len(glyphs) - 1
    x = (width - total) // 2
    for g in glyphs:
        for y, row in enumerate(g):
            for dx, bit in enumerate(row):
                if bit == '1':
                    pixels[2 + y][x + dx] = WHITE
        x += len(g[0]) + 1
    return pixels


def picture(rows, colours):
    return [[colours[c] for c in row] for row in rows]


# A printer seen from the front: paper on top, the body, the output slot and a light.
PRINTER = [
    "................",
    "....wwwwwwww....",
    "....w......w....",
    "....w......w....",
    ".ssssssssssssss.",
    "sSSSSSSSSSSSSSSs",
    "sSSSSSSSSSSSbbSs",
    "sSSSSSSSSSSSSSSs",
    "skkkkkkkkkkkkkks",
    "sSSSwwwwwwwwSSSs",
    "sSSSwwwwwwwwSSSs",
    "sSSSSSSSSSSSSSSs",
    "ssssssssssssssss",
    ".kk..........kk.",
    "................",
    "................",
]
# A page with a folded corner and lines of text.
PAGE = [
    "................",
    "...kkkkkkkk.....",
    "...kwwwwwwkk....",
    "...kwwwwwwkwk...",
    "...kwkkkkwkkkk..",
    "...kwwwwwwwwwk..",
    "...kwkkkkkkkwk..",
    "...kwwwwwwwwwk..",
    "...kwkkkkkkkwk..",
    "...kwwwwwwwwwk..",
    "...kwkkkkkkkwk..",
    "...kwwwwwwwwwk..",
    "...kwkkkkkwwwk..",
    "...kwwwwwwwwwk..",
    "...kkkkkkkkkkk..",
    "................",
]
# A hard disk: the case, the platter and the arm.
DISK = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kSSSSSSSSSSSSk.",
    ".kSSSwwwwwwSSSk.",
    ".kSSwwwwwwwwSSk.",
    ".kSwwwwwwwwwwSk.",
    ".kSwwwwkkwwwwSk.",
    ".kSwwwwkkwwwwSk.",
    ".kSwwwwwwwbbwSk.",
    ".kSSwwwwwbbwSSk.",
    ".kSSSwwwbbwSSSk.",
    ".kSSSSSSSSSSSSk.",
    ".kSSSSSSSSSSgSk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
]
COLOURS = {'.': SILVER, 'w': WHITE, 's': GREY, 'S': SILVER, 'k': BLACK, 'b': BLUE, 'g': 10}

def bitmap(name):
    return os.path.join('bitmaps', '%d.bmp' % name)


for name, rows in [(4289, PRINTER), (4290, PAGE), (171, DISK)]:
    write_bmp(bitmap(name), picture(rows, COLOURS), 4, PALETTE)
for name, text in [(172, 'VPDL'), (173, 'PCL 5c'), (174, 'PCL 5e'), (175, 'PCL XL'), (176, 'PDF'), (178, 'BRAXOL')]:
    write_bmp(bitmap(name), label(text), 4, PALETTE)
write_bmp(bitmap(2527), [[PALETTE[p] for p in row] for row in label('XPS')])
