#!/usr/bin/python3
"""Writes the Layout tab's pictures (pngs/50133-50136, 50139-50142) in their normal and grey
states: the booklet, the multiple pages per sheet, the poster and the scaling; and the pictures
of its dialogs: the gutter (993) and the poster's overlapping tiles (101). The teal key colour
(0, 128, 128) is the transparent background.
Run it in this folder: /usr/bin/python3 make_layout_pictures.py (it writes into pngs/)."""
from PIL import Image, ImageDraw

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY, BLUE = (40, 40, 40), (250, 250, 250), (150, 150, 150), (180, 180, 180), (60, 90, 170)


def canvas(w, h=None):
    return Image.new("RGB", (w, h or w), KEY)


def sheet(d, box, ink):
    x0, y0, x1, y1 = box
    d.rectangle((x0 + 2, y0 + 2, x1 + 2, y1 + 2), fill=SHADE)
    d.rectangle(box, fill=PAPER, outline=ink)


def booklet(grey):
    ink = GREY if grey else INK
    im = canvas(44)
    d = ImageDraw.Draw(im)
    d.polygon([(22, 10), (4, 6), (4, 36), (22, 40)], fill=PAPER, outline=ink)
    d.polygon([(22, 10), (40, 6), (40, 36), (22, 40)], fill=PAPER, outline=ink)
    d.line((22, 10, 22, 40), fill=ink, width=2)
    return im


def pages(grey):
    ink = GREY if grey else INK
    im = canvas(44)
    d = ImageDraw.Draw(im)
    sheet(d, (6, 4, 36, 40), ink)
    for i, (x, y) in enumerate([(9, 7), (22, 7), (9, 23), (22, 23)]):
        d.rectangle((x, y, x + 11, y + 14), outline=ink)
        d.text((x + 3, y + 2), str(i + 1), fill=ink)
    return im


def poster(grey):
    ink = GREY if grey else INK
    im = canvas(44)
    d = ImageDraw.Draw(im)
    for x in (4, 16, 28):
        for y in (4, 16, 28):
            sheet(d, (x, y, x + 11, y + 11), ink)
    d.ellipse((10, 10, 34, 34), outline=BLUE if not grey else GREY, width=2)
    return im


def scaling(grey):
    ink = GREY if grey else INK
    im = canvas(44)
    d = ImageDraw.Draw(im)
    sheet(d, (4, 14, 22, 40), ink)
    sheet(d, (18, 4, 40, 34), ink)
    d.line((10, 34, 34, 8), fill=ink, width=2)
    d.polygon([(34, 8), (27, 10), (32, 15)], fill=ink)
    return im


def gutter():
    im = canvas(60)
    d = ImageDraw.Draw(im)
    sheet(d, (8, 4, 50, 56), INK)
    d.rectangle((9, 5, 17, 55), fill=(200, 215, 240))
    d.rectangle((9, 5, 49, 12), fill=(200, 215, 240))
    for y in range(18, 52, 5):
        d.line((22, y, 45, y), fill=SHADE)
    return im


def tiles():
    im = canvas(48)
    d = ImageDraw.Draw(im)
    sheet(d, (4, 4, 28, 28), INK)
    sheet(d, (18, 4, 42, 28), INK)
    sheet(d, (4, 18, 28, 42), INK)
    sheet(d, (18, 18, 42, 42), INK)
    d.rectangle((18, 18, 28, 28), fill=(200, 215, 240), outline=BLUE)
    for x, y in [(2, 2), (44, 2), (2, 44), (44, 44)]:
        d.line((x - 2, y, x + 2, y), fill=INK)
        d.line((x, y - 2, x, y + 2), fill=INK)
    return im


for name, im in [(50133, booklet(False)), (50134, booklet(True)), (50135, pages(False)), (50136, pages(True)),
                 (50139, poster(False)), (50140, poster(True)), (50141, scaling(False)), (50142, scaling(True)),
                 (993, gutter()), (101, tiles())]:
    im.save("pngs/%d.png" % name, optimize=True)
