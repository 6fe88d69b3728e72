#!/usr/bin/python3
"""Writes the Basic tab's pictures (pngs/50114, 50125-50127, 50137, 50138): the copies, the
duplex sheet (plain, greyed, and crossed out while the duplex unit is missing), the paper and
the orientation. The teal key colour (0, 128, 128) is the transparent background.
Run it in this folder: /usr/bin/python3 make_basic_pictures.py (it writes into pngs/)."""
from PIL import Image, ImageDraw

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY, RED = (40, 40, 40), (250, 250, 250), (150, 150, 150), (180, 180, 180), (200, 30, 30)


def canvas(size):
    return Image.new("RGB", (size, size), KEY)


def sheet(d, box, ink=INK, lines=True):
    x0, y0, x1, y1 = box
    d.rectangle((x0 + 2, y0 + 2, x1 + 2, y1 + 2), fill=SHADE)
    d.rectangle(box, fill=PAPER, outline=ink)
    if lines:
        for y in range(y0 + 5, y1 - 3, 4):
            d.line((x0 + 4, y, x1 - 4, y), fill=ink if ink != INK else SHADE)


def paper():
    im = canvas(58)
    d = ImageDraw.Draw(im)
    sheet(d, (14, 4, 44, 48))
    d.polygon([(36, 4), (44, 12), (36, 12)], fill=SHADE, outline=INK)
    return im


def orientation():
    im = canvas(44)
    d = ImageDraw.Draw(im)
    sheet(d, (8, 4, 34, 38))
    d.text((16, 14), "A", fill=INK)
    return im


def copies():
    im = canvas(44)
    d = ImageDraw.Draw(im)
    for i in range(3):
        sheet(d, (4 + 6 * i, 4 + 5 * i, 24 + 6 * i, 30 + 5 * i), lines=False)
        d.text((11 + 6 * i, 11 + 5 * i), str(i + 1), fill=INK)
    return im


def duplex(state):
    im = canvas(44)
    d = ImageDraw.Draw(im)
    ink = GREY if state != "plain" else INK
    sheet(d, (12, 4, 36, 36), ink=ink)
    sheet(d, (6, 8, 30, 40), ink=ink)
    d.arc((2, 2, 40, 40), 200, 320, fill=ink, width=2)
    if state == "missing":
        d.line((4, 4, 40, 40), fill=RED, width=3)
        d.line((40, 4, 4, 40), fill=RED, width=3)
    return im


for name, im in [(50137, paper()), (50138, orientation()), (50114, copies()), (50125, duplex("plain")),
                 (50126, duplex("greyed")), (50127, duplex("missing"))]:
    im.save("pngs/%d.png" % name, optimize=True)
