#!/usr/bin/python3
"""Writes the Quick Print tab's pictures and the Edit Quick Print dialog's arrows.

pngs/50100-50107 and 50153-50190, 48 by 48 on the teal key colour (0, 128, 128), which the
page draws as transparent: each quick setting in each state it shows, the greyed picture of a
state right after it (an enabled id + 1), a red cross over the greyed one where the unit or bin
is missing:
  orientation  50100/01 portrait, 50102/03 landscape, 50104/05 and 50106/07 the same turned
               half round (the letter upside down, a turn arrow in the corner)
  pages/sheet  50153/54 one, 50155/56 two, 50157/58 four
  duplex       50159/60 one-sided, 50161 unit missing, 50162/63 flip on the short edge (the two
               pages joined at the top), 50164/65 on the long edge (joined at the side)
  collate      50166/67 collated, 50168/69 collated in reverse order, 50170/71 neither,
               50172/73 reverse order only (the digits show the order of the pages in each set)
  colour mode  50174/75 colour, 50176/77 black and white
  LeanTone     50178/79 on (light bars and a leaf), 50180/81 off (full bars)
  punch        50182 on (two holes at the left edge), 50183 off, 50184 greyed, 50185 no bin
  staple       50186/87 on (a staple in the upper left corner), 50188/89 off, 50190 no bin
bitmaps/2512-2519, 16 by 14 in 24 bits on the button face colour (240, 240, 240), drawn opaque
at (4, 5) of their button: up, down, remove (left), add (right), then the same four greyed.
Run it in this folder: /usr/bin/python3 make_quickprint_pictures.py."""
import math

from picture_files import box, canvas, write_bmp, write_png

KEY = (0, 128, 128)
INK, PAPER, SHADE, LINES = (40, 40, 40), (250, 250, 250), (150, 150, 150), (170, 170, 170)
BLUE, RED, GREEN = (40, 90, 200), (200, 30, 30), (40, 150, 60)
CYAN, MAGENTA, YELLOW = (0, 174, 239), (236, 0, 140), (255, 222, 0)
SIZE = 48

GLYPHS = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '2': ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    '3': ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    '4': ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
}


def glyph(px, char, x, y, colour, scale=1, upside_down=False):
    rows = GLYPHS[char]
    if upside_down:
        rows = [row[::-1] for row in reversed(rows)]
    for gy, row in enumerate(rows):
        for gx, bit in enumerate(row):
            if bit == '1':
                box(px, x + gx * scale, y + gy * scale, x + gx * scale + scale - 1, y + gy * scale + scale - 1,
                    fill=colour)


def sheet(px, x0, y0, x1, y1, ink=INK):
    """A sheet of paper with its shadow."""
    box(px, x0 + 2, y0 + 2, x1 + 2, y1 + 2, fill=SHADE)
    box(px, x0, y0, x1, y1, fill=PAPER, outline=ink)


def text_lines(px, x0, y0, y1, x1):
    """Grey lines of text every fourth row from y0 to y1, x0 to x1."""
    for y in range(y0, y1 + 1, 4):
        box(px, x0, y, x1, y, fill=LINES)


def inside_polygon(x, y, points):
    inside = False
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


def polygon(px, points, colour):
    """Fills the polygon, testing each pixel's centre."""
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    for y in range(max(0, int(min(ys))), min(len(px), int(max(ys)) + 1)):
        for x in range(max(0, int(min(xs))), min(len(px[0]), int(max(xs)) + 1)):
            if inside_polygon(x + 0.5, y + 0.5, points):
                px[y][x] = colour


def disc(px, cx, cy, r, colour):
    for y in range(len(px)):
        for x in range(len(px[0])):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                px[y][x] = colour


def turn_arrow(px, cx, cy, r, colour):
    """Three quarters of a circle ending in an arrowhead: the picture is turned."""
    for y in range(len(px)):
        for x in range(len(px[0])):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            angle = math.degrees(math.atan2(dy, dx)) % 360
            if r - 1.2 <= math.hypot(dx, dy) <= r + 1.2 and angle <= 270:
                px[y][x] = colour
    # The head at the end of the arc (straight up from the centre), pointing right.
    tip_y = cy - r
    polygon(px, [(cx - 1, tip_y - 4), (cx + 4, tip_y), (cx - 1, tip_y + 4)], colour)


def greyed(px):
    """The unavailable form: every colour as a light grey of its brightness; the key stays."""
    def grey(p):
        if p == KEY:
            return p
        v = 130 + (p[0] * 30 + p[1] * 59 + p[2] * 11) // 255
        return (v, v, v)
    return [[grey(p) for p in row] for row in px]


