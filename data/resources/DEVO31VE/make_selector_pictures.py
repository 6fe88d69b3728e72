#!/usr/bin/python3
"""Draws the printer selector's pictures into pngs/ and icons/ (python3-pil, DejaVu fonts).

The four item pictures are 74 x 60 RGB without alpha on a plain teal (0, 128, 128) ground:
the selector masks the colour of their corner pixels, so the ground shows the list's colour.
The logo is 90 x 32 on the same ground, which the logo drawing keeps transparent. Run it
again after changing a picture here; the files it writes are committed.
"""
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
GROUND = (0, 128, 128)
INK = (32, 48, 96)
ACCENT = (230, 140, 20)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def label(draw, text, width, y):
    font = ImageFont.truetype(FONT, 10)
    w = draw.textlength(text, font=font)
    draw.text(((width - w) / 2, y), text, fill=INK, font=font)


def recent(draw):
    # A clock face.
    draw.ellipse((22, 4, 52, 34), fill=(255, 255, 255), outline=INK, width=2)
    draw.line((37, 19, 37, 9), fill=INK, width=2)
    draw.line((37, 19, 45, 23), fill=ACCENT, width=2)
    label(draw, "Recent", 74, 42)


def search(draw):
    # A magnifying glass.
    draw.ellipse((20, 4, 44, 28), fill=(220, 235, 255), outline=INK, width=3)
    draw.line((41, 25, 53, 37), fill=INK, width=5)
    label(draw, "Search", 74, 42)


def favorites(draw):
    # A star.
    points = [(37, 3), (42, 15), (55, 15), (45, 23), (49, 36), (37, 28), (25, 36), (29, 23), (19, 15), (32, 15)]
    draw.polygon(points, fill=ACCENT, outline=INK)
    label(draw, "Favorites", 74, 42)


def options(draw):
    # A gear: a ring with teeth.
    for dx, dy in ((0, -14), (0, 14), (-14, 0), (14, 0), (-10, -10), (10, 10), (-10, 10), (10, -10)):
        draw.rectangle((37 + dx - 3, 19 + dy - 3, 37 + dx + 3, 19 + dy + 3), fill=INK)
    draw.ellipse((25, 7, 49, 31), fill=INK)
    draw.ellipse((32, 14, 42, 24), fill=(255, 255, 255))
    label(draw, "Options", 74, 42)


def picture(name, size, paint):
    image = Image.new("RGB", size, GROUND)
    paint(ImageDraw.Draw(image))
    image.save(os.path.join(HERE, "pngs", name), optimize=True)


def logo(draw):
    font = ImageFont.truetype(BOLD, 15)
    draw.text((4, 7), "Zezuzir", fill=INK, font=font)
    draw.rectangle((72, 8, 86, 24), fill=ACCENT)


def write_icon(path, image):
    """One 24-bit image: ICONDIR, its entry, a BITMAPINFOHEADER of twice the height, the
    bottom-up pixels and an all-clear AND mask (rows padded to 32 bits)."""
    import struct
    w, h = image.size
    pixels = b"".join(
        bytes((b, g, r)) for y in range(h - 1, -1, -1) for (r, g, b) in (image.getpixel((x, y)) for x in range(w)))
    mask = bytes(((w + 31) // 32) * 4 * h)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 24, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    data = header + pixels + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", w, h, 0, 0, 1, 24, len(data), 6 + 16))
        f.write(data)


def main():
    os.makedirs(os.path.join(HERE, "pngs"), exist_ok=True)
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    picture("158.png", (74, 60), recent)
    picture("160.png", (74, 60), search)
    picture("156.png", (74, 60), favorites)
    picture("157.png", (74, 60), options)
    picture("150.png", (90, 32), logo)
    # The selector's small icon: a printer on white.
    icon = Image.new("RGB", (16, 16), (255, 255, 255))
    d = ImageDraw.Draw(icon)
    d.rectangle((4, 1, 11, 6), fill=(255, 255, 255), outline=INK)
    d.rectangle((1, 6, 14, 12), fill=INK)
    d.rectangle((4, 10, 11, 15), fill=(255, 255, 255), outline=INK)
    write_icon(os.path.join(HERE, "icons", "147.ico"), icon)


if __name__ == "__main__":
    main()
