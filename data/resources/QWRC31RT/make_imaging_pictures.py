#!/usr/bin/python3
"""Writes the Imaging tab's pictures (pngs/50108-50111, 50151, 50152): the colour picture in
colour, greyed colour, monochrome and greyed monochrome, and the quality picture, plain and
greyed. The teal key colour (0, 128, 128) is the background the page keeps transparent.
Run it in this folder: /usr/bin/python3 make_imaging_pictures.py (it writes into pngs/)."""
from PIL import Image, ImageDraw

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY = (40, 40, 40), (250, 250, 250), (150, 150, 150), (185, 185, 185)
CMY = [(0, 174, 239), (236, 0, 140), (255, 242, 0)]
GRAYS = [(70, 70, 70), (120, 120, 120), (170, 170, 170)]


def sheet(d, ink):
    d.rectangle((10, 6, 42, 50), fill=SHADE)
    d.rectangle((8, 4, 40, 48), fill=PAPER, outline=ink)


def blend(c):
    # Greyed: halfway to the light grey of a disabled control.
    return tuple((v + g) // 2 for v, g in zip(c, GREY))


def colour_picture(colours, greyed):
    im = Image.new("RGB", (58, 58), KEY)
    d = ImageDraw.Draw(im)
    sheet(d, GREY if greyed else INK)
    spots = [(12, 10, 30, 28), (20, 22, 38, 40), (12, 26, 30, 44)]
    for box, c in zip(spots, colours):
        d.ellipse(box, fill=blend(c) if greyed else c)
    return im


def quality_picture(greyed):
    im = Image.new("RGB", (58, 58), KEY)
    d = ImageDraw.Draw(im)
    ink = GREY if greyed else INK
    sheet(d, ink)
    # A fine dot screen over a coarse one: what the resolution changes.
    for y in range(10, 26, 2):
        for x in range(12, 37, 2):
            d.point((x, y), fill=ink)
    for y in range(30, 45, 5):
        for x in range(13, 37, 5):
            d.ellipse((x - 1, y - 1, x + 1, y + 1), fill=ink)
    return im


for name, im in [(50108, colour_picture(CMY, False)), (50109, colour_picture(CMY, True)),
                 (50110, colour_picture(GRAYS, False)), (50111, colour_picture(GRAYS, True)),
                 (50151, quality_picture(False)), (50152, quality_picture(True))]:
    im.save("pngs/%d.png" % name, optimize=True)
