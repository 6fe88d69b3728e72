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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${QV_KEEP_SNAPSHOTS:-}" ] && trap 'cp -r "$work"/quick "$QV_KEEP_SNAPSHOTS"/; rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$@" "$QV_DRIVER_DIR/" || exit 1
fail=0
printer="QW 7655C MFP"
"$qvprint" --install --models "$models" >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}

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
case "$out" in *"line "*) echo "FAIL: the run stopped: $out"; fail=1 ;; esac
has "$("$jwpdctl" "$printer" get 22)" "JWPD_ID_DUPLEX: 1 3 " "the stored duplex"
has "$("$jwpdctl" "$printer" get 4)" "JWPD_ID_ORIENTATION: 1 2 " "the stored orientation"

# The document's sheet: a turn of the page offers Reset, which brings back the printer's
# settings just stored (landscape) and goes grey again.
printf 'page 1\nexpect 5124 enabled 0\nclick 1944\nexpect 5124 enabled 1\nclick 5124\nexpect 5124 enabled 0\nclick 1\n' \
  > "$work/reset.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --script "$work/reset.txt" \
  --snapshot "$work/reset" 2>&1)
has "$out" "result OK" "the document run pressing Reset"
case "$out" in *"line "*) echo "FAIL: the document run stopped: $out"; fail=1 ;; esac
has "$out" "dmOrientation 2" "the document's DEVMODE after Reset"
has "$out" "dmDuplex 3" "the document's DEVMODE after Reset"

if command -v pngcheck >/dev/null 2>&1; then
  pngcheck -q "$work"/quick/*.png "$work"/reset/*.png || { echo "FAIL: pngcheck refused a snapshot"; fail=1; }
fi
exit $fail
