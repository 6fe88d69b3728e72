#!/bin/sh
# The Quick Print tab in the printing preferences of the demo printer: on its page the duplex
# picture is clicked twice (long edge, then short edge) and the orientation picture once
# (landscape), and OK stores both, which the settings API then reads. The page shows the five
# groups of the default layout. In a document's sheet a click offers Reset, which brings the
# stored settings back. Every snapshot is a valid PNG.
# usage: quickprint_sheet.sh MODELS QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
[ -n "${QV_KEEP_SNAPSHOTS:-}" ] && trap 'cp -r "$work"/quick "$QV_KEEP_SNAPSHOTS"/; rm -rf "$work"' EXIT
sheet_install --models "$models"

# The labels of the five groups of the default layout, then the clicks (a click needs a shown
# picture) and OK.
{
  printf 'page 1\nexpect 1457 text "Orientation"\nexpect 5115 text "Color Mode"\nexpect 5116 text "Collate"\n'
  printf 'expect 5117 text "Duplex"\nexpect 5118 text "Pages per Sheet"\n'
  printf 'click 1946\nclick 1946\nclick 1944\nclick 1\n'
} > "$work/quick.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/quick.txt" \
  --snapshot "$work/quick" 2>&1)
has "$out" "result OK" "the run clicking duplex and orientation"
ran "$out" "the run"
has "$("$jwpdctl" "$printer" get 22)" "JWPD_ID_DUPLEX: 1 3 " "the stored duplex"
has "$("$jwpdctl" "$printer" get 4)" "JWPD_ID_ORIENTATION: 1 2 " "the stored orientation"

# The document's sheet: a turn of the page offers Reset, which brings back the printer's
# settings just stored (landscape) and goes grey again.
printf 'page 1\nexpect 5124 enabled 0\nclick 1944\nexpect 5124 enabled 1\nclick 5124\nexpect 5124 enabled 0\nclick 1\n' \
  > "$work/reset.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --script "$work/reset.txt" \
  --snapshot "$work/reset" 2>&1)
has "$out" "result OK" "the document run pressing Reset"
ran "$out" "the document run"
has "$out" "dmOrientation 2" "the document's DEVMODE after Reset"
has "$out" "dmDuplex 3" "the document's DEVMODE after Reset"

sheet_pngcheck "$work"/quick/*.png "$work"/reset/*.png
exit $fail
