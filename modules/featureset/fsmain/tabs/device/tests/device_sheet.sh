#!/bin/sh
# The Device Settings tab in the printer properties of the demo printer: the optional tray 3 (the
# first option of the list) checked, memory typed as 800 MB kept as the nearest size the model
# allows (512, 1024, 2048 ...: 1024), and OK stores both in the printer's setup, which the
# settings API then reads. Every snapshot is a valid PNG.
# usage: device_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install

printf 'toggle 1214 0\nclick 1335\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype 800\nkey Tab\nexpect 1335 text "1024"\nclick 1\n' \
  > "$work/memory.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --device --script "$work/memory.txt" \
  --snapshot "$work/memory" --print-geometry 2>&1)
has "$out" "result OK" "the run typing the memory"
has "$out" "control 1214 SysTreeView32" "the Device Settings page"
has "$("$jwpdctl" "$printer" get 3000)" " 1024 " "the stored memory"
has "$("$jwpdctl" "$printer" get 3005)" "ENABLE_LIST: 1" "the installed tray 3"

sheet_pngcheck "$work"/memory/*.png
exit $fail
