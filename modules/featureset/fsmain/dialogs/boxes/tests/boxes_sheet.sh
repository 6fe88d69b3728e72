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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_DRIVER_DIR"
cp "$@" "$QV_DRIVER_DIR/" || exit 1
fail=0
printer="QW 7655C MFP"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}
lacks() {  # text unwanted what
  case "$1" in *"$2"*) echo "FAIL: $3 has '$2': $1"; fail=1 ;; *) ;; esac
}
root() {  # a fresh store with the demo printers
  export QV_ROOT="$work/$1"
  mkdir -p "$QV_ROOT/c"
  "$qvprint" --install >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }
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

if command -v pngcheck >/dev/null 2>&1; then
  pngcheck -q "$work"/shots/*/*.png || { echo "FAIL: pngcheck refused a snapshot"; fail=1; }
fi
exit $fail
