#!/bin/sh
# The Prologue/Epilogue page in the printing preferences of the demo printer, opened from the
# Advanced tab's module button with the texts of the resource library, and left with OK.
# Every snapshot is a valid PNG.
# usage: prologepilog_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3
shift 4
. "$(dirname "$0")/../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models"
# An empty list shows "[None]" with the entry's controls off; the document sheet's handle
# cannot write the printer's list, so Add is off too.
printf '%s\n' 'page 8' 'click 5051' 'sleep 10' 'expect 1014 text "Insertion point"' \
  'expect 1022 text "Select Prologue/Epilogue file to insert:"' \
  'expect 110 enabled 0' 'expect 1031 enabled 0' 'expect 116 enabled 0' \
  'expect 106 enabled 0' 'expect 107 enabled 0' 'expect 108 enabled 0' 'click 1' 'click 1' > "$work/open.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --user-default \
  --script "$work/open.txt" --snapshot "$work/open" 2>&1)
case "$out" in *"result OK"*) ;; *) echo "FAIL: the run opening the page: $out"; fail=1 ;; esac
[ -f "$work/open/step-03.png" ] || { echo "FAIL: no snapshot of the page"; fail=1; }
sheet_pngcheck "$work"/open/*.png
exit $fail
