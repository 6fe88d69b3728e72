#!/bin/sh
# The PCL XL settings dialog live on an X11 display (Xvfb): xdotool clicks "Skip printing blank
# pages" and OK, and the settings API reads the setting back on; the window as X11 shows it
# after the click equals the snapshot a scripted run takes of the same state. Skipped (exit 77)
# without Xvfb, xdotool, xwd or ImageMagick.
# usage: pdl_dialogs_live.sh QVPRINT QVSHEET JWPDCTL DRIVER_DIR
set -u
qvprint=$1 qvsheet=$2 jwpdctl=$3
. "$(dirname "$0")/../../../../testing/scripts/x11_live.sh"
. "$(dirname "$0")/../../../../testing/scripts/sheet_lib.sh"
x11_require_tools
x11_driver_start "$4" "$qvprint"
# Skip blank pages off first, so that the click turns it on.
"$jwpdctl" "$printer" set 3302 0 12 0 0 0 save >"$work/set.txt" 2>&1 || { echo "FAIL: $(cat "$work/set.txt")"; exit 1; }

# The same state drawn headless: the dialog after the click.
cp -r "$work/root" "$work/reference-root"
printf 'click 1001\npress Cancel\n' >"$work/reference.txt"
QV_ROOT="$work/reference-root" timeout 60 "$qvsheet" --headless --printer "$printer" --dialog pdl \
  --script "$work/reference.txt" --snapshot "$work/reference" >"$work/reference-out.txt" 2>&1 ||
  { echo "FAIL: the scripted run: $(cat "$work/reference-out.txt")"; exit 1; }

x11_start
"$qvsheet" --printer "$printer" --dialog pdl --print-geometry >"$work/out.txt" 2>&1 &
qv=$!
x11_wait_window "$work/out.txt"
x11_click "$work/out.txt" 1001
sleep 0.5
# The pointer leaves the dialog before the picture, as it is not in the scripted one.
xdotool mousemove 1000 760
sleep 0.3
ae=$(x11_differing_pixels "$work/reference/step-01.png")
[ "$ae" = "0" ] || { echo "FAIL: X11 shows $ae pixels unlike the snapshot of the same state"; fail=1; }
x11_click "$work/out.txt" 1
x11_wait_exit "OK did not close the dialog"
[ $x11_rc -eq 0 ] || { echo "FAIL: exit $x11_rc: $(cat "$work/out.txt")"; fail=1; }
grep -q "^result OK$" "$work/out.txt" || { echo "FAIL: not ended with OK: $(cat "$work/out.txt")"; fail=1; }
got=$("$jwpdctl" "$printer" get 3302 0 12 /5 2>&1)
case "$got" in
  *"JWPD_ID_PDL_OPTIONS: 1 0 12 1 "*) ;;
  *) echo "FAIL: the click did not reach the settings: $got"; fail=1 ;;
esac
exit $fail
