#!/bin/sh
# The Imaging tab's Fonts and Graphics dialogs in the printing preferences of the demo printer.
# Fonts: outlines chosen with OK in the dialog and in the sheet reach the stored defaults; a run
# that chooses bitmaps and cancels the dialog changes nothing. Halftone screens exist only on
# monochrome VPDL printers: the second printer store holds the demo printer from a copy of its
# model description without colour and with VPDL added (its PCL XL resolution record serves
# VPDL), whose output language is then set to VPDL. Halftone... with the printer's default screens
# off and 45.5 degrees for black, OK in all three: the settings API reads both back. Every
# snapshot is a valid PNG.
# usage: graphics_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
. "$(dirname "$0")/../../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
mkdir -p "$work/models" "$work/mono"
cp "$models"/* "$work/models/" || exit 1
cp "$models"/* "$work/mono/" || exit 1

utf16() {  # text file out
  (printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$1") > "$2"
}
iconv -f UTF-16 -t UTF-8 "$models/qw7655c.mds" > "$work/qw.txt" || exit 1
awk '/^ColorPrinter=1/ { sub(/=1/, "=0") } /^PDLID=0/ && !p { sub(/PDLID=0/, "PDLID=3"); p = 1 } { print }
     /^Pdl3=7/ { print "Pdl4=3" }' "$work/qw.txt" > "$work/mono.txt" || exit 1
grep -q '^Pdl4=3' "$work/mono.txt" && grep -q '^ColorPrinter=0' "$work/mono.txt" ||
  { echo "FAIL: the model copy was not changed"; exit 1; }
utf16 "$work/mono.txt" "$work/mono/qw7655c.mds" || exit 1

sheet() {  # models name script
  printf '%s' "$3" > "$work/$2.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --models "$1" --document --user-default \
    --script "$work/$2.txt" --snapshot "$work/$2" 2>&1
}

# ---- fonts, on the colour printer in PCL XL, in the first store ($work/root) ----
sheet_install --models "$work/models"
"$jwpdctl" "$printer" set 3300 0 set 42 1 save >/dev/null || { echo "FAIL: jwpdctl could not choose PCL XL"; fail=1; }
has "$("$jwpdctl" "$printer" get 42)" "JWPD_ID_IMAGE_FONT: 1 1 " "the stored TrueType choice before"
out=$(sheet "$work/models" cancel "page 5
click 3017
expect 1042 checked true
click 1043
click 2
click 1
")
has "$out" "result OK" "the run cancelling Font Settings"
has "$("$jwpdctl" "$printer" get 42)" "JWPD_ID_IMAGE_FONT: 1 1 " "the TrueType choice after Cancel"
out=$(sheet "$work/models" fonts "page 5
click 3017
expect 1041 enabled true
click 1041
click 1
click 1
")
has "$out" "result OK" "the run choosing outlines"
has "$out" "dmTTOption 2" "the DEVMODE given back"
has "$("$jwpdctl" "$printer" get 42)" "JWPD_ID_IMAGE_FONT: 1 2 " "the stored TrueType choice"

# ---- halftone screens, on the monochrome VPDL copy ----
export QV_ROOT="$work/root-mono"
mkdir -p "$QV_ROOT"
"$qvprint" --install --models "$work/mono" >/dev/null || { echo "FAIL: qvprint --install of the copy"; exit 1; }
"$jwpdctl" "$printer" set 3300 3 save >/dev/null || { echo "FAIL: jwpdctl could not choose VPDL"; fail=1; }
has "$("$jwpdctl" "$printer" get 45)" "JWPD_ID_HALFTONE_USE_DEFAULT: 1 1 " "the stored screens before"
out=$(sheet "$work/mono" halftone "page 5
click 3018
click 1016
expect 1012 checked true
expect 1028 enabled false
click 1012
expect 1028 enabled true
click 1028
key End
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
type 45.5
click 1
click 1
click 1
")
has "$out" "result OK" "the run setting the halftone screens"
has "$("$jwpdctl" "$printer" get 45)" "JWPD_ID_HALFTONE_USE_DEFAULT: 1 0 " "the stored default screens"
# 45.5 as a 32-bit float is 0x42360000 (1110835200).
has "$("$jwpdctl" "$printer" get 46)" " 1110835200 " "the stored black angle"

sheet_pngcheck "$work"/cancel/*.png "$work"/fonts/*.png "$work"/halftone/*.png
exit $fail