def crossed(px):
    """Crossed out in red: the unit or bin is missing."""
    out = [row[:] for row in px]
    for i in range(4, SIZE - 4):
        for w in (-1, 0, 1):
            for x, y in ((i + w, i), (SIZE - 1 - i + w, i)):
                if 0 <= x < SIZE:
                    out[y][x] = RED
    return out


# ---- the quick settings ----

def orientation(landscape, turned):
    px = canvas(SIZE, SIZE, KEY)
    x0, y0, x1, y1 = (4, 10, 41, 35) if landscape else (10, 4, 35, 41)
    sheet(px, x0, y0, x1, y1)
    if landscape:
        letter_x, letter_y = (x1 - 14 if turned else x0 + 5), (y0 + y1) // 2 - 7
    else:
        letter_x, letter_y = (x0 + x1) // 2 - 4, (y1 - 21 if turned else y0 + 8)
    glyph(px, 'A', letter_x, letter_y, INK, 2, turned)
    if landscape and turned:
        text_lines(px, x0 + 4, y0 + 5, y1 - 4, x1 - 19)
    elif landscape:
        text_lines(px, x0 + 19, y0 + 5, y1 - 4, x1 - 4)
    elif turned:
        text_lines(px, x0 + 4, y0 + 4, y0 + 14, x1 - 4)
    else:
        text_lines(px, x0 + 4, y0 + 26, y1 - 4, x1 - 4)
    if turned:
        turn_arrow(px, 39, 39, 5, BLUE)
    return px


