#!/bin/sh
# qvsheet over the demo printer with this library as its configuration file: the printing
# preferences show the main collection's tabs in tab-option order, the buttons beside OK and
# Cancel, and give back a DEVMODE on OK; from the printers folder (explorer.exe) Apply is hidden
# and Cancel and OK move into its place; the device sheet shows Render, with the render module's
# halftoning page, when "Debug" is 1. Every
# snapshot is a valid PNG.
# usage: sheet_run.sh QVSHEET DRIVER_LIBRARY...
set -u
qvsheet=$1
shift
. "$(dirname "$0")/../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
tabs="pages Quick Print, Basic, Layout, Finishing, Imaging, Publishing, Job, Advanced"

# The x of control ID in --print-geometry output.
xof() {
  printf '%s\n' "$1" | awk -v id="$2" '$1 == "control" && $2 == id { print $4; exit }'
}

cat > "$work/prefs.txt" <<'SCRIPT'
wait "QW 7655C MFP Properties"
# Apply waits for a change; the Profile button carries its text with the ellipsis.
expect 12321 enabled false
expect 30001 text Profiles...
expect 30001 enabled true
page 1
page 8
page 2
press OK
SCRIPT
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --script "$work/prefs.txt" \
      --snapshot "$work/shots" --print-geometry 2>&1)
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: preferences exit $rc: $out"; fail=1; }
for want in "$tabs" "result OK" 'dmDeviceName "QW 7655C MFP"' "dmSize 220" "dmDriverExtra 2048" \
            "control 30000 Static" "control 30001 Button" "control 12321 Button"; do
  has "$out" "$want" "the preferences"
done
applyX=$(xof "$out" 12321)
n=$(ls "$work/shots" | wc -l)
[ "$n" -eq 9 ] || { echo "FAIL: $n snapshots, wanted 9 (the first wait and one a step)"; fail=1; }

# The printers folder's preferences: DM_USER_DEFAULT, no Apply, Cancel where Apply was.
printf 'press OK\n' > "$work/ok.txt"
out=$(timeout 60 "$qvsheet" --headless --as explorer.exe --printer "$printer" --document --script "$work/ok.txt" \
      --snapshot "$work/shots-explorer" --print-geometry 2>&1)
has "$out" "result OK" "the printers folder's preferences"
lacks "$out" "control 12321" "the printers folder's preferences"
cancelX=$(xof "$out" 2)
[ -n "$applyX" ] && [ "$cancelX" = "$applyX" ] || { echo "FAIL: Cancel at x $cancelX, Apply was at $applyX"; fail=1; }

# An application's own preferences keep Apply; the user-default ones hide it there too.
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/ok.txt" \
      --print-geometry 2>&1)
lacks "$out" "control 12321" "the user-default preferences"

# The device sheet: Device Settings, and Render with "Debug" 1; no Profile button on either.
# The Render page holds the render module's halftoning page: its texts, one method checked, and
# a click that moves the check.
cat > "$work/device.txt" <<'SCRIPT'
wait "QW 7655C MFP Properties"
page 2
expect 1000 text Screening method
expect 1001 text Classical halftone (cluster ordered dither)
expect 1003 text Stochastic (error diffusion)
expect 1001 checked true
click 1003
expect 1003 checked true
expect 1001 checked false
press Cancel
SCRIPT
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --device --set Debug=1 --script "$work/device.txt" \
      --snapshot "$work/shots-device" --print-geometry 2>&1)
has "$out" "pages Device Settings, Render" "the device sheet"
has "$out" "control 1002 Button" "the device sheet's Render page"
has "$out" "result Cancel" "the device sheet"
lacks "$out" "control 30001" "the device sheet"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --device --set Debug=0 --script "$work/ok.txt" 2>&1)
has "$out" "pages Device Settings
" "the device sheet without Debug"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --device --set Debug 2>&1)
[ $? -eq 2 ] || { echo "FAIL: --set without a value is a usage error: $out"; fail=1; }

sheet_pngcheck "$work"/shots*/*.png
exit $fail
