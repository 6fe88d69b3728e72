#!/usr/bin/python3
"""Writes the pictures of the Advanced tab's module buttons (pngs/50200, 50201, 50203 and 2507),
31 by 31 pixels each: the prologue/epilogue module (a sheet between two code brackets), the
watermark (a sheet with a slanted grey band of text), the watermark under the administrator's
security lock (the same sheet with a padlock) and the security watermark (a sheet with a
shield). The teal key colour (0, 128, 128) is the transparent background; the button takes its
bottom-right pixel as that colour.
Run it in this folder: /usr/bin/python3 make_advanced_pictures.py (it writes into pngs/)."""
from PIL import Image, ImageDraw

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY = (40, 40, 40), (250, 250, 250), (150, 150, 150), (170, 170, 170)
BLUE, GOLD, GREEN = (40, 80, 190), (200, 150, 30), (30, 140, 60)
SIZE = 31


def sheet():
    im = Image.new("RGB", (SIZE, SIZE), KEY)
    d = ImageDraw.Draw(im)
    d.rectangle((8, 3, 26, 29), fill=SHADE)
    d.rectangle((6, 1, 24, 27), fill=PAPER, outline=INK)
    return im, d


def text_lines(d, top, bottom):
    for y in range(top, bottom, 3):
        d.line((9, y, 21, y), fill=SHADE)


def prologue():
    im, d = sheet()
    text_lines(d, 9, 20)
    for x0, x1 in ((2, 5), (25, 28)):  # brackets standing out at both sides, top and bottom
        d.line((x0, 4, x1, 4), fill=BLUE, width=2)
        d.line((x0, 23, x1, 23), fill=BLUE, width=2)
    d.line((2, 4, 2, 8), fill=BLUE, width=2)
    d.line((28, 19, 28, 23), fill=BLUE, width=2)
    return im


def watermark(locked):
    im, d = sheet()
    text_lines(d, 5, 26)
    d.line((8, 23, 22, 7), fill=GREY, width=4)
    if locked:
        d.rectangle((15, 17, 27, 28), fill=GOLD, outline=INK)
        d.arc((17, 10, 25, 22), 180, 360, fill=INK, width=2)
        d.rectangle((20, 21, 22, 24), fill=INK)
    return im


def security_watermark():
    im, d = sheet()
    text_lines(d, 5, 26)
    d.polygon([(15, 9), (25, 12), (24, 21), (20, 26), (15, 28), (10, 26), (6, 21), (5, 12)], fill=GREEN,
              outline=INK)
    d.line((10, 18, 14, 22), fill=PAPER, width=2)
    d.line((14, 22, 21, 14), fill=PAPER, width=2)
    return im


def save(picture_id, im):
    """The one place that writes a picture file."""
    im.save("pngs/%d.png" % picture_id, optimize=True)


for picture_id, im in [(50200, prologue()), (50201, watermark(False)), (50203, watermark(True)),
                       (2507, security_watermark())]:
    save(picture_id, im)