def pages_per_sheet(n):
    px = canvas(SIZE, SIZE, KEY)
    x0, y0, x1, y1 = (10, 4, 35, 41) if n < 4 else (7, 4, 38, 41)
    sheet(px, x0, y0, x1, y1)
    if n == 1:
        glyph(px, '1', 19, 10, INK, 1)
        text_lines(px, x0 + 4, y0 + 16, y1 - 4, x1 - 4)
        return px
    x_mid, y_mid = (x0 + x1) // 2, (y0 + y1) // 2
    columns = [(x0 + 3, x1 - 3)] if n == 2 else [(x0 + 3, x_mid - 1), (x_mid + 1, x1 - 3)]
    rows = [(y0 + 3, y_mid - 1), (y_mid + 1, y1 - 3)]
    cells = [(left, top, right, bottom) for top, bottom in rows for left, right in columns]
    for i, (left, top, right, bottom) in enumerate(cells):
        box(px, left, top, right, bottom, fill=(226, 234, 248), outline=BLUE)
        glyph(px, str(i + 1), (left + right) // 2 - 2, (top + bottom) // 2 - 3, INK)
    return px


def duplex(binding):
    """binding None: one side; 'short': two pages joined at the top edge; 'long': at the side."""
    px = canvas(SIZE, SIZE, KEY)
    if binding is None:
        sheet(px, 10, 4, 35, 41)
        text_lines(px, 14, 9, 37, 31)
    elif binding == 'long':
        sheet(px, 4, 8, 22, 37)
        sheet(px, 23, 8, 41, 37)
        text_lines(px, 7, 13, 33, 19)
        text_lines(px, 26, 13, 33, 38)
        box(px, 22, 6, 23, 39, fill=BLUE)
        for y in (12, 22, 32):
            box(px, 20, y, 25, y + 2, outline=INK)
    else:
        sheet(px, 8, 3, 37, 21)
        sheet(px, 8, 22, 37, 40)
        text_lines(px, 12, 7, 18, 33)
        text_lines(px, 12, 26, 37, 33)
        box(px, 6, 21, 39, 22, fill=BLUE)
        for x in (13, 22, 31):
            box(px, x, 19, x + 2, 24, outline=INK)
    return px


def stack(px, x, order):
    """Pages fanned downwards, the digit of each at its top: the first of `order` at the back."""
    top = 2 + (3 - len(order)) * 5
    for i, digit in enumerate(order):
        y = top + 10 * i
        sheet(px, x + 2 * i, y, x + 2 * i + 12, y + 22)
        glyph(px, digit, x + 2 * i + 4, y + 2, INK)


def collate(collated, reverse):
    px = canvas(SIZE, SIZE, KEY)
    if collated:
        order = '321' if reverse else '123'
        stacks = [(5, order), (26, order)]
    else:
        digits = '321' if reverse else '123'
        stacks = [(1 + 15 * i, d * 2) for i, d in enumerate(digits)]
    for x, order in stacks:
        stack(px, x, order)
    return px


def colour_mode(colour):
    px = canvas(SIZE, SIZE, KEY)
    sheet(px, 8, 4, 37, 41)
    inks = [CYAN, MAGENTA, YELLOW] if colour else [(60, 60, 60), (110, 110, 110), (165, 165, 165)]
    for (cx, cy), ink in zip([(18, 17), (27, 17), (22.5, 26)], inks):
        disc(px, cx, cy, 7, ink)
    text_lines(px, 12, 36, 36, 33)
    return px


def leantone(on):
    px = canvas(SIZE, SIZE, KEY)
    sheet(px, 8, 4, 37, 41)
    bar = (185, 185, 185) if on else (60, 60, 60)
    for y in (9, 16, 23, 30):
        box(px, 12, y, 33, y + 3, fill=bar)
    if on:
        polygon(px, [(30, 45), (28, 37), (33, 30), (44, 28), (43, 38), (36, 44)], GREEN)
        for i in range(12):
            px[44 - i][31 + i * 12 // 13] = (20, 90, 30)
    return px


def punch(on):
    px = canvas(SIZE, SIZE, KEY)
    sheet(px, 10, 4, 35, 41)
    text_lines(px, 19, 9, 37, 31)
    if on:
        for cy in (14, 31):
            disc(px, 14.5, cy + 0.5, 3, (90, 90, 90))
    return px


def staple(on):
    px = canvas(SIZE, SIZE, KEY)
    sheet(px, 14, 8, 39, 43)
    sheet(px, 10, 4, 35, 39)
    text_lines(px, 14, 15, 35, 31)
    if on:
        # The staple across the corner, its two legs bent into the paper.
        for i in range(11):
            for w in (0, 1, 2):
                px[15 - i + w][12 + i] = (60, 60, 60) if w < 2 else (150, 150, 150)
        for x, y in ((11, 16), (11, 17), (23, 4), (24, 4)):
            px[y][x] = (60, 60, 60)
    return px


def quick_pictures():
    """(id, picture) in id order, the greyed forms taken from the enabled ones."""
    pictures = []

    def pair(ident, px):
        pictures.append((ident, px))
        pictures.append((ident + 1, greyed(px)))

    for i, (landscape, turned) in enumerate([(False, False), (True, False), (False, True), (True, True)]):
        pair(50100 + 2 * i, orientation(landscape, turned))
    for ident, n in [(50153, 1), (50155, 2), (50157, 4)]:
        pair(ident, pages_per_sheet(n))
    pair(50159, duplex(None))
    pictures.append((50161, crossed(greyed(duplex('long')))))
    pair(50162, duplex('short'))
    pair(50164, duplex('long'))
    for ident, collated, reverse in [(50166, True, False), (50168, True, True), (50170, False, False),
                                     (50172, False, True)]:
        pair(ident, collate(collated, reverse))
    pair(50174, colour_mode(True))
    pair(50176, colour_mode(False))
    pair(50178, leantone(True))
    pair(50180, leantone(False))
    pictures += [(50182, punch(True)), (50183, punch(False)), (50184, greyed(punch(True))),
                 (50185, crossed(greyed(punch(True))))]
    pair(50186, staple(True))
    pair(50188, staple(False))
    pictures.append((50190, crossed(greyed(staple(True)))))
    return pictures


# ---- the arrow buttons ----

FACE = (240, 240, 240)
ARROW_W, ARROW_H = 16, 14


def arrow(direction, enabled):
    """A solid arrow: up, down, left or right, dark blue, or grey with a white relief."""
    # In the 16 by 14 box: a head of 7 rows (columns) and a shaft 5 pixels thick.
    up = [(8, 1), (14, 7), (10.5, 7), (10.5, 13), (5.5, 13), (5.5, 7), (2, 7)]
    left = [(1, 7), (8, 0.5), (8, 4.5), (15, 4.5), (15, 9.5), (8, 9.5), (8, 13.5)]
    points = {
        'up': up,
        'down': [(x, ARROW_H - y) for x, y in up],
        'left': left,
        'right': [(ARROW_W - x, y) for x, y in left],
    }[direction]
    px = canvas(ARROW_W, ARROW_H, FACE)
    if enabled:
        polygon(px, points, (30, 70, 160))
    else:
        polygon(px, [(x + 1, y + 1) for x, y in points], (255, 255, 255))
        polygon(px, points, (160, 160, 160))
    return px


def arrow_bitmaps():
    directions = ['up', 'down', 'left', 'right']
    return [(2512 + i, arrow(d, True)) for i, d in enumerate(directions)] + \
           [(2516 + i, arrow(d, False)) for i, d in enumerate(directions)]


if __name__ == '__main__':
    for ident, px in quick_pictures():
        write_png('pngs/%d.png' % ident, px)
    for ident, px in arrow_bitmaps():
        write_bmp('bitmaps/%d.bmp' % ident, px)
