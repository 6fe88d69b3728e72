#!/bin/sh
# qvprint's outputs: a missing output folder is found before the job, undecodable JPEG data is
# said, reference pages are one PNG per page that pngcheck accepts.
# usage: outputs.sh QVPRINT RECORDER SAMPLE
set -u
qvprint=$1 recorder=$2 sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
fail=0
"$qvprint" --install || { echo "FAIL: --install"; fail=1; }

# A missing output folder is found before the job starts: no DDI call is made.
rm -f "$work/calls.log"
msg=$(QV_RECORDING_LOG="$work/calls.log" "$qvprint" --printer RX2065 --driver "$recorder" -o "$work/no/such/job.bin" "$sample" 2>&1)
[ $? -eq 1 ] || { echo "FAIL: a missing output folder: exit not 1"; fail=1; }
case "$msg" in *"the folder $work/no/such does not exist"*) ;; *) echo "FAIL: missing folder said '$msg'"; fail=1 ;; esac
[ -s "$work/calls.log" ] && { echo "FAIL: the job ran before the missing folder was found"; fail=1; }
msg=$("$qvprint" --reference "$work/none/ref.png" --dpi 100 "$sample" 2>&1)
case "$msg" in *"the folder $work/none does not exist"*) ;; *) echo "FAIL: --reference missing folder said '$msg'"; fail=1 ;; esac

# An output that is not a file: a pipe's reader gets the job and the pipe stays; a link to a
# device is written through (the device is never replaced); a folder is refused before the job.
mkfifo "$work/pipe"
cat "$work/pipe" > "$work/from-pipe" &
reader=$!
"$qvprint" --printer RX2065 --driver "$recorder" -o "$work/pipe" "$sample" >/dev/null 2>&1 || { echo "FAIL: -o a pipe"; fail=1; }
if [ -p "$work/pipe" ]; then
  wait $reader
  "$qvprint" --printer RX2065 --driver "$recorder" -o "$work/file.bin" "$sample" >/dev/null 2>&1
  cmp -s "$work/from-pipe" "$work/file.bin" || { echo "FAIL: the pipe's reader did not get the job"; fail=1; }
else
  kill $reader 2>/dev/null
  echo "FAIL: the pipe was replaced by a file"; fail=1
fi
ln -s /dev/null "$work/null"
"$qvprint" --printer RX2065 --driver "$recorder" -o "$work/null" "$sample" >/dev/null 2>&1 || { echo "FAIL: -o a link to /dev/null"; fail=1; }
[ -L "$work/null" ] || { echo "FAIL: the link to the device was replaced"; fail=1; }
mkdir "$work/folder"
rm -f "$work/calls.log"
msg=$(QV_RECORDING_LOG="$work/calls.log" "$qvprint" --printer RX2065 --driver "$recorder" -o "$work/folder" "$sample" 2>&1)
[ $? -eq 1 ] || { echo "FAIL: -o a folder: exit not 1"; fail=1; }
case "$msg" in *"cannot write $work/folder: it is a folder"*) ;; *) echo "FAIL: -o a folder said '$msg'"; fail=1 ;; esac
[ -s "$work/calls.log" ] && { echo "FAIL: the job ran before the folder was found"; fail=1; }
[ -d "$work/folder" ] || { echo "FAIL: the folder was replaced"; fail=1; }

# Undecodable JPEG data is left out and said so; the job still prints.
printf 'page A4\njpeg junk.jpg 0 0 100 100\nline 0 0 10 10\n' > "$work/junk.qvd"
printf 'no JPEG at all' > "$work/junk.jpg"
msg=$(QV_RECORDING_LOG="$work/calls.log" "$qvprint" --printer RX2065 --driver "$recorder" -o "$work/junk.bin" "$work/junk.qvd" 2>&1)
[ $? -eq 0 ] || { echo "FAIL: an undecodable JPEG failed the job: $msg"; fail=1; }
case "$msg" in *"junk.qvd: line 2: junk.jpg is not JPEG data that can be drawn"*) ;;
  *) echo "FAIL: an undecodable JPEG said '$msg'"; fail=1 ;; esac

# Reference pages: one PNG per page, which pngcheck accepts, each said as it is written, and
# usage errors.
"$qvprint" --reference "$work/ref.png" --dpi 100 "$sample" 2>"$work/said" || { echo "FAIL: --reference"; fail=1; }
grep -q "^qvprint: picture 2 of 2 written: $work/ref-2.png$" "$work/said" ||
  { echo "FAIL: --reference did not say its pictures: $(cat "$work/said")"; fail=1; }
[ -e "$work/ref-1.png" ] && [ -e "$work/ref-2.png" ] && [ ! -e "$work/ref-3.png" ] ||
  { echo "FAIL: --reference wrote $(ls "$work" | grep ref | tr '\n' ' ')"; fail=1; }
if command -v pngcheck >/dev/null; then
  pngcheck -q "$work/ref-1.png" "$work/ref-2.png" || { echo "FAIL: pngcheck refuses the reference pages"; fail=1; }
fi
"$qvprint" --reference "$work/ref.png" --dpi 5 "$sample" 2>/dev/null; [ $? -eq 2 ] || { echo "FAIL: --dpi 5 not a usage error"; fail=1; }
"$qvprint" --dpi 300 "$sample" 2>/dev/null; [ $? -eq 2 ] || { echo "FAIL: --dpi without --reference"; fail=1; }
for bad in 5 2401 600x ""; do
  "$qvprint" --reference "$work/ref.png" --dpi 100 --layout "$bad" "$sample" 2>/dev/null
  [ $? -eq 2 ] || { echo "FAIL: --layout '$bad' not a usage error"; fail=1; }
done

# A document laid out for 600 dpi drawn at 150: the page is the 150-dpi sheet, its drawing a
# quarter of the size it has at 600 dpi.
printf 'page A4\nbrush solid #000000\nfillrect 400 400 800 800\n' > "$work/box.qvd"
"$qvprint" --reference "$work/box.png" --dpi 150 --layout 600 "$work/box.qvd" || { echo "FAIL: --layout"; fail=1; }
if command -v /usr/bin/python3 >/dev/null && /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
  got=$(/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert("L"); ink = Image.eval(im, lambda v: 255 - v); print(im.size, ink.getbbox())' "$work/box-1.png")
  [ "$got" = "(1240, 1754) (100, 100, 200, 200)" ] || { echo "FAIL: --layout drew '$got'"; fail=1; }
fi
exit $fail
