#!/bin/sh
# The list and box dialogs of the demo printer through qvsheet --dialog, by script and headless.
# A user box 7 named "Sales" is added, exported to a CSV file through the save dialog and kept
# with OK: the settings API lists box 0007 and Python's csv module reads the file, which is
# not read-only; a second printer, with no boxes, imports the file. A virtual mailbox with
# trays 1,2 is added and shows again in the next run. Every snapshot is a valid PNG.
# usage: boxes_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

root() {  # a fresh store with the demo printers
  export QV_ROOT="$work/$1"
  mkdir -p "$QV_ROOT/c"
  sheet_install
}
sheet() {  # name script-file arguments...
  name=$1 script=$2
  shift 2
  timeout 60 "$qvsheet" --headless --printer "$printer" "$@" --script "$script" --snapshot "$work/shots/$name" 2>&1
}

root first
printf '%s\n' 'press 4128' 'click 4136' 'key End' 'key Shift+Home' 'type 7' 'click 4132' 'expect 4136 text 0007' \
  'key End' 'key Shift+Home' 'type Sales' 'click 1508' 'press 4131' 'file C:\boxes.csv' 'click 1' 'press OK' > "$work/add.txt"
out=$(sheet add "$work/add.txt" --dialog userboxes)
has "$out" "result OK" "the run adding box 7"
boxes=$("$jwpdctl" "$printer" get 3006)
has "$boxes" "0007" "the stored boxes"
has "$boxes" "Sales" "the stored boxes"
csv="$QV_ROOT/c/boxes.csv"
if [ -f "$csv" ]; then
  rows=$("$python" -c 'import csv, sys; print("\n".join(",".join(r) for r in csv.reader(open(sys.argv[1], newline="", encoding="latin-1"))))' "$csv") \
    || { echo "FAIL: csv cannot read the export"; fail=1; }
  has "$rows" "0007" "the exported rows"
  has "$rows" "Sales" "the exported rows"
  case "$(stat -c %A "$csv")" in -rw*) ;; *) echo "FAIL: the export is read-only: $(stat -c %A "$csv")"; fail=1 ;; esac
else
  echo "FAIL: no exported file"; fail=1
fi

root second
cp "$csv" "$QV_ROOT/c/boxes.csv" 2>/dev/null
lacks "$("$jwpdctl" "$printer" get 3006)" "0007" "the empty printer"
printf '%s\n' 'press 4130' 'file C:\boxes.csv' 'expect 4136 text 0007' 'click 1' 'press OK' > "$work/import.txt"
out=$(sheet import "$work/import.txt" --dialog userboxes)
has "$out" "result OK" "the run importing the file"
has "$("$jwpdctl" "$printer" get 3006)" "0007" "the boxes imported"

printf '%s\n' 'press 1896' 'click 1061' 'key End' 'key Shift+Home' 'type "1,2"' 'click 1148' 'click 1' 'press OK' > "$work/vmb.txt"
out=$(sheet vmb "$work/vmb.txt" --dialog vmblist)
has "$out" "result OK" "the run adding a mailbox"
printf '%s\n' 'expect 1148 text Mailbox_1' 'expect 1061 text "1,2"' 'expect 1152 enabled 1' 'click 2' 'press OK' > "$work/vmb2.txt"
out=$(sheet vmb2 "$work/vmb2.txt" --dialog vmblist)
has "$out" "result Cancel" "the run reading the mailbox back"
lacks "$out" "FAIL" "the run reading the mailbox back"

sheet_pngcheck "$work"/shots/*/*.png
exit $fail
