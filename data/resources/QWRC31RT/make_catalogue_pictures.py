#!/usr/bin/python3
"""Writes the pictures of the library's catalogue that no owner draws itself:
- "PNGS" 50112 and 50113, the Basic tab's colour picture of a printer without colour, plain and
  greyed; 2588-2594, sample pictures for the colour adjustment previews (charts and drawn
  scenes, 24 bits without transparency); 2596 and 2597, 2605 and 2606, the booklet's left and
  right binding edges in colour and in grey (42 by 42, with transparency); 50282, the settings
  button of the feature-module tab (a sheet with a gear, 31 by 31 on the teal key colour);
- bitmaps in 16 colours on the teal key colour: the maker's logo (168, 952), a greyed crossed
  state box (230), graphics-mode pictures (239-243), font pictures (547, 548), printer pictures
  (882, 1000, 4340), collation and page-order pictures (1101, 3104, 5120), zoom buttons
  (2551-2554), padlocks closed and open (5123, 5124) and the poster tiles with and without
  overlap, assembly and crop marks (IDB_POSTER_*);
- icons in 16 colours, 32 by 32, their background transparent: the colour adjustment sliders'
  brightness, contrast, gamma, darkness and lightness (372, 373, 408, 530, 531), the image
  placeholder (897, with a 100 by 100 image as well) and the page pictures with their binding
  and finishing edges (898-907).
Run it in this folder: /usr/bin/python3 make_catalogue_pictures.py."""
import math
import struct

from PIL import Image, ImageDraw

from picture_files import write_bmp

KEY = (0, 128, 128)
INK, PAPER, SHADE, GREY = (40, 40, 40), (250, 250, 250), (150, 150, 150), (185, 185, 185)

# The 16 VGA colours of the 4-bit pictures, as (r, g, b).
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
(BLACK, MAROON, DGREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, DGREY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA,
 WHITE) = PALETTE


def nearest(c):
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(c, PALETTE[i])))


def indexes(im):
    """The palette index of each pixel of a picture drawn in the VGA colours (a pixel of another
    colour takes the nearest)."""
    w, h = im.size
    px = im.load()
    cache = {}
    return [[cache.setdefault(px[x, y], nearest(px[x, y])) for x in range(w)] for y in range(h)]


# ---- "PNGS" ----

def mono_printer(greyed):
    """A sheet printed in black only, beside the colour picture's spots (50108-50111)."""
    im = Image.new("RGB", (58, 58), KEY)
    d = ImageDraw.Draw(im)
    ink = GREY if greyed else INK
    d.rectangle((10, 6, 42, 50), fill=SHADE)
    d.rectangle((8, 4, 40, 48), fill=PAPER, outline=ink)
    d.rectangle((12, 9, 36, 19), fill=ink)
    for y in range(24, 45, 4):
        d.line((12, y, 36 if y < 40 else 26, y), fill=ink)
    return im


def bars_chart():
    im = Image.new("RGB", (228, 256), (255, 255, 255))
    d = ImageDraw.Draw(im)
    colours = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0), (255, 0, 255), (255, 0, 0),
               (0, 0, 255), (0, 0, 0)]
    for i, c in enumerate(colours):
        d.rectangle((i * 28 + 2, 0, i * 28 + 29, 170), fill=c)
    for i in range(16):
        v = round(255 * i / 15)
        d.rectangle((i * 14 + 2, 176, i * 14 + 15, 214), fill=(v, v, v))
    for x in range(228):
        t = x / 227
        d.line((x, 220, x, 255), fill=(round(255 * t), round(128 * (1 - t)), round(255 * (1 - t))))
    return im


def hue_wheel():
    im = Image.new("RGB", (228, 256), (255, 255, 255))
    px = im.load()
    cx, cy, r = 114, 128, 104
    for y in range(256):
        for x in range(228):
            dx, dy = x - cx, y - cy
            dist = math.hypot(dx, dy)
            if dist > r:
                continue
            hue = (math.degrees(math.atan2(dy, dx)) + 360) % 360
            sat = dist / r
            c = [max(0.0, min(1.0, abs((hue / 60 + k) % 6 - 3) - 1)) for k in (0, 4, 2)]
            px[x, y] = tuple(round(255 * (1 - sat + sat * v)) for v in c)
    return im


