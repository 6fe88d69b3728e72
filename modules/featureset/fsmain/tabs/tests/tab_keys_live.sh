#!/bin/sh
# The demo printer's printing preferences live on an X11 display (Xvfb): after xdotool clicks
# the tab TAB, Escape closes the sheet with Cancel and, in a second sheet, Enter closes it with
# OK, whichever of the page's controls took the focus. Skipped (exit 77) without Xvfb, xdotool,
# xwd or ImageMagick.
# usage: tab_keys_live.sh TAB QVPRINT QVSHEET DRIVER_DIR
set -u
tab=$1 qvprint=$2 qvsheet=$3
. "$(dirname "$0")/../../../../../testing/scripts/x11_live.sh"
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
x11_require_tools
x11_driver_start "$4" "$qvprint"
x11_start

for key in Escape Return; do
  [ $key = Escape ] && want=Cancel || want=OK
  rm -f "$work/out.txt"
  "$qvsheet" --printer "$printer" --document --print-geometry >"$work/out.txt" 2>&1 &
  qv=$!
  x11_wait_window "$work/out.txt"
  # The centre of the tab as the geometry lines place it ("tab ID INDEX X Y WIDTH HEIGHT TEXT").
  at=$(awk -v t="$tab" '$1 == "tab" { n = $8; for (i = 9; i <= NF; ++i) n = n " " $i; if (n == t) { print int($4 + $6 / 2), int($5 + $7 / 2); exit } }' "$work/out.txt")
  [ -n "$at" ] || { echo "FAIL: no tab $tab: $(cat "$work/out.txt")"; exit 1; }
  # The X server keeps the order of the click and the key, and so does the sheet.
  xdotool mousemove $at click 1 key "$key"
  x11_wait_exit "$key after a click on the $tab tab did not close the sheet"
  [ $x11_rc -eq 0 ] || { echo "FAIL: $tab: exit $x11_rc: $(cat "$work/out.txt")"; fail=1; }
  grep -q "^result $want$" "$work/out.txt" ||
    { echo "FAIL: $key after a click on the $tab tab did not give $want: $(cat "$work/out.txt")"; fail=1; }
done
exit $fail
