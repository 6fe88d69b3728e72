#!/bin/sh
# qvsheet on an X11 display (Xvfb): the window as X11 shows it equals its snapshot; the mouse
# works as on the desktop: a press on the duplex box or on Cancel released off it clicks
# nothing, a double click in the form name's edit selects the word under it (typing replaces
# it); then xdotool clicks the duplex box and OK, and the printed DEVMODE has the changes.
# Skipped (exit 77) without Xvfb, xdotool, xwd or ImageMagick.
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
# The point at X and Y hundredths across control ID: at OUT ID X Y.
at() {
  awk -v id="$2" -v fx="$3" -v fy="$4" '$1 == "control" && $2 == id { print int($4 + $6 * fx / 100), int($5 + $7 * fy / 100); exit }' "$1"
}
away=$(at "$work/out.txt" 1102 50 300)
# Pressed, then released off the control: no click.
for id in 1101 2; do
  xdotool mousemove $(at "$work/out.txt" $id 50 50) mousedown 1 mousemove $away mouseup 1
  sleep 0.3
done
kill -0 "$qv" 2>/dev/null || { echo "FAIL: a press on Cancel released off it closed the sheet: $(cat "$work/out.txt")"; exit 1; }
# "two words": a double click on the second word selects it, and x takes its place.
xdotool mousemove $(at "$work/out.txt" 1102 80 50) click --repeat 2 --delay 80 1 type x
sleep 0.3
x11_click "$work/out.txt" 1101
sleep 0.5
x11_click "$work/out.txt" 1
x11_wait_exit "OK did not close the sheet"
[ $x11_rc -eq 0 ] || { echo "FAIL: exit $x11_rc: $(cat "$work/out.txt")"; fail=1; }
grep -q "^dmDuplex 2$" "$work/out.txt" || { echo "FAIL: the clicks did not reach the DEVMODE as clicks: $(cat "$work/out.txt")"; fail=1; }
grep -q '^dmFormName "two x"$' "$work/out.txt" || { echo "FAIL: the double click did not select the word: $(grep dmFormName "$work/out.txt")"; fail=1; }
exit $fail
