#!/bin/sh
# The Font Substitution dialog (Imaging, Fonts..., Substitute with device fonts, Fonts...) of the
# demo printer lists the printer's device fonts, those of its model's font file; a substitution
# chosen there and kept with OK prints with that device font, in PCL XL (selected by its name)
# and in PCL5c (by its typeface number), where the face's other runs download their own font.
# Every snapshot is a valid PNG.
# usage: font_table_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
fonts=$(dirname "$1")/QWPCLFNT.QFM
[ -f "$fonts" ] || { echo "FAIL: no device-font file beside the driver libraries ($fonts)"; exit 1; }
. "$(dirname "$0")/../../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
cp "$fonts" "$QV_DRIVER_DIR/" || exit 1
sheet_install --models "$models" --module QWXL31RT.DLL --module QW5C31RT.DLL

# The device-font list: None and the four families of the file's five fonts (Courier Bold is
# Courier again), sorted; Liberation Sans set to Courier, then OK in all three windows.
printf '%s' "page 5
click 3017
click 1043
expect 3015 enabled true
click 3015
wait \"Font Substitution\"
expect 1192 count 5
select 1555 Liberation Sans: <None>
select 1192 Courier
click 1
click 1
click 1
" > "$work/table.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --user-default \
  --script "$work/table.txt" --snapshot "$work/table" 2>&1)
passed "$out" "the run choosing Courier for Liberation Sans"
has "$out" "result OK" "the run choosing Courier for Liberation Sans"
has "$out" "dmTTOption 3" "the DEVMODE given back"

printf '%s\n' 'page letter portrait' 'font "Liberation Sans" 100 400 #000000' 'text 300 600 "Hello"' \
  'font "DejaVu Serif" 100 400 #000000' 'text 300 900 "World"' > "$work/doc.qvd"
for lang in pclxl pcl5c; do
  "$qvprint" --pdl "$lang" -o "$work/$lang.prn" "$work/doc.qvd" >/dev/null 2>&1 ||
    { echo "FAIL: printing $lang"; fail=1; continue; }
  case $lang in
    pclxl) grep -aq 'Courier' "$work/$lang.prn" || { echo "FAIL: PCL XL selects no Courier"; fail=1; } ;;
    pcl5c) grep -aq "$(printf '\033(s4099T')" "$work/$lang.prn" || { echo "FAIL: PCL5c selects no Courier"; fail=1; } ;;
  esac
done

sheet_pngcheck "$work"/table/*.png
exit $fail
