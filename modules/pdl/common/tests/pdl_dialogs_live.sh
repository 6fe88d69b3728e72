#!/bin/sh
# The PCL XL settings dialog live on an X11 display (Xvfb): xdotool clicks "Skip printing blank
# pages" and OK, and the settings API reads the setting back on; the window as X11 shows it
# after the click equals the snapshot a scripted run takes of the same state. Skipped (exit 77)
# without Xvfb, xdotool, xwd or ImageMagick.
# usage: pdl_dialogs_live.sh QVPRINT QVSHEET JWPDCTL DRIVER_DIR
set -u
qvprint=$1 qvsheet=$2 jwpdctl=$3
for tool in Xvfb xdotool xwd convert compare; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
export QV_ROOT="$work/root" QV_DRIVER_DIR="$4" ASAN_OPTIONS=detect_leaks=0
printer="QW 7655C MFP"
display=":$(( ($$ % 500) + 600 ))"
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
fail=0
"$qvprint" --install >"$work/install.txt" 2>&1 || { echo "FAIL: qvprint --install: $(cat "$work/install.txt")"; exit 1; }
# Skip blank pages off first, so that the click turns it on.
"$jwpdctl" "$printer" set 3302 0 12 0 0 0 save >"$work/set.txt" 2>&1 || { echo "FAIL: $(cat "$work/set.txt")"; exit 1; }

# The same state drawn headless: the dialog after the click.
cp -r "$work/root" "$work/reference-root"
printf 'click 1001\npress Cancel\n' >"$work/reference.txt"
QV_ROOT="$work/reference-root" timeout 60 "$qvsheet" --headless --printer "$printer" --dialog pdl \
  --script "$work/reference.txt" --snapshot "$work/reference" >"$work/reference-out.txt" 2>&1 ||
  { echo "FAIL: the scripted run: $(cat "$work/reference-out.txt")"; exit 1; }

export DISPLAY="$display"
i=0
until xdpyinfo >/dev/null 2>&1 || xwininfo -root >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 100 ] && { echo "SKIP: Xvfb did not start"; exit 77; }
  sleep 0.1
done
"$qvsheet" --printer "$printer" --dialog pdl --print-geometry >"$work/out.txt" 2>&1 &
qv=$!
i=0
until grep -q "^control 1 " "$work/out.txt" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: no window came up: $(cat "$work/out.txt")"; exit 1; }
  sleep 0.1
done
id=$(sed -n 's/^window \(0x[0-9A-Fa-f]*\) .*/\1/p' "$work/out.txt" | head -1)
[ "$id" != "0x0" ] || { echo "FAIL: the window has no X11 window"; exit 1; }
centre() { awk -v id="$1" '$1 == "control" && $2 == id { print int($4 + $6 / 2), int($5 + $7 / 2); exit }' "$work/out.txt"; }
set -- $(centre 1001)
xdotool mousemove "$1" "$2" click 1
sleep 0.5
# The pointer leaves the dialog before the picture, as it is not in the scripted one.
xdotool mousemove 1000 760
sleep 0.3
xwd -silent -id "$id" -out "$work/shown.xwd" || fail=1
convert "$work/shown.xwd" "$work/shown.png" || fail=1
ae=$(compare -metric AE "$work/shown.png" "$work/reference/step-01.png" null: 2>&1)
[ "$ae" = "0" ] || { echo "FAIL: X11 shows $ae pixels unlike the snapshot of the same state"; fail=1; }
set -- $(centre 1)
xdotool mousemove "$1" "$2" click 1
i=0
while kill -0 "$qv" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: OK did not close the dialog"; exit 1; }
  sleep 0.1
done
wait "$qv"
rc=$?
qv=
[ $rc -eq 0 ] || { echo "FAIL: exit $rc: $(cat "$work/out.txt")"; fail=1; }
grep -q "^result OK$" "$work/out.txt" || { echo "FAIL: not ended with OK: $(cat "$work/out.txt")"; fail=1; }
got=$("$jwpdctl" "$printer" get 3302 0 12 /5 2>&1)
case "$got" in
  *"JWPD_ID_PDL_OPTIONS: 1 0 12 1 "*) ;;
  *) echo "FAIL: the click did not reach the settings: $got"; fail=1 ;;
esac
exit $fail
