#!/bin/sh
# The Finishing tab in the printing preferences of the demo printer: first without its
# finisher, then with the finisher and hard disk installed through the settings API. The Basic
# tab's destination is still the centre tray, which the finisher keeps. With the automatic
# output bin, switching the staple on, choosing "Upper left" (its paper hint answered) and
# switching the punch on route the job to the finisher tray; the side panel shows the staple row
# while the hint waits, and OK stores staple, punch and bin, which the settings API then reads.
# Every snapshot is a valid PNG.
# usage: finishing_sheet.sh QVSHEET QVPRINT JWPDCTL MODELS_DIR DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3 models=$4
shift 4
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models"

# Without the finisher the separation methods and the punch numbers have nothing to offer: each
# list is disabled together with its check box, and so is the staple.
printf 'page 4\nexpect 2040 enabled false\nexpect 1338 enabled false\nexpect 1262 enabled false\nexpect 1337 enabled false\nexpect 1258 enabled false\nclick 2\n' \
  > "$work/bare.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --script "$work/bare.txt" 2>&1)
passed "$out" "the Finishing page without the finisher"

# Installed options: the finisher (option 2) and the hard disk (option 5).
"$jwpdctl" "$printer" set 3005 36 save >/dev/null || { echo "FAIL: jwpdctl could not install the finisher"; fail=1; }
printf 'page 2\nexpect 1925 text Centre Tray\npage 4\nclick 30002\nclick 1258\nselect 1128 0\nwait "Staple"\npress OK\nclick 1262\nexpect 1258 checked 1\nclick 1\n' \
  > "$work/staple.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --user-default \
  --script "$work/staple.txt" --snapshot "$work/staple" --print-geometry 2>&1)
has "$out" "result OK" "the run stapling and punching"
has "$out" "control 1972 Static" "the Finishing page"
has "$out" 'Staple\tUpper left' "the panel's staple row"
has "$out" "dmCollate 1" "the DEVMODE given back"
has "$("$jwpdctl" "$printer" get 64)" "JWPD_ID_STAPLE: 1 1 2 " "the stored staple"
has "$("$jwpdctl" "$printer" get 65)" "JWPD_ID_PUNCH: 1 1 2 " "the stored punch"
has "$("$jwpdctl" "$printer" get 60)" "JWPD_ID_OUTPUT_BIN: 1 1 " "the bin the staple routed to"

sheet_pngcheck "$work"/staple/*.png
exit $fail
