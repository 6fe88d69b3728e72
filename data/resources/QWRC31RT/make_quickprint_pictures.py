#!/usr/bin/python3
"""Writes the Quick Print tab's quick-setting pictures, each an enabled one and the greyed one
that follows it: pngs/50100-50107 orientation (portrait, landscape, each plain and turned by 180
degrees), 50153-50158 pages per sheet (1, 2, 4), 50159-50165 print on both sides (off, the
unit missing, short edge, long edge), 50166-50173 collate and reverse order (collated and
reversed, collated, reversed, neither), 50174-50177 colour and black and white, 50178-50181
LeanTone on and off, 50182-50185 punch (on, off, missing), 50186-50190 staple (on, stapled at
the first position, off, missing). The teal key colour (0, 128, 128) is the background.
Run it in this folder: /usr/bin/python3 make_quickprint_pictures.py."""
from PIL import Image, ImageDraw

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY = (40, 40, 40), (250, 250, 250), (150, 150, 150), (185, 185, 185)
BLUE, RED, GREEN, YELLOW, METAL, TONER = (40, 90, 210), (210, 50, 50), (40, 160, 70), (230, 200, 40), (90, 90, 100), (70, 70, 70)
SIZE = (56, 50)


def faded(colour):
    return tuple((c + 2 * g) // 3 for c, g in zip(colour, GREY))


class Pen:
    def __init__(self, greyed):
        self.im = Image.new("RGB", SIZE, KEY)
        self.d = ImageDraw.Draw(self.im)
        self.greyed = greyed

    def c(self, colour):
        return faded(colour) if self.greyed else colour

    def sheet(self, box):
        x0, y0, x1, y1 = box
        self.d.rectangle((x0 + 2, y0 + 2, x1 + 2, y1 + 2), fill=self.c(SHADE))
        self.d.rectangle(box, fill=self.c(PAPER), outline=self.c(INK))

    def sign(self, box, turned):
        x0, y0, x1, y1 = box
        cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
        top, bottom = (cy + 7, cy - 7) if turned else (cy - 7, cy + 7)
        self.d.line((cx - 5, bottom, cx, top, cx + 5, bottom), fill=self.c(BLUE), width=2)
        self.d.line((cx - 3, cy, cx + 3, cy), fill=self.c(BLUE), width=2)


def orientation(landscape, turned, greyed):
    p = Pen(greyed)
    box = (10, 12, 44, 38) if landscape else (15, 6, 39, 42)
    p.sheet(box)
    p.sign(box, turned)
    return p.im


def pages(n, greyed):
    p = Pen(greyed)
    box = (15, 6, 39, 42)
    p.sheet(box)
    cells = {1: [(18, 9, 36, 39)], 2: [(18, 9, 36, 23), (18, 25, 36, 39)],
             4: [(18, 9, 26, 23), (28, 9, 36, 23), (18, 25, 26, 39), (28, 25, 36, 39)]}[n]
    for cell in cells:
        p.d.rectangle(cell, outline=p.c(BLUE))
    return p.im


def duplex(state, greyed):
    p = Pen(greyed)
    p.sheet((20, 4, 42, 36))
    p.sheet((12, 12, 34, 44))
    if state == "missing":
        p.d.line((10, 10, 46, 46), fill=p.c(RED), width=3)
    elif state in ("short", "long"):
        if state == "long":
            p.d.line((14, 14, 14, 42), fill=p.c(BLUE), width=3)
        else:
            p.d.line((14, 14, 32, 14), fill=p.c(BLUE), width=3)
        p.d.arc((30, 2, 52, 24), 180, 360, fill=p.c(BLUE), width=2)
    return p.im


def collate(collated, reverse, greyed):
    p = Pen(greyed)
    order = ["3", "2", "1"] if reverse else ["1", "2", "3"]
    labels = order + order if collated else [x for x in order for _ in (0, 1)]
    for i, label in enumerate(labels[:4]):
        x = 4 + i * 12
        p.sheet((x, 8 + (i % 2) * 4, x + 16, 36 + (i % 2) * 4))
        p.d.text((x + 5, 16 + (i % 2) * 4), label, fill=p.c(BLUE))
    return p.im


def colour(mono, greyed):
    p = Pen(greyed)
    p.sheet((15, 6, 39, 42))
    inks = [TONER, SHADE, INK] if mono else [RED, GREEN, BLUE]
    for i, ink in enumerate(inks):
        p.d.ellipse((19 + i * 5, 14 + (i % 2) * 8, 31 + i * 5, 26 + (i % 2) * 8), fill=p.c(ink))
    return p.im


def leantone(on, greyed):
    p = Pen(greyed)
    p.sheet((15, 6, 39, 42))
    p.d.polygon([(27, 12), (20, 28), (27, 36), (34, 28)], fill=p.c(TONER if not on else GREY), outline=p.c(INK))
    if on:
        p.d.text((22, 36), "-", fill=p.c(GREEN))
    return p.im


def punch(state, greyed):
    p = Pen(greyed)
    p.sheet((15, 6, 39, 42))
    for y in (16, 30):
        if state == "on":
            p.d.ellipse((18, y - 3, 24, y + 3), fill=p.c(INK))
        else:
            p.d.ellipse((18, y - 3, 24, y + 3), outline=p.c(SHADE))
    if state == "missing":
        p.d.line((10, 10, 46, 46), fill=p.c(RED), width=3)
    return p.im


def staple(state, greyed):
    p = Pen(greyed)
    p.sheet((15, 6, 39, 42))
    if state in ("on", "first"):
        p.d.line((17, 13, 24, 8), fill=p.c(METAL), width=3)
        if state == "first":
            p.d.text((28, 28), "1", fill=p.c(BLUE))
    elif state == "off":
        p.d.line((17, 13, 24, 8), fill=p.c(SHADE), width=1)
    if state == "missing":
        p.d.line((10, 10, 46, 46), fill=p.c(RED), width=3)
    return p.im


PICTURES = {}
for i, (landscape, turned) in enumerate([(False, False), (True, False), (False, True), (True, True)]):
    PICTURES[50100 + 2 * i] = orientation(landscape, turned, False)
    PICTURES[50101 + 2 * i] = orientation(landscape, turned, True)
for i, n in enumerate((1, 2, 4)):
    PICTURES[50153 + 2 * i] = pages(n, False)
    PICTURES[50154 + 2 * i] = pages(n, True)
PICTURES[50159], PICTURES[50160] = duplex("off", False), duplex("off", True)
PICTURES[50161] = duplex("missing", True)
PICTURES[50162], PICTURES[50163] = duplex("short", False), duplex("short", True)
PICTURES[50164], PICTURES[50165] = duplex("long", False), duplex("long", True)
for i, (c, r) in enumerate([(True, True), (True, False), (False, False), (False, True)]):
    PICTURES[50166 + 2 * i] = collate(c, r, False)
    PICTURES[50167 + 2 * i] = collate(c, r, True)
PICTURES[50174], PICTURES[50175] = colour(False, False), colour(False, True)
PICTURES[50176], PICTURES[50177] = colour(True, False), colour(True, True)
PICTURES[50178], PICTURES[50179] = leantone(True, False), leantone(True, True)
PICTURES[50180], PICTURES[50181] = leantone(False, False), leantone(False, True)
PICTURES[50182], PICTURES[50183] = punch("on", False), punch("off", False)
PICTURES[50184], PICTURES[50185] = punch("off", True), punch("missing", True)
PICTURES[50186], PICTURES[50187] = staple("on", False), staple("first", True)
PICTURES[50188], PICTURES[50189] = staple("off", False), staple("off", True)
PICTURES[50190] = staple("missing", True)
for number, picture in sorted(PICTURES.items()):
    picture.save("pngs/%d.png" % number, optimize=True)
