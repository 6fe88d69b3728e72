#!/bin/sh
# qvsheet on an X11 display (Xvfb): the window as X11 shows it equals its snapshot; xdotool
# clicks the duplex box and OK, and the printed DEVMODE has the change. Skipped (exit 77)
# without Xvfb, xdotool, xwd or ImageMagick.
# usage: sheet_live.sh QVSHEET LIBRARY
set -u
qvsheet=$1 lib=$2
for tool in Xvfb xdotool xwd convert compare; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
display=":$(( ($$ % 500) + 100 ))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
qv=
cleanup() {
  [ -n "$qv" ] && kill "$qv" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"
i=0
until xdpyinfo >/dev/null 2>&1 || xwininfo -root >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 100 ] && { echo "SKIP: Xvfb did not start"; exit 77; }
  sleep 0.1
done
fail=0
"$qvsheet" --printer "QW 7655C MFP" --document --ui "$lib" --print-geometry --snapshot "$work/shots" >"$work/out.txt" 2>&1 &
qv=$!
i=0
until grep -q "^control 1 " "$work/out.txt" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: no window came up: $(cat "$work/out.txt")"; exit 1; }
  sleep 0.1
done
id=$(sed -n 's/^window \(0x[0-9A-Fa-f]*\) .*/\1/p' "$work/out.txt" | head -1)
[ "$id" != "0x0" ] || { echo "FAIL: the window has no X11 window"; exit 1; }
centre() { awk -v id="$1" '$1 == "control" && $2 == id { print int($4 + $6 / 2), int($5 + $7 / 2); exit }' "$work/out.txt"; }
# The window as shown equals its first snapshot.
xwd -silent -id "$id" -out "$work/shown.xwd" || fail=1
convert "$work/shown.xwd" "$work/shown.png" || fail=1
ae=$(compare -metric AE "$work/shown.png" "$work/shots/step-00.png" null: 2>&1)
[ "$ae" = "0" ] || { echo "FAIL: X11 shows $ae pixels unlike the snapshot"; fail=1; }
set -- $(centre 1101)
xdotool mousemove "$1" "$2" click 1
sleep 0.5
set -- $(centre 1)
xdotool mousemove "$1" "$2" click 1
i=0
while kill -0 "$qv" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: OK did not close the sheet"; exit 1; }
  sleep 0.1
done
wait "$qv"
rc=$?
qv=
[ $rc -eq 0 ] || { echo "FAIL: exit $rc: $(cat "$work/out.txt")"; fail=1; }
grep -q "^dmDuplex 2$" "$work/out.txt" || { echo "FAIL: the click did not reach the DEVMODE: $(cat "$work/out.txt")"; fail=1; }
exit $fail
