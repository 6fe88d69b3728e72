#!/bin/sh
# The Watermark page in the printing preferences of the demo printer, opened from the Advanced
# tab's module button: the built-in "Copy" keeps Edit but not Delete; leaving with an empty page
# list is refused with a message and the page stays; a watermark added through the Properties
# dialog is stored at once and chosen; what OK stored is read back with jwpdctl; Edit keeps a
# default's name and text and stores a clamped size. Every snapshot, of the page and of the
# Properties dialog, is a valid PNG.
# usage: watermark_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
. "$(dirname "$0")/../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models"

sheet() {  # name script-file
  timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --user-default \
    --script "$2" --snapshot "$work/$1" 2>&1
}

# "Copy", every page but listed ones; OK on an empty list brings message 520, then "2-3" is kept.
printf '%s\n' 'page 8' 'click 5057' 'sleep 10' 'expect 1074 text "Select watermark:"' \
  'expect 1058 enabled 0' 'expect 1008 enabled 0' 'select 1006 "Copy"' 'expect 1058 enabled 0' \
  'expect 1008 enabled 1' 'expect 1057 enabled 1' 'press 1085' 'expect 1022 enabled 1' 'press 1' \
  'wait "Watermark"' 'press OK' 'type "2-3"' 'press 1' 'press 1' > "$work/pages.txt"
out=$(sheet pages "$work/pages.txt")
has "$out" "result OK" "the run choosing the pages"
# The section: on, pages listed (3), the name "Copy" in the code page of the system.
has "$("$jwpdctl" "$printer" get 110)" "JWPD_ID_WMARK_SELECTION: 1 1 3 2037411651" "the stored watermark"

# Add: "Mine" through the Properties dialog is chosen at once; OK stores it in the job.
printf '%s\n' 'page 8' 'click 5057' 'sleep 10' 'expect 1006 text "Copy"' 'press 1052' 'press 1057' \
  'wait "Add Watermark"' 'click 1093' 'key Home' 'key Shift+End' 'key Delete' 'type "Mine"' 'press 1' \
  'expect 1006 text "Mine"' 'expect 1058 enabled 1' 'press 1' 'press 1' > "$work/add.txt"
out=$(sheet add "$work/add.txt")
has "$out" "result OK" "the run adding a watermark"
has "$("$jwpdctl" "$printer" get 110)" "JWPD_ID_WMARK_SELECTION: 1 1 0 1701734733" "the added watermark"

# Edit from the page: a default keeps its name and text; the size box clamps "400" to 300,
# which OK stores in the list at once, so that Edit shows it again.
printf '%s\n' 'page 8' 'click 5057' 'sleep 10' 'select 1006 "Copy"' 'press 1008' 'wait "Edit Watermark"' \
  'expect 1093 enabled 0' 'expect 1097 enabled 0' 'press 2' 'select 1006 "Mine"' 'press 1008' \
  'wait "Edit Watermark"' 'expect 1093 text "Mine"' 'expect 1093 enabled 1' 'click 1094' 'key Home' \
  'key Shift+End' 'type "400"' 'expect 1094 text 300' 'press 1' 'expect 1006 text "Mine"' 'press 1008' \
  'wait "Edit Watermark"' 'expect 1094 text 300' 'press 2' 'press 1' 'press 1' > "$work/edit.txt"
out=$(sheet edit "$work/edit.txt")
has "$out" "result OK" "the run editing watermarks"

# The snapshots show the page and, while it is up, the Properties dialog: a window of its own
# size. Width and height are the 8 bytes after the PNG signature and the IHDR header.
size() { od -An -tx1 -j16 -N8 "$1" | tr -d ' \n'; }
[ -f "$work/pages/step-03.png" ] || { echo "FAIL: no snapshot of the page"; fail=1; }
[ -f "$work/add/step-07.png" ] || { echo "FAIL: no snapshot of the Properties dialog"; fail=1; }
if [ -f "$work/add/step-07.png" ] && [ "$(size "$work/add/step-07.png")" = "$(size "$work/add/step-03.png")" ]; then
  echo "FAIL: the snapshot after 'wait \"Add Watermark\"' is not the dialog's"; fail=1
fi
sheet_pngcheck "$work"/pages/*.png "$work"/add/*.png "$work"/edit/*.png
exit $fail
