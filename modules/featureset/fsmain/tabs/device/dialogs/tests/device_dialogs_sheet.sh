#!/bin/sh
# The Device Settings dialogs from the demo printer's properties, each closed with OK and then
# the sheet with OK: Compatibility numbers the second source 261 (the model's own numbers run
# 7, 4, 257 ... 260) and shows it again on reopening; User picks French; PDL picks PCL 5c; the
# form-to-tray assignment (which the page does not offer, opened on its own) gives tray 1 the
# first size. The settings API and the store read the results back; every snapshot is a valid
# PNG.
# usage: device_dialogs_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/../../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_caption="$printer Properties"
sheet_install

sheet() {  # name script [qvsheet arguments]
  name=$1
  printf '%s' "$2" > "$work/$name.txt"
  shift 2
  [ $# -gt 0 ] || set -- --device
  timeout 60 "$qvsheet" --headless --printer "$printer" "$@" --script "$work/$name.txt" \
    --snapshot "$work/shots/$name" 2>&1
}
stored() {  # printer-data value name: its bytes in hexadecimal
  sqlite3 "$QV_ROOT/store.db" "select hex(data) from reg_value where name = '$1';" 2>&1
}

out=$(sheet compatibility "click 1340
wait \"Compatibility Settings\"
select 1192 1
click 1508
key End
key Backspace
key Backspace
key Backspace
type 261
click 1016
click 1
wait \"$sheet_caption\"
click 1
")
has "$out" "result OK" "the run numbering the second source"
# Pairs of 16-bit numbers, two a field: (0, 7) (1, 261) (2, 257) (3, 258) (4, 259) (5, 260).
has "$("$jwpdctl" "$printer" get 3404 30 /8)" ": 1 6 458752 17104897 16842754 16908291 16973828 17039365" \
  "the stored bin numbers"
out=$(sheet reopened "click 1340
wait \"Compatibility Settings\"
select 1192 1
expect 1508 text 261
click 2
wait \"$sheet_caption\"
click 2
")
has "$out" "result Cancel" "the run reopening the dialog"

out=$(sheet user "click 1339
wait \"User Settings\"
select 1337 French
click 1
wait \"$sheet_caption\"
click 1
")
has "$out" "result OK" "the run choosing French"
has "$("$jwpdctl" "$printer" get 3203)" "JWPD_ID_LANGUAGE: 1 1036 " "the stored language"
has "$(stored UserLangID)" "0C040000" "UserLangID"
has "$(stored IsUserSetChange)" "01000000" "IsUserSetChange"

# The printer speaks French from here on: the dialog's caption is the French table's.
out=$(sheet pdl "click 1341
wait \"Paramètres PDL\"
select 1046 \"PCL 5c\"
click 1
wait \"$sheet_caption\"
click 1
")
has "$out" "result OK" "the run choosing PCL 5c"
has "$("$jwpdctl" "$printer" get 3300)" "JWPD_ID_PDL: 1 1 " "the stored output language"

# The first tray of the tree is the bypass tray: two steps down is tray 1 (source 2).
out=$(sheet formtotray "click 1503
key Down
key Down
select 1192 1
click 1
" --dialog formtotray)
has "$out" "result OK" "the run assigning a form"
has "$(stored JwFormToTray)" "0100000002000100030000000400000005000000" "JwFormToTray, one entry a tray"
# A script that fails after a change closes the dialog as cancelled: nothing is saved.
out=$(sheet formtotray-failing "click 1503
key Down
key Down
key Down
select 1192 1
click 4242
" --dialog formtotray)
has "$out" "result Cancel" "the run whose script failed"
has "$out" "4242" "the failing step named"
has "$(stored JwFormToTray)" "0100000002000100030000000400000005000000" "JwFormToTray after the failed run"

sheet_pngcheck "$work"/shots/*/*.png
exit $fail
