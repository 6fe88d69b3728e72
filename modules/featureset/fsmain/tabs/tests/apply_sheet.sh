#!/bin/sh
# Apply in the demo printer's sheets: off while nothing has changed, on after a change on each
# tab (a setting of the tab, or a module's page opened from the Advanced tab and left with OK),
# and off again once pressed; a module's page left without a change leaves it off. The printing
# preferences go through every tab in one run, the printer properties through Device Settings
# (an option, then the memory) and the Render page's screening method.
# usage: apply_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models" --module QWSW31RT.DLL --pdl pclxl
# The finisher (option 2) and the hard disk (option 5), so that the Finishing tab has a choice.
"$jwpdctl" "$printer" set 3005 36 save >/dev/null || { echo "FAIL: jwpdctl could not install the finisher"; exit 1; }

# Script lines: a tab's change CHANGE... enables Apply, which Apply turns off again.
change() {  # page script-line...
  printf 'page %s\nexpect 12321 enabled false\n' "$1"
  shift
  printf '%s\n' "$@" 'expect 12321 enabled true' 'press 12321' 'expect 12321 enabled false'
}
{
  printf 'wait "QW 7655C MFP Properties"\n'
  change 1 'click 1944'                                       # Quick Print: the orientation picture
  change 2 'select 1923 2'                                    # Basic: the source
  change 3 'click 1338'                                       # Layout: pages per sheet
  change 4 'click 1258'                                       # Finishing: staple
  change 5 'click 1523'                                       # Imaging: text in black
  change 6 'click 1255'                                       # Publishing: cover
  change 7 'click 1476'                                       # Job
  change 8 'click 5057' 'sleep 10' 'select 1006 "Copy"' 'press 1' # Advanced: the watermark page
  change 8 'click 5060' 'select 2524 "Confidential 1"' 'press 1'   # the security watermark page
  # The prologue and epilogue page with nothing in its list has nothing to change.
  printf '%s\n' 'click 5051' 'sleep 10' 'press 1' 'expect 12321 enabled false' 'press Cancel'
} > "$work/document.txt"
out=$(timeout 120 "$qvsheet" --headless --printer "$printer" --models "$models" --document --script "$work/document.txt" 2>&1)
ran "$out" "the printing preferences"
has "$out" "result Cancel" "the printing preferences"

{
  printf 'wait "QW 7655C MFP Properties"\n'
  change 1 'toggle 1214 0'
  # The memory typed in: 2048 MB where the model's first size (512 MB) was.
  printf '%s\n' 'click 1335' 'key End' 'key Backspace' 'key Backspace' 'key Backspace' 'key Backspace' 'type 2048' \
    'key Tab' 'expect 1335 text "2048"' 'expect 12321 enabled true' 'press 12321'
  change 2 'click 1003'
  printf 'press Cancel\n'
} > "$work/device.txt"
out=$(timeout 120 "$qvsheet" --headless --printer "$printer" --models "$models" --device --set Debug=1 \
  --script "$work/device.txt" 2>&1)
ran "$out" "the printer properties"
has "$out" "result Cancel" "the printer properties"
exit $fail
