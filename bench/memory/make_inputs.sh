#!/bin/sh
# Makes the inputs whose memory follows their content, not a number in them, into DIR:
#   bigpage.qvd   a page of 100000 x 100000 (0.1 mm, the largest paper) with one line
#   clip.qvd      a clip path of 65,534 points, then 1,000 lines under it
#   image.qvd     a 9000 x 9000 8-bit grey image (image9000.png) drawn at its own size
#   ticket.xml    a print ticket of 200,000 features (about 13 MB)
#   dib.bin       a 47-byte packed DIB of 1024 x 16,776,962 at 1 bpp (the GDI cap refuses it)
# usage: make_inputs.sh DIR
set -eu
dir=${1:?usage: make_inputs.sh DIR}
mkdir -p "$dir"

printf 'page 100000 100000\npen 1 #000000\nline 100 100 2000 2000\n' >"$dir/bigpage.qvd"

# A circle of 65,534 points inside A4 at 600 dpi.
python3 - "$dir/clip.qvd" <<'EOF'
import math, sys
n = 65534
with open(sys.argv[1], "w") as f:
    f.write("page A4\nfillmode alternate\nbeginpath\n")
    for i in range(n):
        r = 2200
        a = 2 * math.pi * i / n
        x, y = int(2480 + r * math.cos(a)), int(3500 + r * math.sin(a))
        f.write(("moveto %d %d\n" if i == 0 else "lineto %d %d\n") % (x, y))
    f.write("close\nendpath\nclip path\npen 1 #000000\n")
    for i in range(1000):
        f.write("line %d 300 %d 6700\n" % (100 + i * 4, 4900 - i * 4))
EOF

# Grey rows that change along the row, so that no encoder can make the image trivially small.
python3 - "$dir/image9000.png" <<'EOF'
import struct, sys, zlib
w = h = 9000
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
z = zlib.compressobj(6)
parts = []
base = bytes((x * 7) & 0xFF for x in range(w + 256))
for y in range(h):
    parts.append(z.compress(b"\0" + base[y & 0xFF:(y & 0xFF) + w]))
parts.append(z.flush())
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0)))
    f.write(chunk(b"IDAT", b"".join(parts)))
    f.write(chunk(b"IEND", b""))
EOF
printf 'page 3900 3900\nimage image9000.png 0 0\n' >"$dir/image.qvd"

# Features of a namespace of their own, each with one option: the validation keeps none of
# them (make_ticket.py makes other sizes and kinds).
python3 "$(dirname "$0")/make_ticket.py" 200000 "$dir/ticket.xml"

# The DIB fuzz target's input: a selector byte (even: a DIB), the BITMAPINFOHEADER and the
# start of a colour table; far too short for its pixels, so only CreateDIBSection sees it.
python3 - "$dir/dib.bin" <<'EOF'
import struct, sys
header = struct.pack("<IiiHHIIiiII", 40, 1024, 16776962, 1, 1, 0, 0, 0, 0, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(b"\0" + header + b"\0\0\0\0\xff\xff")
EOF
