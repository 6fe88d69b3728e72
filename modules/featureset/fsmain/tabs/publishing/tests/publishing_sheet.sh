#!/bin/sh
# The Publishing tab in the printing preferences of the demo printer. A run switches the front
# cover on, printed outside, from tray 1 (its box offers the automatic choice of each of the five
# media types the trays take, then the bypass tray and trays 1 and 2), and inserts before the
# pages "5,3-4,5", and presses OK:
# the settings API then reads the cover mode and the pages 5, 3, 4 from the stored default. A
# second run empties the page list: OK keeps the tab with "Please type a page range.". Every
# snapshot is a valid PNG.
# usage: publishing_sheet.sh QVSHEET QVPRINT JWPDCTL PAGE DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3 page=$4
shift 4
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install

cat > "$work/cover.txt" <<SCRIPT
page $page
click 1255
click 1797
expect 1128 count 8
select 1128 "Tray 1"
click 1338
click 1403
type 5,3-4,5
expect 1403 text "5,3-4,5"
click 1
SCRIPT
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/cover.txt" \
  --snapshot "$work/cover" --print-geometry 2>&1)
has "$out" "result OK" "the run choosing a cover and inserts"
# Cover on, front only, front outside (bit 2); from a tray (kind 1), tray 1 (257).
has "$("$jwpdctl" "$printer" get 8)" "JWPD_ID_COVER_MODE: 1 5 1 257" "the stored cover mode"
# Insert on, then the pages in 16-bit slots two to a word: 5 | 3 << 16, 4.
has "$("$jwpdctl" "$printer" get 9)" "JWPD_ID_PAGE_INSERT: 1 1 196613 4 0" "the stored inserts"

cat > "$work/empty.txt" <<SCRIPT
page $page
expect 1338 checked 1
click 1403
key End
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
expect 1403 text ""
click 1
wait "Publishing"
expect 0xFFFF text "Please type a page range."
press OK
expect 1338 checked 1
click 2
SCRIPT
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/empty.txt" \
  --snapshot "$work/empty" 2>&1)
has "$out" "result Cancel" "the run leaving the list empty"

sheet_pngcheck "$work"/cover/*.png "$work"/empty/*.png
exit $fail
