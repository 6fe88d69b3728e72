#!/bin/sh
# qvsheet over the demo universal printer: its properties open the printer selector first.
# With no recent printer it opens on Search Printer with OK off; the Options page shows the
# stored choices (none: "only when the last printer is not available", "supported printers"),
# turns Apply on for a change, and Cancel leaves the sheet unbuilt. Every snapshot of the
# window and the Options page is a valid PNG. On the Favorite Printers page OK stays off while
# the root is selected, New Folder starts naming a folder, and its snapshots are valid PNGs too.
# usage: selector_sheet.sh QVSHEET DRIVER_LIBRARY...
set -u
qvsheet=$1
shift
. "$(dirname "$0")/../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
printer="QW Universal Driver"

cat > "$work/selector.txt" <<'SCRIPT'
wait "Discover Printing System"
expect 1 text &OK
expect 2 text &Cancel
expect 1 enabled false
# Down the item column to Options.
click 1083
key Down
key Down
expect 1 enabled false
expect 1058 checked true
expect 1059 checked true
expect 1072 enabled false
expect 1072 text A&pply
click 1060
expect 1072 enabled true
expect 1060 checked true
press 2
SCRIPT
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --device --script "$work/selector.txt" \
      --snapshot "$work/shots" --print-geometry 2>&1)
# Every step held; the selector's Cancel leaves the device sheet unbuilt.
lacks "$out" ": line " "the selector script"
has "$out" "window 0x0 Discover Printing System" "the selector"
has "$out" "control 1083 SysListView32" "the selector's item column"
has "$out" "added no pages" "the cancelled selector"
n=$(ls "$work/shots" 2>/dev/null | wc -l)
[ "$n" -ge 2 ] || { echo "FAIL: $n snapshots"; fail=1; }

cat > "$work/favorites.txt" <<'SCRIPT'
wait "Discover Printing System"
# A click on the column's middle selects Options; the item above is Favorite Printers.
click 1083
key Up
expect 1 enabled false
expect 1045 text "&New Folder"
click 1045
expect 1045 enabled false
type Lab
key Return
expect 1045 enabled true
expect 1 enabled false
press 2
SCRIPT
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --device --script "$work/favorites.txt" \
      --snapshot "$work/favshots" 2>&1)
lacks "$out" ": line " "the favourites script"
n=$(ls "$work/favshots" 2>/dev/null | wc -l)
[ "$n" -ge 1 ] || { echo "FAIL: $n favourites snapshots"; fail=1; }

sheet_pngcheck "$work"/favshots/*.png "$work"/shots/*.png
exit $fail
