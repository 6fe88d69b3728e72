#!/usr/bin/python3
# Draws the pictures of the resource test library (Pillow, from python3-pil). The BMP files
# come from Pillow's writer; the ICO files are written here byte by byte, as the ICO format
# lays them out (directory, then per image a BITMAPINFOHEADER of twice the height, colour
# table, colour rows bottom-up, 1-bit AND mask rows), since Pillow stores icon images as PNG.
# Run from this folder: /usr/bin/python3 make_pictures.py
import struct
from PIL import Image, ImageDraw

TEAL = (0, 128, 128)


def png_101():
    im = Image.new("RGBA", (42, 42), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle([4, 4, 37, 37], fill=(30, 90, 200, 255), outline=(0, 0, 0, 255))
    d.line([4, 4, 37, 37], fill=(255, 255, 255, 255), width=3)
    im.save("resources/pngs/101.png", optimize=True)


def bmp_168():
    # 8 bits per pixel with a palette: the maker's logo stand-in on teal.
    im = Image.new("RGB", (24, 16), TEAL)
    d = ImageDraw.Draw(im)
    d.ellipse([3, 2, 20, 13], fill=(255, 255, 0), outline=(0, 0, 0))
    im.quantize(colors=8).save("resources/bitmaps/168.bmp")


def bmp_poster():
    # 1 bit per pixel, bottom-up, 13 x 9: a tile grid.
    im = Image.new("1", (13, 9), 1)
    d = ImageDraw.Draw(im)
    d.rectangle([0, 0, 12, 8], outline=0)
    d.line([6, 0, 6, 8], fill=0)
    d.line([0, 4, 12, 4], fill=0)
    im.save("resources/bitmaps/IDB_POSTER_NONE.bmp")


def icon_image(size, bits, draw):
    """One icon image: header, colour table, colour rows and mask rows, all bottom-up."""
    im = Image.new("RGB", (size, size), TEAL)
    draw(ImageDraw.Draw(im), size)
    if bits <= 8:
        pal_img = im.quantize(colors=1 << bits)
        palette = pal_img.getpalette()[: 3 * (1 << bits)]
        palette += [0] * (3 * (1 << bits) - len(palette))
        table = b"".join(struct.pack("<BBBB", palette[3 * i + 2], palette[3 * i + 1], palette[3 * i], 0)
                         for i in range(1 << bits))
        pixels = pal_img.load()
    else:
        table = b""
        pixels = im.load()
    stride = (size * bits + 31) // 32 * 4
    rows = b""
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if bits == 4:
                row[x // 2] |= pixels[x, y] << (4 if x % 2 == 0 else 0)
            elif bits == 8:
                row[x] = pixels[x, y]
            else:
                r, g, b = pixels[x, y]
                row[4 * x:4 * x + 4] = bytes([b, g, r, 255])
        rows += bytes(row)
    mask_stride = (size + 31) // 32 * 4
    mask = bytes(mask_stride * size)  # every pixel opaque
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, 0, 0, 0, 0, 0)
    return header + table + rows + mask


def write_ico(path, images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, bits, data in images:
        colors = 16 if bits == 4 else 0
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colors, 0, 1, bits, len(data), offset)
        offset += len(data)
        body += data
    with open(path, "wb") as f:
        f.write(out + body)


def sun(d, size):
    d.ellipse([size // 4, size // 4, 3 * size // 4, 3 * size // 4], fill=(255, 255, 255), outline=(0, 0, 0))


def page(d, size):
    d.rectangle([size // 5, size // 8, 4 * size // 5, 7 * size // 8], fill=(255, 255, 255), outline=(0, 0, 0))
    d.line([size // 5, size // 2, 4 * size // 5, size // 2], fill=(200, 0, 0), width=max(1, size // 16))


png_101()
bmp_168()
bmp_poster()
write_ico("resources/icons/372.ico", [(32, 4, icon_image(32, 4, sun))])
write_ico("resources/icons/897.ico", [(32, 4, icon_image(32, 4, page)), (100, 8, icon_image(100, 8, page))])
