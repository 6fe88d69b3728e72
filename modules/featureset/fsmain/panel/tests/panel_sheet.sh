#!/bin/sh
# The side panel in the printing preferences of the demo printer: the panel button shows it
# beside the sheet with the printer's default settings, and settings stored beforehand through
# the settings API (landscape, four pages per sheet) stand in their rows; pressing the button
# again puts it away; the page-view button shows the picture of 4 pages per sheet, the booklet,
# a 3 x 3 poster and duplex on the short edge. Without the 3D library the panel opens on the page
# view, with it (the stand-in named by QV_TQ3D_STANDIN, when set) on the library's picture of the
# printer. Every snapshot is a valid PNG.
# usage: panel_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install

# The width of a PNG (bytes 16-19 of its header).
width() {
  od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'
}

run() {  # script snapshots
  timeout 60 "$qvsheet" --headless --printer "$printer" --document --script "$1" --snapshot "$2" --print-geometry 2>&1
}

printf 'click 30002\nclick 30002\n' > "$work/toggle.txt"
out=$(run "$work/toggle.txt" "$work/defaults")
has "$out" "result Cancel" "the default run"
for row in 'Orientation\tPortrait' 'Pages per sheet\tOff' 'Copies\t1' 'Scaling\t100%' 'Profile\tOff'; do
  has "$out" "$row" "the panel of the defaults"
done
sheet=$(width "$work/defaults/step-00.png")
beside=$(width "$work/defaults/step-01.png")
hidden=$(width "$work/defaults/step-02.png")
[ "$beside" -gt "$sheet" ] || { echo "FAIL: the panel is not beside the sheet ($beside <= $sheet)"; fail=1; }
[ "$hidden" -eq "$sheet" ] || { echo "FAIL: the second press left the panel up ($hidden != $sheet)"; fail=1; }

# The Layout page's disabled buttons (Poster Settings, Reset, Apply) draw disabled after every
# repaint the panel causes: shown beside the sheet, put away and shown again, and after a trip to
# another page.
printf 'page 3\nclick 30002\nexpect 1339 enabled false\nexpect 1339 drawn true\nexpect 5123 drawn true\nexpect 12321 drawn true\nclick 30002\nclick 30002\nexpect 5123 drawn true\npage 2\npage 3\nexpect 1339 drawn true\nexpect 5123 drawn true\n' > "$work/repaint.txt"
out=$(run "$work/repaint.txt" "$work/repaint")
has "$out" "result Cancel" "the repaint run"
lacks "$out" "qvsheet:" "the repaint run"

"$jwpdctl" "$printer" set 4 2 set 20 4 save >/dev/null || { echo "FAIL: jwpdctl could not store the settings"; fail=1; }
printf 'click 30002\n' > "$work/show.txt"
out=$(run "$work/show.txt" "$work/changed")
for row in 'Orientation\tLandscape' 'Pages per sheet\t4'; do
  has "$out" "$row" "the panel after the settings changed"
done

# The page view's pictures: each setting stored on a fresh printer, then the panel shown, its
# printer-view button pressed and then its page-view button. The snapshot after the last press
# differs from the one before it.
# QV_PANEL_PICTURES=DIR keeps the snapshots there to be looked at.
pictures=""
picture() {  # name jwpdctl-arguments...
  name=$1
  shift
  export QV_ROOT="$work/root-$name"
  mkdir -p "$QV_ROOT"
  # The poster's settings live in the poster module's section of the DEVMODE.
  "$qvprint" --install --module QWPO31RT.DLL >/dev/null || { echo "FAIL: qvprint --install for $name"; fail=1; return; }
  "$jwpdctl" "$printer" "$@" save >/dev/null || { echo "FAIL: jwpdctl could not store $name ($*)"; fail=1; return; }
  printf 'click 30002\nclick 1018\nclick 1017\n' > "$work/page.txt"
  out=$(run "$work/page.txt" "$work/$name")
  has "$out" "result Cancel" "the $name run"
  if [ ! -f "$work/$name/step-03.png" ]; then
    echo "FAIL: no snapshot after the page-view button for $name: $out"; fail=1; return
  fi
  cmp -s "$work/$name/step-02.png" "$work/$name/step-03.png" && { echo "FAIL: the page view of $name shows nothing new"; fail=1; }
  pictures="$pictures $work/$name/step-03.png"
  if [ -n "${QV_PANEL_PICTURES:-}" ]; then mkdir -p "$QV_PANEL_PICTURES" && cp "$work/$name/step-03.png" "$QV_PANEL_PICTURES/$name.png"; fi
}
picture nup4 set 20 4
picture booklet set 23 1
picture poster set 25 0x00030003
picture duplex set 22 3

# The printer view, first without the 3D library, then with the stand-in in the driver directory.
if [ -n "${QV_TQ3D_STANDIN:-}" ]; then
  export QV_ROOT="$work/root-3d"
  mkdir -p "$QV_ROOT"
  "$qvprint" --install >/dev/null || { echo "FAIL: qvprint --install for the 3D view"; fail=1; }
  printf 'click 30002\n' > "$work/printer-view.txt"
  out=$(run "$work/printer-view.txt" "$work/no3d")
  has "$out" "result Cancel" "the run without the 3D library"
  cp "$QV_TQ3D_STANDIN" "$QV_DRIVER_DIR/" || fail=1
  out=$(run "$work/printer-view.txt" "$work/with3d")
  has "$out" "result Cancel" "the run with the 3D library"
  rm -f "$QV_DRIVER_DIR/$(basename "$QV_TQ3D_STANDIN")"
  if [ -f "$work/no3d/step-01.png" ] && [ -f "$work/with3d/step-01.png" ]; then
    cmp -s "$work/no3d/step-01.png" "$work/with3d/step-01.png" && { echo "FAIL: the printer view ignores the 3D library"; fail=1; }
    pictures="$pictures $work/no3d/step-01.png $work/with3d/step-01.png"
    if [ -n "${QV_PANEL_PICTURES:-}" ]; then
      cp "$work/no3d/step-01.png" "$QV_PANEL_PICTURES/printer-view-no3d.png"
      cp "$work/with3d/step-01.png" "$QV_PANEL_PICTURES/printer-view-3d.png"
    fi
  else
    echo "FAIL: no snapshot of the printer view: $out"; fail=1
  fi
fi

# shellcheck disable=SC2086
sheet_pngcheck "$work"/defaults/*.png "$work"/changed/*.png $pictures
exit $fail
