#!/usr/bin/python3
"""Writes the Finishing tab's pictures: the page pictures of the Custom Finishing Edge Settings
dialog (bitmaps/325.bmp ... 383.bmp: a page with its sign and the finishing edge as a blue band;
the result pictures show the sign as the finished sheet lies, turned when the edge turns it),
and the tab's own pictures (pngs/50128, 50129 the finishing edge plain and taken away, 50143,
50144 separation, 50145-50147 staple corner, booklet fold and taken away, 50148-50150 punch,
its PDF form and taken away). The teal key colour (0, 128, 128) is the background; the
bitmaps' top-left pixel is that colour, so they are drawn with it transparent.
Run it in this folder: /usr/bin/python3 make_finishing_pictures.py."""
from PIL import Image, ImageDraw

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY, BAND = (40, 40, 40), (250, 250, 250), (150, 150, 150), (180, 180, 180), (40, 90, 210)
METAL, HOLE = (90, 90, 100), (60, 60, 60)

# Page shapes (width, height of the sheet inside its square) and edges.
SHAPES = {"sp": (18, 26), "sl": (26, 18), "lp": (22, 32), "ll": (32, 22)}

# id: (shape, edge, sign turned). The dialog's own choices; every other id of the range gets a
# plain small portrait page with the band on the left.
PAGES = {
    325: ("sp", "left", False), 329: ("sp", "right", False), 381: ("sp", "top", False), 365: ("sp", "bottom", False),
    333: ("sl", "top", False), 326: ("sl", "bottom", False), 358: ("sl", "left", False), 372: ("sl", "right", False),
    359: ("lp", "bottom", True), 342: ("lp", "bottom", False), 373: ("lp", "top", True), 377: ("lp", "top", False),
    368: ("ll", "right", True), 369: ("ll", "right", False), 355: ("ll", "left", True), 357: ("ll", "left", False),
    383: ("sp", "top", True), 382: ("sp", "top", False), 367: ("sp", "bottom", True), 366: ("sp", "bottom", False),
    341: ("sl", "top", True), 334: ("sl", "top", False), 328: ("sl", "bottom", True), 327: ("sl", "bottom", False),
    361: ("lp", "bottom", True), 360: ("lp", "bottom", False), 364: ("lp", "bottom", True),
    363: ("lp", "bottom", False), 376: ("lp", "top", True), 375: ("lp", "top", False), 380: ("lp", "top", True),
    379: ("lp", "top", False),
}


def page_bitmap(shape, edge, turned):
    size = 36
    im = Image.new("RGB", (size, size), KEY)
    d = ImageDraw.Draw(im)
    w, h = SHAPES[shape]
    x0, y0 = (size - w) // 2, (size - h) // 2
    x1, y1 = x0 + w, y0 + h
    d.rectangle((x0 + 2, y0 + 2, x1 + 2, y1 + 2), fill=SHADE)
    d.rectangle((x0, y0, x1, y1), fill=PAPER, outline=INK)
    band = {"left": (x0, y0, x0 + 3, y1), "right": (x1 - 3, y0, x1, y1),
            "top": (x0, y0, x1, y0 + 3), "bottom": (x0, y1 - 3, x1, y1)}[edge]
    d.rectangle(band, fill=BAND)
    sign = Image.new("RGB", (8, 10), PAPER)
    ImageDraw.Draw(sign).text((1, -1), "A", fill=INK)
    if turned:
        sign = sign.rotate(180)
    im.paste(sign, ((x0 + x1) // 2 - 4, (y0 + y1) // 2 - 5))
    return im


# 356 and 378 are the Device Settings tab's option-state marks; no edge choice shows them.
for number in (n for n in range(325, 384) if n not in (356, 378)):
    shape, edge, turned = PAGES.get(number, ("sp", "left", False))
    page_bitmap(shape, edge, turned).save("bitmaps/%d.bmp" % number)


def faded(colour):
    return tuple((c + 2 * g) // 3 for c, g in zip(colour, GREY))


def sheet(d, box, ink):
    x0, y0, x1, y1 = box
    d.rectangle((x0 + 2, y0 + 2, x1 + 2, y1 + 2), fill=SHADE)
    d.rectangle(box, fill=PAPER, outline=ink)


def tab_picture(kind, greyed=False):
    im = Image.new("RGB", (48, 48), KEY)
    d = ImageDraw.Draw(im)
    ink = GREY if greyed else INK
    paint = faded if greyed else (lambda c: c)
    if kind == "edge":
        sheet(d, (12, 6, 36, 42), ink)
        d.rectangle((12, 6, 16, 42), fill=paint(BAND))
    elif kind == "separation":
        sheet(d, (16, 14, 42, 40), ink)
        sheet(d, (6, 6, 32, 32), ink)
        d.rectangle((6, 6, 32, 10), fill=paint(BAND))
    elif kind == "staple":
        sheet(d, (14, 8, 38, 42), ink)
        d.line((16, 14, 22, 10), fill=paint(METAL), width=2)
    elif kind == "fold":
        sheet(d, (8, 10, 24, 40), ink)
        sheet(d, (24, 10, 40, 40), ink)
        for y in (18, 32):
            d.line((23, y - 3, 23, y + 3), fill=paint(METAL), width=2)
    elif kind == "punch":
        sheet(d, (14, 6, 38, 42), ink)
        for y in (16, 32):
            d.ellipse((17, y - 2, 21, y + 2), fill=paint(HOLE))
    elif kind == "punch-pdf":
        sheet(d, (14, 6, 38, 42), ink)
        for y in (16, 32):
            d.ellipse((17, y - 2, 21, y + 2), outline=paint(HOLE))
        d.text((25, 30), "P", fill=paint(BAND))
    return im


TAB_PICTURES = [
    (50128, "edge", False), (50129, "edge", True), (50143, "separation", False), (50144, "separation", True),
    (50145, "staple", False), (50146, "fold", False), (50147, "staple", True), (50148, "punch", False),
    (50149, "punch-pdf", False), (50150, "punch", True),
]
for number, kind, greyed in TAB_PICTURES:
    tab_picture(kind, greyed).save("pngs/%d.png" % number, optimize=True)
