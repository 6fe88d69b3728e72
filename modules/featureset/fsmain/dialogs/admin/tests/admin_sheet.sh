#!/bin/sh
# The Administrator Settings dialog from the Device Settings tab's Administrator button of two
# demo printers, one with user login and management codes, one without login or accounting:
# turning "Send Application name" over and pressing OK in the dialog and in the sheet stores
# the new choice, which the settings API then reads. The first model has four tabs, the second
# two, and each page shows its controls. Every snapshot is a valid PNG.
# usage: admin_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/admin_sheet_lib.sh"
sheet_start "$@"
# RX2065 without its management codes: no accounting and no login.
sheet_store root rx2065.mds 's/^ManageCodeSupport=1/ManageCodeSupport=0/' '^ManageCodeSupport=0'

sheet() {  # printer name script
  printf '%s' "$3" > "$work/$2.txt"
  timeout 60 "$qvsheet" --headless --printer "$1" --models "$sheet_models" --device --script "$work/$2.txt" \
    --snapshot "$work/$2" 2>&1
}

for printer in "QW 7655C MFP" RX2065; do
  name=$(echo "$printer" | tr -cd 'A-Za-z0-9')
  before=$("$jwpdctl" "$printer" get 3113)
  out=$(sheet "$printer" "$name" 'click 1417
wait "Administrator Settings"
expect 1920 enabled true
click 1515
click 1
click 1
')
  has "$out" "result OK" "the run on $printer"
  after=$("$jwpdctl" "$printer" get 3113)
  [ "$before" != "$after" ] || { echo "FAIL: $printer: send application name unchanged: $before"; fail=1; }
done

# The arrow keys walk the tabs: four on QW 7655C MFP, the account page last; two on RX2065,
# where no account or login page is ever made. A page shown takes the keyboard: Shift+Tab from
# the Lock Settings page and Tab from the User Login page go back to the tabs. A click needs the
# page shown, so each page's first box is clicked twice.
out=$(sheet "QW 7655C MFP" tabs4 'click 1417
wait "Administrator Settings"
key Right
expect 5136 enabled false
key Shift+Tab
key Right
expect 1900 enabled true
click 1900
click 1900
key Tab
key Right
expect 1338 enabled true
click 1338
click 1338
click 2
click 2
')
has "$out" "result Cancel" "the walk over four tabs"
passed "$out" "the walk over four tabs"
out=$(sheet RX2065 tabs2 'click 1417
wait "Administrator Settings"
key Right
expect 5136 enabled false
key Shift+Tab
key Right
key Shift+Tab
key Right
expect 1338 enabled true
')
has "$out" "no control 1338" "the walk over two tabs"

# Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and Ctrl+PageUp the one before,
# round, as in the sheet; the page shown is the one drawn.
out=$(sheet "QW 7655C MFP" ctrltabs 'click 1417
wait "Administrator Settings"
expect 5107 drawn true
key Ctrl+Tab
expect 5129 drawn true
key Ctrl+PageDown
expect 1910 drawn true
key Ctrl+Tab
expect 1338 drawn true
key Ctrl+Tab
expect 5107 drawn true
key Ctrl+Shift+Tab
expect 1338 drawn true
key Ctrl+PageUp
expect 1910 drawn true
click 2
click 2
')
has "$out" "result Cancel" "the walk with the control keys"
passed "$out" "the walk with the control keys"

# Each page shows its controls: the tab strip, drawn after the page it holds, leaves it alone.
out=$(sheet "QW 7655C MFP" drawn4 'click 1417
expect 1015 count 4
expect 5107 drawn true
select 1015 "Lock Settings"
expect 5129 drawn true
select 1015 "User Login"
expect 1910 drawn true
select 1015 "Job Accounting"
expect 1338 drawn true
')
passed "$out" "the pages of QW 7655C MFP"
out=$(sheet RX2065 drawn2 'click 1417
expect 1015 count 2
expect 1920 drawn true
select 1015 1
expect 5130 drawn true
')
passed "$out" "the pages of RX2065"

sheet_pngcheck "$work"/QW7655CMFP/*.png "$work"/RX2065/*.png
exit $fail
