#!/usr/bin/python3
"""Writes the colour adjustment dialogs' pictures (pngs/2583-2586, 401-403 and 50270): the
sample pictures of the preview, drawn simply, and the picture button of the advanced dialog.
2583, 2585 and 2586 are 8-bit palette pictures (the preview adjusts their colour tables), 2586
in greys only; 2584 and 403 carry an alpha channel; 401, 402 and 50270 are plain 24-bit.
Each picture is a function of the pixel. Run it in this folder:
/usr/bin/python3 make_coloradjust_pictures.py (it writes into pngs/)."""
import math

from picture_files import write_png

W, H = 228, 256


def save(path, width, height, pixel, kind):
    """kind: "rgb", "rgba" or "palette" (the colours the picture uses, at most 256)."""
    grid = [[pixel(x, y) for x in range(width)] for y in range(height)]
    if kind == "palette":
        colours = sorted({c for row in grid for c in row})
        assert len(colours) <= 256, path
        index = {c: i for i, c in enumerate(colours)}
        rows = [[index[c] for c in row] for row in grid]
        write_png(path, rows, 3, colours + [(0, 0, 0)] * (256 - len(colours)))
    else:
        write_png(path, grid, 6 if kind == "rgba" else 2)


def inside(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def crayons(x, y):  # 2583
    colours = [(220, 30, 40), (250, 140, 20), (250, 220, 30), (60, 170, 60), (30, 160, 200),
               (40, 70, 190), (140, 50, 170), (230, 90, 160)]
    i, dx = divmod(x - 14, 26)
    if 0 <= i < 8 and dx <= 18:
        c = colours[i]
        tip = 24 + (i % 3) * 6
        if 60 <= y <= 230:
            return (250, 250, 250) if 120 <= y <= 130 else c
        if tip <= y < 60 and abs(dx - 9) <= (y - tip) * 9 // (60 - tip):
            return tuple(v * 3 // 4 for v in c)
    return (245, 240, 228)


def fruit(x, y):  # 2584, 252 x 281
    for cx, cy, r, c in [(90, 120, 40, (200, 30, 30)), (150, 110, 40, (250, 160, 20)), (120, 150, 40, (90, 170, 40)),
                         (175, 145, 35, (120, 40, 140))]:
        if inside(x, y, cx, cy, r, r):
            return c + (255,)
    if 190 <= y <= 205 and 20 <= x <= 232:
        return (90, 60, 40, 255)
    if inside(x, y, 126, 205, 106, 55):
        return (120, 80, 50, 255)
    return (0, 0, 0, 0)


def face(x, y):  # 2585
    if inside(x, y, 86, 120, 12, 10) or inside(x, y, 142, 120, 12, 10):
        return (60, 110, 170)
    if inside(x, y, 72, 159, 12, 9) or inside(x, y, 156, 159, 12, 9):
        return (245, 170, 160)
    if 175 <= y <= 182 and inside(x, y, 114, 170, 30, 14):
        return (200, 60, 70)
    if y < 85 and inside(x, y, 114, 85, 84, 65):
        return (120, 70, 30)
    if inside(x, y, 114, 130, 80, 90):
        return (240, 200, 170)
    return (170, 210, 240)


def earth(x, y):  # 2586, greys
    d = math.hypot(x - 114, y - 128)
    if d <= 100:
        if inside(x, y, 85, 110, 25, 30) or inside(x, y, 145, 170, 25, 20) or inside(x, y, 105, 185, 15, 15):
            return (210, 210, 210)
        g = 40 + int(100 - d) // 4 * 8
        return (g, g, g)
    if (x * 53 + y * 97) % 211 == 0:
        return (255, 255, 255)
    return (8, 8, 8)


def pie(x, y):  # 401
    if not inside(x, y, 114, 128, 90, 90):
        return (250, 250, 250)
    angle = math.degrees(math.atan2(y - 128, x - 114)) % 360
    colours = [(230, 40, 40), (250, 200, 30), (50, 180, 70), (30, 190, 210), (40, 60, 200), (200, 50, 190)]
    ends = [80, 130, 200, 240, 310, 360]
    return next(c for c, e in zip(colours, ends) if angle < e)


def balloons(x, y):  # 402
    for i, c in enumerate([(230, 40, 60), (250, 210, 40), (60, 190, 90), (160, 60, 200), (250, 130, 30)]):
        bx, by = 42 + i * 40, 68 + (i % 2) * 50
        if inside(x, y, bx, by, 22, 28):
            return c
        if by + 28 <= y <= 240 and abs(x - (bx + (114 - bx) * (y - by - 28) / max(1, 212 - by))) < 0.8:
            return (60, 60, 60)
    return (150, 200, 250)


def swatches(x, y):  # 403, with alpha
    d = math.hypot(x - 160, y - 170)
    if 44 <= d <= 50 or (abs((y - 200) - (x - 190) * 1.55) < 6 and 190 <= x <= 222):
        return (30, 30, 30, 255)
    col, dx = divmod(x - 10, 42)
    row, dy = divmod(y - 10, 40)
    if 0 <= col < 5 and 0 <= row < 6 and dx <= 36 and dy <= 34:
        h = (row * 5 + col) / 30.0
        r, g, b = [int(255 * (0.5 + 0.5 * math.cos(2 * math.pi * (h - k / 3.0)))) for k in range(3)]
        return (r, g, b, 255)
    return (0, 0, 0, 0)


def button(x, y):  # 50270, 32 x 24: next sample picture
    if 24 <= x <= 30 and abs(y - 12) <= (x - 24):
        return (40, 40, 40) if x < 31 else (240, 240, 240)
    if 2 <= x <= 21 and 3 <= y <= 20:
        if x in (2, 21) or y in (3, 20):
            return (40, 40, 40)
        return (60, 140, 60) if y > 14 - abs(x - 11) // 3 else (90, 150, 210)
    return (240, 240, 240)


for number, width, height, pixel, kind in [
        (2583, W, H, crayons, "palette"), (2584, 252, 281, fruit, "rgba"), (2585, W, H, face, "palette"),
        (2586, W, H, earth, "palette"), (401, W, H, pie, "rgb"), (402, W, H, balloons, "rgb"),
        (403, W, H, swatches, "rgba"), (50270, 32, 24, button, "rgb")]:
    save("pngs/%d.png" % number, width, height, pixel, kind)