def landscape():
    im = Image.new("RGB", (228, 256), (0, 0, 0))
    d = ImageDraw.Draw(im)
    for y in range(150):
        t = y / 149
        d.line((0, y, 227, y), fill=(round(70 + 120 * t), round(130 + 90 * t), round(220 + 30 * t)))
    d.ellipse((160, 24, 200, 64), fill=(255, 220, 90))
    d.polygon([(0, 150), (60, 90), (120, 150)], fill=(110, 110, 130))
    d.polygon([(80, 150), (150, 80), (228, 150)], fill=(90, 95, 120))
    d.polygon([(130, 96), (150, 80), (170, 96), (150, 92)], fill=(245, 245, 250))
    for y in range(150, 256):
        t = (y - 150) / 105
        d.line((0, y, 227, y), fill=(round(60 + 40 * t), round(140 - 30 * t), round(50 + 10 * t)))
    d.ellipse((20, 190, 120, 230), fill=(60, 120, 200))
    return im


def grey_steps():
    im = Image.new("RGB", (228, 256), (255, 255, 255))
    d = ImageDraw.Draw(im)
    for i in range(11):
        v = round(255 * (10 - i) / 10)
        d.rectangle((10, 8 + i * 22, 110, 27 + i * 22), fill=(v, v, v), outline=(0, 0, 0))
    for y in range(8, 250):
        v = round(255 * (y - 8) / 241)
        d.line((122, y, 218, y), fill=(v, v, v))
    return im


def spheres():
    im = Image.new("RGB", (228, 256), (235, 228, 210))
    px = im.load()
    balls = [(70, 90, 50, (210, 40, 40)), (160, 110, 45, (240, 190, 30)), (100, 190, 55, (60, 150, 60)),
             (180, 205, 32, (120, 60, 160))]
    for y in range(256):
        for x in range(228):
            for cx, cy, r, (cr, cg, cb) in balls:
                dx, dy = x - cx, y - cy
                if dx * dx + dy * dy <= r * r:
                    z = math.sqrt(r * r - dx * dx - dy * dy) / r
                    light = max(0.0, (-dx * 0.4 - dy * 0.5 + z * r * 0.77) / r)
                    shade = 0.35 + 0.65 * light
                    gloss = max(0.0, light - 0.85) * 5
                    px[x, y] = tuple(min(255, round(c * shade + 255 * gloss)) for c in (cr, cg, cb))
    return im


def corners():
    im = Image.new("RGB", (228, 256))
    px = im.load()
    for y in range(256):
        for x in range(228):
            u, v = x / 227, y / 255
            px[x, y] = (round(255 * (1 - u) * (1 - v) + 255 * u * v), round(255 * u * (1 - v) + 255 * u * v),
                        round(255 * (1 - u) * v + 255 * u * v))
    return im


def flower():
    im = Image.new("RGB", (228, 256), (40, 90, 50))
    d = ImageDraw.Draw(im)
    d.line((114, 128, 114, 256), fill=(30, 130, 40), width=6)
    for k in range(10):
        a = math.radians(k * 36)
        x, y = 114 + 48 * math.cos(a), 110 + 48 * math.sin(a)
        d.ellipse((x - 24, y - 24, x + 24, y + 24), fill=(235, 110 + 10 * (k % 3), 160), outline=(180, 60, 110))
    d.ellipse((90, 86, 138, 134), fill=(250, 200, 40), outline=(200, 140, 20))
    return im


