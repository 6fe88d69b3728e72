#!/usr/bin/python3
"""Draws the Favorite Printers page's pictures and the About box's banners into pngs/.

Plain Python (zlib only), so it runs wherever the build does. The tree's folder (199) and
printer (200) are 20 x 18 on the teal (0, 128, 128) that the page masks; the drag picture (201)
is 75 x 73 on white, its mask colour. The banners are 483 x 310 without transparency: the
About box writes its version, notices and title onto them, and fills a larger area with the
colour of pixel (10, 10). 2587 is the maker's banner, 148, 144 and 149 those of OEM partners.
Run it again after changing a picture here; the files it writes are committed.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TEAL = (0, 128, 128)
WHITE = (255, 255, 255)
INK = (32, 48, 96)
PAPER = (250, 250, 250)
FOLDER = (240, 190, 60)
FOLDER_DARK = (190, 130, 20)
GREY = (150, 155, 165)


class Canvas:
    def __init__(self, w, h, ground):
        self.w, self.h = w, h
        self.px = [[ground] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, colour):
        """Fills x0..x1, y0..y1 (inclusive), clipped."""
        for y in range(max(0, y0), min(self.h - 1, y1) + 1):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w - 1, x1) + 1):
                row[x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0, colour)
        self.rect(x0, y1, x1, y1, colour)
        self.rect(x0, y0, x0, y1, colour)
        self.rect(x1, y0, x1, y1, colour)

    def box(self, x0, y0, x1, y1, fill, outline):
        self.rect(x0, y0, x1, y1, fill)
        self.frame(x0, y0, x1, y1, outline)

    def save(self, name):
        raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.px)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, "pngs", name), "wb") as f:
            f.write(png)


def folder():
    c = Canvas(20, 18, TEAL)
    c.box(1, 3, 8, 6, FOLDER, FOLDER_DARK)      # the tab
    c.box(1, 5, 18, 15, FOLDER, FOLDER_DARK)    # the body
    c.rect(2, 6, 17, 6, (255, 225, 130))        # its light edge
    c.save("199.png")


def printer(c, x, y, scale):
    """A printer: paper in, the body, paper out; `scale` pixels a unit, 18 x 16 units."""
    s = scale
    c.box(x + 4 * s, y, x + 13 * s, y + 5 * s, PAPER, INK)
    c.box(x, y + 5 * s, x + 17 * s, y + 11 * s, GREY, INK)
    c.rect(x + 13 * s, y + 7 * s, x + 15 * s, y + 8 * s, (60, 200, 90))   # the lamp
    c.box(x + 3 * s, y + 10 * s, x + 14 * s, y + 15 * s, PAPER, INK)
    c.rect(x + 5 * s, y + 12 * s, x + 12 * s, y + 12 * s, INK)             # a printed line


def tree_printer():
    c = Canvas(20, 18, TEAL)
    printer(c, 1, 1, 1)
    c.save("200.png")


def drag_printer():
    c = Canvas(75, 73, WHITE)
    printer(c, 1, 4, 4)
    c.save("201.png")


def banner(name, top, bottom, mark):
    """A vertical blend from `top` to `bottom`, a band under the title and a partner's mark."""
    w, h = 483, 310
    c = Canvas(w, h, top)
    for y in range(h):
        t = y / (h - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        c.rect(0, y, w - 1, y, colour)
    c.rect(120, 150, 440, 152, mark)               # under the title's line
    c.rect(110, 158, 470, 182, (235, 238, 244))    # the version line's light ground
    c.box(30, 40, 90, 100, mark, WHITE)           # the mark
    c.rect(45, 55, 75, 85, top)
    c.rect(0, 200, w - 1, 202, (200, 205, 215))   # above the notices
    c.save(name)


def main():
    os.makedirs(os.path.join(HERE, "pngs"), exist_ok=True)
    folder()
    tree_printer()
    drag_printer()
    banner("2587.png", (20, 40, 90), (60, 100, 170), (230, 140, 20))
    banner("148.png", (90, 20, 30), (170, 60, 70), (250, 210, 60))
    banner("144.png", (20, 70, 40), (60, 140, 90), (250, 250, 250))
    banner("149.png", (50, 50, 55), (120, 120, 130), (90, 170, 230))


if __name__ == "__main__":
    main()
