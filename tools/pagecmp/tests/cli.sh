#!/bin/sh
# pagecmp from the command line: exit 0 within --max and --max-square, 1 above either, 2 on
# unreadable input; the diff picture is a PNG that pngcheck accepts.
# usage: cli.sh PAGECMP QVPRINT SAMPLES
set -u
pagecmp=$1 qvprint=$2 samples=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
fail=0
printf 'page 1000 1000\nbrush solid #000000\nfillrect 100 100 300 300\n' > "$work/a.qvd"
printf 'page 1000 1000\nbrush solid #000000\nfillrect 100 100 300 200\n' > "$work/b.qvd"
"$qvprint" --reference "$work/a.png" --dpi 150 "$work/a.qvd" || fail=1
"$qvprint" --reference "$work/b.png" --dpi 150 "$work/b.qvd" || fail=1
printf 'not a picture' > "$work/junk.png"

# arguments | exit status | part of standard output or error
while IFS='|' read -r args want text; do
  out=$(eval "\"$pagecmp\" $args" 2>&1)
  rc=$?
  [ "$rc" = "$want" ] || { echo "FAIL: pagecmp $args: exit $rc, wanted $want ($out)"; fail=1; }
  case "$out" in
    *"$text"*) ;;
    *) echo "FAIL: pagecmp $args said '$out', wanted '$text'"; fail=1 ;;
  esac
done <<CASES
$work/a-1.png $work/a-1.png|0|differing: 0.0000% (0 of 349281 pixels)
$work/a-1.png $work/b-1.png|1|largest area: 100,200-300,300 (200 x 100
$work/a-1.png $work/b-1.png --max 6%|0|differing: 5.72
$work/a-1.png $work/b-1.png --max 0.05|1|differing: 5.72
$work/a-1.png $work/junk.png|2|junk.png: not a PNG, PBM, PGM or PPM file
$work/a-1.png $work/missing.png|2|missing.png
$work/a-1.png $work|2|is not a regular file
$work/a-1.png|2|two pictures are needed
$work/a-1.png $work/b-1.png --max 2|2|--max needs a share
$work/a-1.png $work/a-1.png|0|worst square: 0.0000% (0 of 30 x 30 pixels at 0,0)
$work/a-1.png $work/b-1.png --max 6%|0|worst square: 100.0000% (900 of 30 x 30 pixels at
$work/a-1.png $work/b-1.png --max 6% --max-square 50%|1|worst square: 100.0000%
$work/a-1.png $work/b-1.png --max 6% --square 250 --max-square 40%|0|worst square: 31.9
$work/a-1.png $work/b-1.png --max 6% --ink --max-square 50%|1|worst square: 100.0000%
$work/a-1.png $work/b-1.png --square 0|2|--square needs a whole number of pixels
$work/a-1.png $work/b-1.png --max-square 150%|2|--max-square needs a share
CASES

"$pagecmp" "$work/a-1.png" "$work/b-1.png" --diff "$work/d.png" >/dev/null
if command -v pngcheck >/dev/null; then
  pngcheck -q "$work/d.png" || { echo "FAIL: pngcheck refuses the diff picture"; fail=1; }
fi
[ -s "$work/d.png" ] || { echo "FAIL: no diff picture"; fail=1; }
exit $fail
