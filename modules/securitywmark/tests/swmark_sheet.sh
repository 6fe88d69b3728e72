#!/bin/sh
# The Add Security Watermark and Adjust Calibration dialogs of the demo printer through
# qvsheet --dialog, by script and headless: an empty name and then three [None] lines are
# refused with a message each and the dialog stays; a definition with a line of its own is
# accepted; Cancel and OK of the calibration dialog. Every snapshot is a valid PNG.
# usage: swmark_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_DRIVER_DIR" "$work/shots"
cp "$@" "$QV_DRIVER_DIR/" || exit 1
fail=0
printer="QW 7655C MFP"

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}
export QV_ROOT="$work/root"
mkdir -p "$QV_ROOT/c"
"$qvprint" --install >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }
sheet() {  # name script-file arguments...
  name=$1 script=$2
  shift 2
  timeout 60 "$qvsheet" --headless --printer "$printer" "$@" --script "$script" --snapshot "$work/shots/$name" 2>&1
}

printf '%s\n' 'expect 1001 enabled 1' 'expect 2535 enabled 0' \
  'click 2554' 'key End' 'key Shift+Home' 'key Delete' 'press OK' \
  'wait "Security Watermark"' 'press OK' \
  'click 2554' 'type Mine' 'select 2570 "[None]"' 'expect 2566 enabled 0' 'press OK' \
  'wait "Security Watermark"' 'press OK' \
  'select 2570 "User defined"' 'expect 2566 enabled 1' 'press OK' \
  'wait "Security Watermark"' 'press OK' \
  'type Internal' 'expect 2566 text Internal' 'press OK' > "$work/add.txt"
out=$(sheet add "$work/add.txt" --dialog swmark) || { echo "FAIL: the run adding a definition: $out"; fail=1; }
has "$out" "result OK" "the run adding a definition"

printf '%s\n' 'select 2573 Dark' 'select 2574 "Contrast 9"' 'press Cancel' > "$work/cancel.txt"
out=$(sheet calcancel "$work/cancel.txt" --dialog swcalib) || { echo "FAIL: the calibration run: $out"; fail=1; }
has "$out" "result Cancel" "the calibration cancelled"
printf '%s\n' 'expect 2573 text Normal' 'select 2574 "Contrast 2"' 'press OK' > "$work/calok.txt"
out=$(sheet calok "$work/calok.txt" --dialog swcalib) || { echo "FAIL: the calibration run: $out"; fail=1; }
has "$out" "result OK" "the calibration kept"

shots=$(find "$work/shots" -name '*.png' | wc -l)
[ "$shots" -gt 0 ] || { echo "FAIL: no snapshots"; fail=1; }
if command -v pngcheck >/dev/null 2>&1; then
  for png in $(find "$work/shots" -name '*.png'); do
    pngcheck -q "$png" >/dev/null || { echo "FAIL: pngcheck $png"; fail=1; }
  done
fi
exit $fail