def binding(right, grey):
    """An opened booklet with its binding edge drawn thick on the left or the right."""
    im = Image.new("RGBA", (42, 42), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    ink = (150, 150, 150, 255) if grey else (40, 40, 40, 255)
    edge = (150, 150, 150, 255) if grey else (30, 90, 200, 255)
    d.rectangle((6, 6, 36, 36), fill=(250, 250, 250, 255), outline=ink)
    d.line((21, 6, 21, 36), fill=ink)
    for y in range(11, 33, 4):
        d.line((9, y, 18, y), fill=ink)
        d.line((24, y, 33, y), fill=ink)
    x = 36 if right else 6
    d.line((x, 4, x, 38), fill=edge, width=4)
    return im


def gear_sheet():
    im = Image.new("RGB", (31, 31), KEY)
    d = ImageDraw.Draw(im)
    d.rectangle((8, 3, 26, 29), fill=SHADE)
    d.rectangle((6, 1, 24, 27), fill=PAPER, outline=INK)
    for y in range(5, 26, 3):
        d.line((9, y, 21, y), fill=SHADE)
    cx, cy = 19, 20
    for k in range(8):
        a = math.radians(k * 45)
        d.line((cx, cy, cx + 8 * math.cos(a), cy + 8 * math.sin(a)), fill=(60, 60, 60), width=3)
    d.ellipse((cx - 6, cy - 6, cx + 6, cy + 6), fill=(110, 110, 110), outline=INK)
    d.ellipse((cx - 2, cy - 2, cx + 2, cy + 2), fill=PAPER)
    return im


PNGS = [(50112, mono_printer(False)), (50113, mono_printer(True)), (2588, bars_chart()), (2589, hue_wheel()),
        (2590, landscape()), (2591, grey_steps()), (2592, spheres()), (2593, corners()), (2594, flower()),
        (2596, binding(False, False)), (2597, binding(False, True)), (2605, binding(True, False)),
        (2606, binding(True, True)), (50282, gear_sheet())]


# ---- bitmaps ----

def vga(w, h):
    im = Image.new("RGB", (w, h), TEAL)
    return im, ImageDraw.Draw(im)


def logo(w, h):
    im, d = vga(w, h)
    d.rectangle((1, 1, w - 2, h - 2), fill=NAVY)
    stroke = max(1, h // 16)
    d.line([(5, 4), (w // 2 - 3, 4), (5, h - 5), (w // 2 - 3, h - 5)], fill=WHITE, width=stroke)
    d.line([(w // 2 + 1, h - 5), (w * 3 // 4 - 1, 4), (w - 5, h - 5)], fill=YELLOW, width=stroke)
    d.line((w * 5 // 8, h * 3 // 5, w * 7 // 8 - 2, h * 3 // 5), fill=YELLOW, width=stroke)
    return im


def state_box():
    im, d = vga(14, 14)
    d.rectangle((0, 0, 13, 13), fill=SILVER, outline=DGREY)
    d.line((3, 3, 10, 10), fill=DGREY, width=2)
    d.line((10, 3, 3, 10), fill=DGREY, width=2)
    return im


def graphics_mode(kind):
    im, d = vga(48, 40)
    d.rectangle((6, 3, 41, 36), fill=WHITE, outline=BLACK)
    if kind == 0:  # lines and curves: vector graphics
        d.line((9, 32, 38, 8), fill=BLUE, width=2)
        d.arc((10, 8, 38, 34), 200, 340, fill=RED, width=2)
    elif kind == 1:  # dots: raster graphics
        for y in range(7, 34, 3):
            for x in range(9, 39, 3):
                if (x + y) % 2:
                    d.point((x, y), fill=BLACK)
    elif kind == 2:  # halftone: growing dots
        for i, y in enumerate(range(9, 34, 8)):
            for x in range(11, 38, 8):
                d.ellipse((x - 1 - i // 2, y - 1 - i // 2, x + 1 + i // 2, y + 1 + i // 2), fill=BLACK)
    elif kind == 3:  # photo
        d.rectangle((9, 6, 38, 20), fill=AQUA)
        d.polygon([(9, 33), (20, 16), (30, 33)], fill=DGREEN)
        d.polygon([(20, 33), (32, 20), (38, 33)], fill=OLIVE)
        d.ellipse((30, 8, 36, 14), fill=YELLOW)
    else:  # text and graphics
        for y in range(7, 20, 3):
            d.line((9, y, 38, y), fill=BLACK)
        d.rectangle((10, 23, 22, 33), fill=RED)
        d.ellipse((26, 22, 37, 33), fill=BLUE)
    return im


def font_picture(device):
    im, d = vga(48, 40)
    if device:  # a printer with its own letter
        d.rectangle((6, 14, 41, 33), fill=SILVER, outline=BLACK)
        d.rectangle((12, 6, 35, 14), fill=WHITE, outline=BLACK)
        d.text((20, 17), "A", fill=BLACK)
    else:  # an outline letter T
        d.polygon([(10, 5), (38, 5), (38, 12), (28, 12), (28, 35), (20, 35), (20, 12), (10, 12)], fill=WHITE,
                  outline=BLUE)
    return im


def printer(w, h):
    im, d = vga(w, h)
    d.rectangle((w // 5, 0, w - w // 5 - 1, h // 3), fill=WHITE, outline=BLACK)
    d.rectangle((0, h // 3, w - 1, h * 3 // 4), fill=SILVER, outline=BLACK)
    d.rectangle((w // 5, h * 3 // 4, w - w // 5 - 1, h - 1), fill=WHITE, outline=BLACK)
    d.point((w - 4, h // 3 + 3), fill=LIME)
    return im


def pages_order(order):
    """Stacks of numbered sheets as they leave the printer."""
    im, d = vga(48, 40)
    for i, n in enumerate(order):
        x = 3 + i * 7
        d.rectangle((x, 8 + (i % 3), x + 12, 30 + (i % 3)), fill=WHITE, outline=BLACK)
        d.text((x + 3, 12 + (i % 3)), str(n), fill=BLACK)
    return im


def zoom(kind):
    im, d = vga(16, 16)
    d.ellipse((1, 1, 10, 10), fill=WHITE, outline=BLACK)
    d.line((9, 9, 14, 14), fill=BLACK, width=2)
    if kind in ("in", "out"):
        d.line((3, 5, 8, 5), fill=BLACK)
    if kind == "in":
        d.line((5, 3, 5, 8), fill=BLACK)
    if kind == "fit":
        d.rectangle((3, 3, 8, 8), outline=BLUE)
    if kind == "actual":
        d.text((3, 1), "1", fill=BLUE)
    return im


def padlock(closed):
    im, d = vga(16, 16)
    if closed:
        d.arc((4, 1, 11, 10), 180, 360, fill=BLACK, width=2)
        d.line((4, 5, 4, 8), fill=BLACK, width=2)
        d.line((11, 5, 11, 8), fill=BLACK, width=2)
    else:
        d.arc((7, 0, 14, 9), 180, 360, fill=BLACK, width=2)
        d.line((13, 4, 13, 7), fill=BLACK, width=2)
    d.rectangle((2, 8, 13, 15), fill=YELLOW, outline=BLACK)
    d.rectangle((7, 10, 8, 13), fill=BLACK)
    return im


def poster(overlap, assembly, crop):
    """Four tiles of a poster: their overlapping edges, assembly marks and crop marks."""
    im, d = vga(60, 44)
    tiles = [(4, 4), (30, 4), (4, 22), (30, 22)]
    for x, y in tiles:
        d.rectangle((x, y, x + 25, y + 17), fill=WHITE, outline=BLACK)
    if overlap:
        d.rectangle((26, 4, 33, 39), fill=SILVER)
        d.rectangle((4, 18, 55, 25), fill=SILVER)
        for x, y in tiles:
            d.rectangle((x, y, x + 25, y + 17), outline=BLACK)
    if assembly:
        for x, y in ((29, 13), (29, 31), (15, 21), (43, 21)):
            d.line((x - 2, y, x + 2, y), fill=RED)
            d.line((x, y - 2, x, y + 2), fill=RED)
    if crop:
        for x, y in ((1, 1), (58, 1), (1, 42), (58, 42)):
            dx = 1 if x < 30 else -1
            dy = 1 if y < 22 else -1
            d.line((x, y, x + 3 * dx, y), fill=BLUE)
            d.line((x, y, x, y + 3 * dy), fill=BLUE)
    return im


BITMAPS = [("168", logo(48, 24)), ("952", logo(90, 48)), ("230", state_box())]
BITMAPS += [(str(239 + k), graphics_mode(k)) for k in range(5)]
BITMAPS += [("547", font_picture(False)), ("548", font_picture(True)), ("882", printer(16, 16)),
            ("1000", printer(32, 32)), ("4340", printer(48, 40)), ("1101", pages_order([1, 2, 3, 1, 2, 3])),
            ("3104", pages_order([1, 1, 2, 2, 3, 3])), ("5120", pages_order([3, 2, 1])), ("2551", zoom("in")),
            ("2552", zoom("out")), ("2553", zoom("fit")), ("2554", zoom("actual")), ("5123", padlock(True)),
            ("5124", padlock(False))]
for name, marks in [("NONE", ()), ("OE", ("oe",)), ("OE_PAM", ("oe", "pam")), ("OE_PAM_PCM", ("oe", "pam", "pcm")),
                    ("OE_PCM", ("oe", "pcm")), ("PAM", ("pam",)), ("PAM_PCM", ("pam", "pcm")), ("PCM", ("pcm",))]:
    BITMAPS.append(("IDB_POSTER_" + name, poster("oe" in marks, "pam" in marks, "pcm" in marks)))


# ---- icons ----

def icon_canvas(size=32):
    """A picture whose teal pixels become the icon's transparent background."""
    im = Image.new("RGB", (size, size), TEAL)
    return im, ImageDraw.Draw(im)


def sun():
    im, d = icon_canvas()
    for k in range(8):
        a = math.radians(k * 45)
        d.line((16 + 9 * math.cos(a), 16 + 9 * math.sin(a), 16 + 14 * math.cos(a), 16 + 14 * math.sin(a)),
               fill=OLIVE, width=2)
    d.ellipse((8, 8, 24, 24), fill=YELLOW, outline=OLIVE)
    return im


def contrast():
    im, d = icon_canvas()
    d.ellipse((3, 3, 28, 28), fill=WHITE, outline=BLACK)
    d.pieslice((3, 3, 28, 28), 90, 270, fill=BLACK)
    return im


def gamma():
    im, d = icon_canvas()
    d.rectangle((3, 3, 28, 28), fill=WHITE, outline=BLACK)
    points = [(4 + x, 27 - round(23 * (x / 23) ** 0.45)) for x in range(24)]
    d.line(points, fill=BLUE, width=2)
    d.line((4, 27, 27, 4), fill=DGREY)
    return im


def shade_circle(dark):
    im, d = icon_canvas()
    d.ellipse((4, 4, 27, 27), fill=DGREY if dark else WHITE, outline=BLACK)
    d.ellipse((9, 9, 22, 22), fill=BLACK if dark else SILVER)
    return im


def placeholder(size):
    im, d = icon_canvas(size)
    m = max(1, size // 16)
    d.rectangle((m, m * 3, size - 1 - m, size - 1 - m * 3), fill=WHITE, outline=BLACK)
    d.polygon([(m * 3, size - m * 5), (size * 2 // 5, size * 2 // 5), (size * 3 // 5, size - m * 5)], fill=DGREEN)
    d.polygon([(size // 2, size - m * 5), (size * 7 // 10, size // 2), (size - m * 3, size - m * 5)], fill=OLIVE)
    r = size // 10
    d.ellipse((size * 7 // 10 - r, size * 3 // 10 - r, size * 7 // 10 + r, size * 3 // 10 + r), fill=YELLOW)
    return im


def edge_page(landscape, edge, booklet=False):
    """A page, upright or turned, with its binding or finishing edge drawn thick."""
    im, d = icon_canvas()
    box = (3, 8, 28, 24) if landscape else (8, 3, 24, 28)
    d.rectangle(box, fill=WHITE, outline=BLACK)
    x0, y0, x1, y1 = box
    for y in range(y0 + 4, y1 - 2, 3):
        d.line((x0 + 3, y, x1 - 3, y), fill=SILVER)
    if booklet:
        mid = (x0 + x1) // 2
        d.line((mid, y0, mid, y1), fill=BLACK)
    line = {"left": (x0, y0, x0, y1), "right": (x1, y0, x1, y1), "top": (x0, y0, x1, y0),
            "bottom": (x0, y1, x1, y1)}[edge]
    d.line(line, fill=BLUE, width=3)
    return im


ICONS = [(372, [sun()]), (373, [contrast()]), (408, [gamma()]), (530, [shade_circle(True)]),
         (531, [shade_circle(False)]), (897, [placeholder(32), placeholder(100)]),
         (898, [edge_page(False, "left")]), (899, [edge_page(False, "right")]), (900, [edge_page(False, "top")]),
         (901, [edge_page(False, "bottom")]), (902, [edge_page(True, "top")]), (903, [edge_page(True, "bottom")]),
         (904, [edge_page(True, "left")]), (905, [edge_page(True, "right")]),
         (906, [edge_page(True, "left", booklet=True)]), (907, [edge_page(True, "right", booklet=True)])]


def icon_image(im):
    """One 4-bit icon image: its header with the doubled height, the 16 colours, the colour
    rows and the mask rows, bottom row first; teal pixels are transparent (black under the mask)."""
    w, h = im.size
    rows = indexes(im)
    stride = ((w * 4 + 31) // 32) * 4
    mask_stride = ((w + 31) // 32) * 4
    colour = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        bits = bytearray(mask_stride)
        for x, i in enumerate(row):
            clear = i == PALETTE.index(TEAL)
            v = 0 if clear else i
            line[x // 2] |= v << (4 if x % 2 == 0 else 0)
            if clear:
                bits[x // 8] |= 0x80 >> (x % 8)
        colour += line
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 4, 0, len(colour) + len(mask), 0, 0, 16, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header + table + bytes(colour) + bytes(mask)


def write_ico(path, images):
    blobs = [icon_image(im) for im in images]
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for im, blob in zip(images, blobs):
        w, h = im.size
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(out + b"".join(blobs))


for picture_id, im in PNGS:
    im.save("pngs/%d.png" % picture_id, optimize=True)
for name, im in BITMAPS:
    write_bmp("bitmaps/%s.bmp" % name, indexes(im), bits=4, palette=PALETTE)
for icon_id, images in ICONS:
    write_ico("icons/%d.ico" % icon_id, images)
