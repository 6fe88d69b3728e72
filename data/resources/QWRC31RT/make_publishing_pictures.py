#!/usr/bin/python3
"""Writes the Publishing tab's pictures (pngs/50115-50120): the cover sheet, the inserted sheet
and the transparency with its backing sheet, each plain and greyed (the feature taken away by a
rule). The teal key colour (0, 128, 128) is the background.
Run it in this folder: /usr/bin/python3 make_publishing_pictures.py (it writes into pngs/)."""
from PIL import Image, ImageDraw

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY = (40, 40, 40), (250, 250, 250), (150, 150, 150), (180, 180, 180)
COVER, INSERT, FILM = (70, 110, 200), (220, 150, 40), (170, 210, 240)


def sheet(d, box, fill, ink):
    x0, y0, x1, y1 = box
    d.rectangle((x0 + 2, y0 + 2, x1 + 2, y1 + 2), fill=SHADE)
    d.rectangle(box, fill=fill, outline=ink)


def faded(colour):
    return tuple((c + 2 * g) // 3 for c, g in zip(colour, GREY))


def picture(kind, greyed):
    im = Image.new("RGB", (48, 48), KEY)
    d = ImageDraw.Draw(im)
    ink = GREY if greyed else INK
    paint = faded if greyed else (lambda c: c)
    if kind == "cover":
        for i in (2, 1):
            sheet(d, (12 + 4 * i, 6 + 3 * i, 38 + 4 * i, 40 + 3 * i), PAPER, ink)
        sheet(d, (10, 4, 36, 38), paint(COVER), ink)
        d.text((19, 14), "A", fill=PAPER)
    elif kind == "insert":
        sheet(d, (18, 10, 44, 42), PAPER, ink)
        sheet(d, (14, 8, 40, 40), paint(INSERT), ink)
        sheet(d, (8, 4, 34, 36), PAPER, ink)
        for y in range(10, 32, 4):
            d.line((12, y, 30, y), fill=GREY if not greyed else PAPER)
    else:
        sheet(d, (16, 10, 42, 42), PAPER, ink)
        sheet(d, (8, 4, 34, 36), paint(FILM), ink)
        d.line((12, 8, 30, 32), fill=PAPER, width=2)
    return im


for number, (kind, greyed) in enumerate([(k, g) for k in ("cover", "insert", "film") for g in (False, True)]):
    picture(kind, greyed).save("pngs/%d.png" % (50115 + number), optimize=True)
