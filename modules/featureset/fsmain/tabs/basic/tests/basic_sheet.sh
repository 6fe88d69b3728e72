#!/bin/sh
# The Basic tab in the printing preferences of the demo printer. With A3 paper stored beforehand
# through the settings API (the model is no A3 machine), the print size list offers A4 with the
# zoom from A3, and OK gives back the A3 DEVMODE. A second run chooses tray 1, landscape, three
# copies and duplex on the long edge: the side panel's rows follow each choice and the DEVMODE
# given back on OK carries them. Every snapshot is a valid PNG, and the side panel stands beside
# the sheet while it is open. OK in the printing preferences stores the DEVMODE as the printer's
# default, which the settings API then reads. With collate off in the printer's default and the
# finisher installed, stapling forces collate on; Reset brings back collate and staple off and
# stays disabled when the page is left and shown again. A custom size within the model's
# custom duplex limits offers duplex.
# usage: basic_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install

width() {
  od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'
}

"$jwpdctl" "$printer" set 1 8 save >/dev/null || { echo "FAIL: jwpdctl could not store A3"; fail=1; }
# The panel first, then the print size, then OK.
printf 'page 2\nclick 30002\nselect 1337 0\nexpect 1337 text "A4  [70%%]"\nclick 1\n' > "$work/a4.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/a4.txt" \
  --snapshot "$work/a4" --print-geometry 2>&1)
has "$out" "result OK" "the run choosing A4"
has "$out" "control 1337 ComboBox" "the Basic page"
has "$out" "dmPaperSize 8" "the DEVMODE given back"
after=$("$jwpdctl" "$printer" get 1)
has "$after" "JWPD_ID_PAGE_SIZE: 1 8" "the stored paper"
sheet=$(width "$work/a4/step-00.png")
beside=$(width "$work/a4/step-02.png")
[ "$beside" -gt "$sheet" ] || { echo "FAIL: the panel is not beside the sheet ($beside <= $sheet)"; fail=1; }

printf 'select 1923 2\nclick 1518\nclick 1508\nkey End\nkey Backspace\ntype 3\nclick 1340\nclick 1939\nclick 30002\nclick 1\n' \
  > "$work/duplex.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/duplex.txt" \
  --snapshot "$work/duplex" --print-geometry 2>&1)
has "$out" "result OK" "the run choosing landscape, copies and duplex"
for row in 'Orientation\tLandscape' 'Copies\t3' 'Print on both sides\tFlip on long edge'; do
  has "$out" "$row" "the panel after the choices"
done
has "$out" "dmOrientation 2" "the DEVMODE given back"
has "$out" "dmCopies 3" "the DEVMODE given back"
has "$("$jwpdctl" "$printer" get 4)" "JWPD_ID_ORIENTATION: 1 2 " "the stored orientation"
has "$("$jwpdctl" "$printer" get 3)" "JWPD_ID_COPIES: 1 3 " "the stored copies"
has "$out" "dmDuplex 2" "the DEVMODE given back"
has "$("$jwpdctl" "$printer" get 22)" "JWPD_ID_DUPLEX: 1 2 " "the stored duplex"

printf 'page 2\nclick 1338\nexpect 1338 checked 0\nclick 1\n' > "$work/uncollated.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/uncollated.txt" 2>&1)
has "$out" "dmCollate 0" "the default without collate"
"$jwpdctl" "$printer" set 3005 36 save >/dev/null || { echo "FAIL: jwpdctl could not install the finisher"; fail=1; }
printf 'page 4\nclick 1258\nselect 1128 0\nwait "Staple"\npress OK\npage 2\nexpect 1338 checked 1\nexpect 5124 enabled 1
click 5124\nexpect 1338 checked 0\nexpect 5124 enabled 0\npage 3\npage 2\nexpect 5124 enabled 0\npage 4\nexpect 1258 checked 0\nclick 1\n' \
  > "$work/reset.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --script "$work/reset.txt" --snapshot "$work/reset" 2>&1)
passed "$out" "Reset after stapling"
has "$out" "dmCollate 0" "the DEVMODE after Reset"

# A custom size within the model's custom duplex limits is printed on both sides: a new one made
# in Page Sizes for the bypass tray (Letter-sized) and chosen offers duplex, which reaches the job.
export QV_ROOT="$work/root-custom"
mkdir -p "$QV_ROOT"
sheet_install
printf 'page 2\nselect 1923 1\npress 1339\nwait "Page Sizes"\npress 1016\npress 1\nselect 1337 9\nexpect 1340 enabled 1\nclick 1340\nclick 1\n' \
  > "$work/custom.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --script "$work/custom.txt" 2>&1)
passed "$out" "duplex on a custom size"
has "$out" "dmPaperSize 296" "the DEVMODE of the custom size"
has "$out" "dmDuplex 2" "the DEVMODE of the custom size"

sheet_pngcheck "$work"/a4/*.png "$work"/duplex/*.png "$work"/reset/*.png
exit $fail
