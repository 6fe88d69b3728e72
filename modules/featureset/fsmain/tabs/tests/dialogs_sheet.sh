#!/bin/sh
# Every tab of the demo printers' sheets and every dialog their buttons and lists open: each
# text shown fits its control with the control's font (the script's fits), and each dialog
# closes on Escape back to the sheet; the control keys walk the pages. One qvsheet run a tab or
# dialog, so that every cut text is named. Every snapshot is a valid PNG.
# usage: dialogs_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models"
colour="QW 7655C MFP"
mono="RX2065"
# PCL XL, whose Imaging tab offers the Fonts button.
"$jwpdctl" "$colour" set 3300 0 save >/dev/null || { echo "FAIL: jwpdctl could not choose PCL XL"; fail=1; }

runs=0
# One run: the printer, the sheet (--document or --device), a name and the script's lines.
walk() {  # printer sheet name lines
  runs=$((runs + 1))
  printf "$4" > "$work/$3.txt"
  out=$(timeout 60 "$qvsheet" --headless --printer "$1" --models "$models" "$2" --script "$work/$3.txt" \
    --snapshot "$work/$3" 2>&1)
  passed "$out" "$1 $3"
  ran "$out" "$1 $3"
}
# A dialog opened by the steps `open` on page `page`: its texts fit, Escape closes it.
dialog() {  # printer sheet page name caption open-lines
  walk "$1" "$2" "$4" "page $3\n$6wait \"$5\"\nfits\nkey Escape\nwait \"$1 Properties\"\n"
}

for p in 1 2 3 4 5 6 7 8; do walk "$colour" --document "tab$p" "page $p\nfits\n"; done
for p in 1 2 3 4 5 6; do walk "$mono" --document "monotab$p" "page $p\nfits\n"; done
walk "$colour" --document panel "page 2\nclick 30002\nfits\n"
walk "$colour" --device device "page 1\nfits\n"
# The sheet's keys walk its pages round, and the strip names the page shown.
walk "$colour" --document keys "page 2\nkey Ctrl+Tab\nexpect 12320 text Layout\nexpect 1693 drawn true\nkey Ctrl+Shift+Tab\nexpect 12320 text Basic\nkey Ctrl+PageUp\nkey Ctrl+PageUp\nexpect 12320 text Advanced\nkey Ctrl+PageDown\nexpect 12320 text \"Quick Print\"\n"
walk "$mono" --device monodevice "page 1\nfits\n"

dialog "$colour" --document 2 pagesizes "Page Sizes" "click 1339\n"
dialog "$colour" --document 3 gutter "Gutter" "click 1693\n"
dialog "$colour" --document 3 poster "Poster Settings" "click 21507\nclick 1339\n"
dialog "$colour" --document 5 fonts "Font Settings" "click 3017\n"
dialog "$colour" --document 5 graphics "Graphics Settings" "click 3018\n"
dialog "$colour" --document 5 quality "Custom Quality Settings" "select 1692 Custom...\nclick 1693\n"
dialog "$colour" --document 5 lean "LeanTone" "select 1692 Custom...\nclick 1079\n"
dialog "$colour" --document 5 correction "Color Correction" "select 1080 Advanced...\n"
dialog "$colour" --document 7 barcode "Barcode Options" "click 1476\nclick 1736\n"
dialog "$mono" --document 4 adjustment "Adjustment Settings" "select 1077 Custom...\n"

[ "$runs" -gt 0 ] || { echo "FAIL: nothing was walked"; fail=1; }
[ -z "${QV_KEEP:-}" ] || cp -r "$work" "$QV_KEEP"
sheet_pngcheck "$work"/*/*.png
exit $fail
