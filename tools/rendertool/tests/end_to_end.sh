#!/bin/sh
# rendertool end to end: help, the three commands on generated images, the outside decoders
# where installed, and refusals that leave no output behind.
set -eu
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tool" --help | grep -q "compress --mode 1|2|3 IN.pbm OUT" || fail "help text"
"$tool" >/dev/null 2>&1 && fail "no command must be a usage error"
set +e; "$tool" dither a b --method none 2>/dev/null; rc=$?; set -e
[ "$rc" = 2 ] || fail "unknown method: exit $rc, not 2"
# Numbers that are not numbers of the option's range are usage errors that say what is wrong,
# never read as 0 or as the default.
while IFS='|' read -r args said; do
  set +e; eval "\"\$tool\" $args" >/dev/null 2>"$dir/err"; rc=$?; set -e
  [ "$rc" = 2 ] && grep -q -- "$said" "$dir/err" || fail "rendertool $args: exit $rc, said '$(cat "$dir/err")'"
done <<'CASES'
dither a b --method scaled --dpi abc|--dpi takes a resolution of 1 to 2400 dots per inch, not 'abc'
dither a b --method scaled --dpi ''|--dpi takes a resolution of 1 to 2400 dots per inch, not ''
dither a b --method scaled --dpi -1|not '-1'
dither a b --method scaled --dpi 2147483648|not '2147483648'
dither a b --method scaled --dpi 600x|not '600x'
compress --mode '' a b|--mode takes 1, 2 or 3, not ''
compress --mode 4 a b|--mode takes 1, 2 or 3, not '4'
jpeg a b --quality x|--quality takes a factor above 0, not 'x'
CASES

# A 97 x 61 RGB gradient and its grey version.
awk 'BEGIN { printf "P6\n97 61\n255\n"; for (y = 0; y < 61; y++) for (x = 0; x < 97; x++)
       printf "%c%c%c", (x * 2) % 256, (y * 4) % 256, ((x + y) * 3) % 256 }' > "$dir/in.ppm"
awk 'BEGIN { printf "P5\n97 61\n255\n"; for (y = 0; y < 61; y++) for (x = 0; x < 97; x++)
       printf "%c", (x * 2 + y) % 256 }' > "$dir/in.pgm"
LC_ALL=C
export LC_ALL

"$tool" jpeg "$dir/in.ppm" "$dir/out.jpg" || fail "jpeg"
[ "$(head -c 2 "$dir/out.jpg" | od -An -tx1 | tr -d ' ')" = "ffd8" ] || fail "jpeg: no SOI"
if command -v djpeg >/dev/null; then
  djpeg -pnm "$dir/out.jpg" > "$dir/back.ppm" || fail "djpeg refused the stream"
  head -c 2 "$dir/back.ppm" | grep -q P6 || fail "djpeg output"
fi
if command -v jpeginfo >/dev/null; then jpeginfo -c "$dir/out.jpg" | grep -q OK || fail "jpeginfo -c"; fi
"$tool" jpeg "$dir/in.pgm" "$dir/grey.jpg" --quality 1.5 || fail "jpeg of a PGM"

for method in cluster dispersed diffusion scaled; do
  "$tool" dither "$dir/in.pgm" "$dir/$method.pbm" --method "$method" || fail "dither $method"
  # P4 header and 61 rows of 13 bytes.
  size=$(wc -c < "$dir/$method.pbm")
  [ "$size" = $((9 + 61 * 13)) ] || fail "dither $method: $size bytes"
done

for mode in 1 2 3; do
  "$tool" compress --mode "$mode" "$dir/diffusion.pbm" "$dir/rows.$mode" || fail "compress $mode"
  [ "$(head -c 5 "$dir/rows.$mode" | od -An -c | tr -d ' ')" = "033*b${mode}M" ] || fail "compress $mode: mode command"
done

printf 'P6\n50 50\n255\nshort' > "$dir/damaged.ppm"
"$tool" jpeg "$dir/damaged.ppm" "$dir/damaged.jpg" 2>/dev/null && fail "a short file must be refused"
[ ! -e "$dir/damaged.jpg" ] || fail "a refused input left an output file"
"$tool" compress --mode 2 "$dir/in.ppm" "$dir/wrong" 2>/dev/null && fail "compress takes PBM only"
[ ! -e "$dir/wrong" ] || fail "a refused input left an output file"
# A device output is written, not replaced by a file.
mkfifo "$dir/pipe"
cat "$dir/pipe" > "$dir/from-pipe" &
"$tool" jpeg "$dir/in.ppm" "$dir/pipe" || fail "jpeg into a pipe"
wait
[ -p "$dir/pipe" ] || fail "the pipe was replaced"
cmp -s "$dir/from-pipe" "$dir/out.jpg" || fail "the pipe did not receive the stream"
# Outputs are staged under a fresh name: a link placed at the name once taken first
# ("OUT.tmp<pid>"; exec keeps the shell's pid) is never written through.
printf 'keep me' > "$dir/victim"
sh -c 'ln -s "$1/victim" "$1/planted.jpg.tmp$$" && exec "$2" jpeg "$1/in.ppm" "$1/planted.jpg"' sh "$dir" "$tool" ||
  fail "jpeg beside a planted link"
[ "$(cat "$dir/victim")" = "keep me" ] || fail "jpeg wrote through the link at its temporary name"
[ -f "$dir/planted.jpg" ] && [ ! -L "$dir/planted.jpg" ] || fail "the output is no file of its own"
sh -c 'ln -s "$1/victim" "$1/planted.pbm.tmp$$" && exec "$2" dither "$1/in.pgm" "$1/planted.pbm" --method cluster' sh "$dir" "$tool" ||
  fail "dither beside a planted link"
[ "$(cat "$dir/victim")" = "keep me" ] || fail "dither wrote through the link at its temporary name"
# A folder is refused, named so.
mkdir "$dir/folder"
set +e; msg=$("$tool" jpeg "$dir/in.ppm" "$dir/folder" 2>&1); rc=$?; set -e
[ "$rc" = 1 ] || fail "a folder output: exit $rc"
case "$msg" in *"it is a folder"*) ;; *) fail "a folder output said '$msg'" ;; esac
echo "rendertool end to end: ok"
