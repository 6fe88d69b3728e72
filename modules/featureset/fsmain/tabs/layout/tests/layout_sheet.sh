#!/bin/sh
# The Layout tab and its dialogs in the printing preferences of the demo printer, each run ended
# with OK and its result read back through the settings API:
# four pages per sheet with an order; a 3 x 3 poster with a 30.4 mm overlap set in Poster
# Settings; a 10.0 mm left gutter (stored as 0.19685 in); and the Basic tab's Page Sizes button
# opening the custom page sizes dialog, where New and OK store one 48-byte record in the
# printer data. Every snapshot is a valid PNG.
# usage: layout_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"

fresh() {  # a newly installed printer; with an argument, its units (2 millimetres)
  rm -rf "$QV_ROOT"
  mkdir -p "$QV_ROOT"
  sheet_install
  if [ $# -gt 0 ]; then "$jwpdctl" "$printer" set 3202 "$1" save >/dev/null || { echo "FAIL: units"; fail=1; }; fi
}
run() {  # name script-text [qvsheet options]
  name=$1 text=$2
  shift 2
  printf "$text" > "$work/$name.txt"
  out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/$name.txt" \
    --snapshot "$work/$name" "$@" 2>&1)
  has "$out" "result OK" "the $name run"
}
clear4='key End\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n'

# In millimetres: the gutter first (a poster takes the gutters away), then the poster.
fresh 2
run gutter "page 3\nclick 1693\nwait \"Gutter\"\nclick 1876\n${clear4}type 10.0\nexpect 1876 text 10.0\nclick 1\nclick 1\n" \
  --set IsUserSetChange=1
# 0.19685 in as a 32-bit float.
has "$("$jwpdctl" "$printer" get 24)" "JWPD_ID_GUTTER: 1 1045009190 " "the stored gutter"
run poster "page 3\nclick 21507\nselect 1954 1\nclick 1339\nwait \"Poster Settings\"\nclick 1825\nclick 1508\n${clear4}type 30.4\nexpect 1508 text 30.4\nclick 1\nclick 1\n" \
  --set IsUserSetChange=1
has "$("$jwpdctl" "$printer" get 25 /5)" "JWPD_ID_POSTER: 1 196611 0 0 1196" "the stored poster"

# In inches: four pages per sheet (the second entry), then the Basic tab's Page Sizes.
fresh
run nup 'page 3\nclick 1338\nselect 1128 1\nselect 11337 2\nexpect 1338 checked 1\nclick 1\n'
has "$("$jwpdctl" "$printer" get 20)" "JWPD_ID_NUP: 1 4 0 5" "the stored pages per sheet and order"
run sizes 'page 2\nselect 1923 2\nclick 1339\nwait "Page Sizes"\nclick 1016\nexpect 1508 text Custom_01\nclick 1\nclick 1\n'
has "$out" "dmPaperSize 296" "the DEVMODE given back"
if command -v sqlite3 >/dev/null 2>&1; then
  stored=$(sqlite3 "$QV_ROOT/store.db" \
    "select name, length(data), hex(substr(data, 1, 9)) from reg_value where name like 'JwCPS%' order by name;")
  has "$stored" "JwCPSCount|4|01000000" "the stored count"
  has "$stored" "JwCPSData|48|437573746F6D5F3031" "the stored record"
else
  echo "SKIP: sqlite3 is not installed; the stored custom sizes are not read back"
fi

sheet_pngcheck "$work"/*/*.png
exit $fail
