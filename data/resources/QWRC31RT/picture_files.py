"""Picture files for the resource generators of this folder: PNG and BMP writers and the two
drawing helpers they share. Standard library only. Pictures are lists of rows, top row first;
a pixel is an (r, g, b) or (r, g, b, a) tuple, or a palette index for paletted pictures."""
import struct
import zlib


def canvas(width, height, colour):
    """A picture of one colour."""
    return [[colour] * width for _ in range(height)]


def box(px, x0, y0, x1, y1, fill=None, outline=None):
    """Fills the rectangle x0..x1, y0..y1 (inclusive); `outline` draws its one-pixel frame."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if outline is not None and edge:
                px[y][x] = outline
            elif fill is not None:
                px[y][x] = fill


def _chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def _samples(pixel):
    return (pixel,) if isinstance(pixel, int) else pixel


def write_png(path, rows, colour_type=2, palette=None):
    """An 8-bit PNG: colour type 2 (rgb), 6 (rgba) or 3 (palette indexes, `palette` the colours)."""
    raw = b''.join(b'\0' + bytes(v for p in row for v in _samples(p)) for row in rows)
    header = struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, colour_type, 0, 0, 0)
    png = b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', header)
    if palette is not None:
        png += _chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    png += _chunk(b'IDAT', zlib.compress(raw, 9)) + _chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def write_bmp(path, rows, bits=24, palette=None):
    """A bottom-up BMP, rows padded to four bytes: 24 bits of (r, g, b), or 4 bits of indexes
    into `palette` (its (r, g, b) colours written as the colour table)."""
    height, width = len(rows), len(rows[0])
    stride = ((width * bits + 31) // 32) * 4
    table = b''
    if bits == 4:
        table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    body = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits == 4:
            for x in range(0, width, 2):
                line.append((row[x] << 4) | (row[x + 1] if x + 1 < width else 0))
        else:
            for r, g, b in row:
                line += bytes((b, g, r))
        body += line + b'\0' * (stride - len(line))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(body), 2835, 2835,
                       len(palette) if bits == 4 else 0, 0)
    offset = 14 + len(info) + len(table)
    header = struct.pack('<2sIHHI', b'BM', offset + len(body), 0, 0, offset)
    with open(path, 'wb') as f:
        f.write(header + info + table + bytes(body))
