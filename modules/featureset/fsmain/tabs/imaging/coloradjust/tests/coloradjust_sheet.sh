#!/bin/sh
# The colour adjustment dialogs in the printing preferences of the demo colour printer, whose
# colour user interface (ColorUIType 4) offers the custom colour adjustments in the Imaging tab.
# A first run chooses Black & White, opens the grayscale Adjustment dialog from the Adjustment
# list, types 150 as brightness (the field holds it at 100) and presses OK twice: the settings API
# reads 100 back from the stored defaults. A second run chooses Custom 1, opens its settings,
# sets the master hue to 90 and presses OK twice: the selected entry is 1 and the saved list in
# the printer data holds the hue. A third run changes the hue again and cancels the dialog:
# nothing stored changes, and a last run opens the dialog again and finds the hue of the second
# run, read back from the printer's stored list. Every snapshot is a valid PNG.
# usage: coloradjust_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
. "$(dirname "$0")/../../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models"

sheet() {  # name script
  printf '%s' "$2" > "$work/$1.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --user-default \
    --script "$work/$1.txt" --snapshot "$work/$1" 2>&1
}
out=$(sheet gray "page 5
select 1128 \"Black & White\"
select 1077 Custom...
click 1102
key end
key backspace
type 150
expect 1102 text 100
click 1
click 1
")
has "$out" "result OK" "the run in the Adjustment dialog"
has "$("$jwpdctl" "$printer" get 41)" "JWPD_ID_GRAYSCALE: 1 100 0 " "the stored brightness and contrast"

out=$(sheet hue "page 5
select 1128 \"Color (CMYK)\"
select 1077 \"Custom 1\"
select 1077 Edit...
click 1658
key end
key backspace
type 90
expect 1658 text 90
click 1
click 1
")
has "$out" "result OK" "the run in the colour adjustment dialog"
adj=$("$jwpdctl" "$printer" get 52)
has "$adj" "JWPD_ID_COLOR_ADJ: 1 1 " "the selected custom adjustment"

out=$(sheet cancel "page 5
select 1077 Edit...
click 1658
key end
key backspace
type 45
click 2
click 1
")
has "$out" "result OK" "the run cancelling the colour adjustment dialog"
has "$("$jwpdctl" "$printer" get 52)" "JWPD_ID_COLOR_ADJ: 1 1 " "the selection after Cancel"
has "$("$jwpdctl" "$printer" get 41)" "JWPD_ID_GRAYSCALE: 1 100 0 " "the grayscale values after Cancel"

out=$(sheet check "page 5
select 1077 Edit...
expect 1658 text 90
expect 1690 text \"Custom 1\"
click 2
click 2
")
has "$out" "result Cancel" "the run reading the stored hue back"

sheet_pngcheck "$work"/gray/*.png "$work"/hue/*.png "$work"/cancel/*.png "$work"/check/*.png
exit $fail
