#!/bin/sh
# qvsheet on an X11 display (Xvfb): the window as X11 shows it equals its snapshot; xdotool
# clicks the duplex box and OK, and the printed DEVMODE has the change. Skipped (exit 77)
# without Xvfb, xdotool, xwd or ImageMagick.
# usage: sheet_live.sh QVSHEET LIBRARY
set -u
qvsheet=$1 lib=$2
. "$(dirname "$0")/../../testing/scripts/x11_live.sh"
. "$(dirname "$0")/../../testing/scripts/sheet_lib.sh"
x11_require_tools
sheet_start
qv=
trap x11_cleanup EXIT
x11_start
"$qvsheet" --printer "$printer" --document --ui "$lib" --print-geometry --snapshot "$work/shots" >"$work/out.txt" 2>&1 &
qv=$!
x11_wait_window "$work/out.txt"
# The window as shown equals its first snapshot.
ae=$(x11_differing_pixels "$work/shots/step-00.png")
[ "$ae" = "0" ] || { echo "FAIL: X11 shows $ae pixels unlike the snapshot"; fail=1; }
x11_click "$work/out.txt" 1101
sleep 0.5
x11_click "$work/out.txt" 1
x11_wait_exit "OK did not close the sheet"
[ $x11_rc -eq 0 ] || { echo "FAIL: exit $x11_rc: $(cat "$work/out.txt")"; fail=1; }
grep -q "^dmDuplex 2$" "$work/out.txt" || { echo "FAIL: the click did not reach the DEVMODE: $(cat "$work/out.txt")"; fail=1; }
exit $fail
