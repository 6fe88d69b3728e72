#!/bin/sh
# Peak memory and wall time of a 9000 x 9000 RGB image (243 MB decoded) drawn at its own size,
# each road alone under /usr/bin/time -v on a store of its own: PCL XL, PCL5c and PDF, and the
# reference page. The picture is a photograph-like shading with fine detail, so that no
# encoder makes it trivially small.
# usage: image_rgb.sh [BUILD_DIR] [SIDE]   (default build, 9000)
set -eu
build=$(cd "${1:-build}" && pwd)
side=${2:-9000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/image.png" "$side" <<'EOF'
import math, struct, sys, zlib
w = h = int(sys.argv[2])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
# Rows built from a few precomputed waves shifted per row: cheap to make, far from flat.
wave = [bytes(int(128 + 100 * math.sin((x + 40 * c) / (23.0 + 7 * c))) & 0xFF for x in range(w + 512))
        for c in range(3)]
z = zlib.compressobj(1)
parts = []
for y in range(h):
    r, g, b = (wave[c][(y * (c + 1)) % 512:(y * (c + 1)) % 512 + w] for c in range(3))
    row = bytearray(3 * w)
    row[0::3], row[1::3], row[2::3] = r, g, b
    parts.append(z.compress(b"\0" + bytes(row)))
parts.append(z.flush())
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
    f.write(chunk(b"IDAT", b"".join(parts)))
    f.write(chunk(b"IEND", b""))
EOF
page=$((side * 2 / 5 + 300))
printf 'page %d %d\nimage image.png 0 0\n' "$page" "$page" >"$work/image.qvd"

measure() {
  name=$1
  shift
  if /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt"; then rc=0; else rc=$?; fi
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  printf '%-30s exit %-3s peak %6d MB  wall %s\n' "$name" "$rc" $((peak / 1024)) "$wall"
}
road() {
  pdl=$1
  module=$2
  export QV_ROOT="$work/root-$pdl"
  "$build/bin/qvprint" --module "$module" --pdl "$pdl" --install >/dev/null 2>&1 || true
  measure "image ${side} printed, $pdl" "$build/bin/qvprint" --pdl "$pdl" -o "$work/out-$pdl.prn" "$work/image.qvd"
  printf '%-30s %d bytes\n' "" "$(wc -c <"$work/out-$pdl.prn" 2>/dev/null || echo 0)"
}
road pclxl QWXL31RT.DLL
road pcl5c QW5C31RT.DLL
road pdf QWPD31RT.DLL
export QV_ROOT="$work/root-ref"
measure "image ${side} reference" "$build/bin/qvprint" --reference "$work/ref.png" "$work/image.qvd"
