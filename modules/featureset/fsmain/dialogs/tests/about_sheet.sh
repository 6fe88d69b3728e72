#!/bin/sh
# The About box from the sheets of the demo printer through the property-sheet host: on the
# printing preferences About, Version... and Legal Notices show the driver's own files and the
# notices; on the printer's properties Plug-In... lists the optional modules. Every snapshot is
# a valid PNG (pngcheck, when present); they stay in SNAPSHOTS to be looked at.
# usage: about_sheet.sh QVSHEET QVPRINT SNAPSHOTS DRIVER_LIBRARY...
set -u
qvsheet=$1
qvprint=$2
shots=$3
shift 3
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
rm -rf "$shots"
mkdir -p "$shots/document" "$shots/device"

cat > "$work/document.txt" <<'SCRIPT'
wait "QW 7655C MFP Properties"
click 30000
wait "About"
press 2019
wait "Version Information"
press 1193
wait "Legal Notices"
press 1
press 1
press 1
press 2
SCRIPT

# The output module for PDF is an optional module of the printer.
"$qvprint" --install --printer "$printer" --module QWPD31RT.DLL >/dev/null 2>&1 || { echo "FAIL: install"; fail=1; }
cat > "$work/device.txt" <<'SCRIPT'
wait "QW 7655C MFP Properties"
click 30000
wait "About"
press 1191
wait "Plug-in Information"
select 1192 0
press 1859
press 1
press 2
SCRIPT

for kind in document device; do
  out=$("$qvsheet" --printer "$printer" --"$kind" --headless --script "$work/$kind.txt" --snapshot "$shots/$kind" 2>&1)
  status=$?
  if [ $status -ne 0 ]; then
    echo "FAIL: $kind sheet: status $status: $out"
    fail=1
  fi
done
count=$(ls "$shots"/document/*.png "$shots"/device/*.png 2>/dev/null | wc -l)
if [ "$count" -lt 8 ]; then
  echo "FAIL: only $count snapshots"
  fail=1
fi
sheet_pngcheck "$shots"/document/*.png "$shots"/device/*.png
exit $fail
