#!/usr/bin/env python3
# Writes the corpus's own pictures (PNG chunks with zlib, no imaging library): brushes too large
# for one printer pattern, and a picture to place past the page's edges. Run from this folder.
import struct
import zlib


def png(path, width, height, colour_type, depth, rows, palette=None):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b''.join(b'\0' + row for row in rows)
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, colour_type, 0, 0, 0))
    if palette is not None:
        out += chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    out += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(out)


def rgb(width, height, pixel):
    return [bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height)]


# 200 x 200, 24 bits: a checkerboard of 25-pixel squares, gradients on one colour, flat on the other.
png('tiles24.png', 200, 200, 2, 8, rgb(200, 200, lambda x, y: (
    (x * 255 // 199, y * 255 // 199, 255 - (x + y) * 255 // 398) if (x // 25 + y // 25) % 2 else (255, 255 - x * 255 // 199, 60))))

# 160 x 160, 8-bit palette of 64 colours running from blue through green to red: wide rings
# around the middle.
palette8 = [(i * 4, 255 - abs(i - 32) * 8 if abs(i - 32) < 32 else 0, 255 - i * 4) for i in range(64)]
png('rings8.png', 160, 160, 3, 8, [bytes(int((((x - 80) ** 2 + (y - 80) ** 2) ** 0.5) * 0.8) % 64 for x in range(160))
                                   for y in range(160)], palette8)


# 400 x 400, 1 bit: diagonal stripes 12 pixels wide.
def bits(width, height, on):
    rows = []
    for y in range(height):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if on(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return rows


png('stripes1.png', 400, 400, 0, 1, bits(400, 400, lambda x, y: (x + y) // 12 % 2 == 0))

# 120 x 80, 24 bits: a picture of bands and a frame, so that its edges show where it is cut.
png('frame24.png', 120, 80, 2, 8, rgb(120, 80, lambda x, y: (
    (0, 0, 0) if x < 4 or y < 4 or x >= 116 or y >= 76 else (x * 2, 255 - y * 3, (x * y) % 256) if (x // 10) % 2 else (230, 40 + y * 2, 30))))
