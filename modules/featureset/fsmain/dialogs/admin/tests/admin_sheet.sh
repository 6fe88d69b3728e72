#!/bin/sh
# The Administrator Settings dialog from the Device Settings tab's Administrator button of two
# demo printers, one with user login and management codes, one without login or accounting:
# turning "Send Application name" over and pressing OK in the dialog and in the sheet stores
# the new choice, which the settings API then reads. The first model has four tabs, the second
# two. Every snapshot is a valid PNG.
# usage: admin_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
models=$(dirname "$0")/../../../../../../data/models
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR" "$work/models"
cp "$@" "$QV_DRIVER_DIR/" || exit 1
cp "$models"/* "$work/models/" || exit 1
# RX2065 without its management codes: no accounting and no login.
iconv -f UTF-16 -t UTF-8 "$models/rx2065.mds" | sed 's/^ManageCodeSupport=1/ManageCodeSupport=0/' > "$work/rx.txt" || exit 1
grep -q '^ManageCodeSupport=0' "$work/rx.txt" || { echo "FAIL: the model copy was not changed"; exit 1; }
(printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$work/rx.txt") > "$work/models/rx2065.mds"
"$qvprint" --install --models "$work/models" >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }
fail=0

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}
sheet() {  # printer name script
  printf '%s' "$3" > "$work/$2.txt"
  timeout 60 "$qvsheet" --headless --printer "$1" --models "$work/models" --device --script "$work/$2.txt" \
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
case "$out" in *"qvsheet:"*) echo "FAIL: the walk over four tabs: $out"; fail=1 ;; esac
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

if command -v pngcheck >/dev/null 2>&1; then
  pngcheck -q "$work"/QW7655CMFP/*.png "$work"/RX2065/*.png || { echo "FAIL: pngcheck refused a snapshot"; fail=1; }
fi
exit $fail
