#!/usr/bin/python3
"""Writes the two photographs the side panel's poster picture cuts into tiles: 2580 in colour
and 2582 in grey scale, 117 x 151 pixels each, a simple drawn landscape (sky, sun, hills, a
house and a tree), so that every tile of a poster shows a different part.
Run it in this folder: /usr/bin/python3 make_poster_photos.py (it writes into pngs/)."""
import math
import os

from picture_files import write_png

WIDTH, HEIGHT = 117, 151


def pixel(x, y):
    """The colour photograph at (x, y), as (r, g, b)."""
    horizon = 92 + int(8 * math.sin(x / 17.0))
    far_hill = 80 + int(12 * math.cos(x / 23.0 + 1.0))
    # sun
    if (x - 86) ** 2 + (y - 26) ** 2 <= 11 ** 2:
        return (250, 214, 70)
    # house: wall, roof, door and window
    if 22 <= x <= 52 and 84 <= y <= 110:
        if 33 <= x <= 41 and 96 <= y <= 110:
            return (104, 62, 38)
        if 44 <= x <= 50 and 89 <= y <= 95:
            return (180, 220, 246)
        return (226, 202, 160)
    if 18 <= x <= 56 and 66 <= y < 84 and abs(x - 37) <= (y - 66) * 19 // 17:
        return (170, 52, 44)
    # tree: trunk and crown
    if 82 <= x <= 87 and 96 <= y <= 118:
        return (96, 64, 40)
    if (x - 84) ** 2 + (y - 88) ** 2 <= 14 ** 2:
        return (46, 120 + (x + y) % 20, 52)
    if y >= horizon:
        # meadow getting darker towards the bottom, with a path
        shade = max(0, 60 - (y - horizon))
        if abs(x - (58 + (y - horizon) // 2)) <= 2 + (y - horizon) // 8:
            return (196, 176, 130)
        return (70 + shade // 2, 150 + shade // 3, 60)
    if y >= far_hill:
        return (96, 140, 110)
    # sky: lighter towards the horizon, two clouds
    for cx, cy, r in ((26, 30, 9), (36, 27, 11), (47, 31, 8), (70, 52, 7), (79, 50, 9)):
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            return (244, 246, 250)
    t = y / float(far_hill)
    return (int(70 + 110 * t), int(130 + 90 * t), int(210 + 35 * t))


def grey(rgb):
    r, g, b = rgb
    v = (r * 299 + g * 587 + b * 114) // 1000
    return (v, v, v)


def main():
    colour = [[pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]
    # The dialogs' key colour (0, 128, 128) is transparent in a PNG picture: the photographs avoid it.
    for row in colour:
        assert (0, 128, 128) not in row
    os.makedirs('pngs', exist_ok=True)
    write_png(os.path.join('pngs', '2580.png'), colour)
    write_png(os.path.join('pngs', '2582.png'), [[grey(p) for p in row] for row in colour])


if __name__ == '__main__':
    main()
