#!/bin/sh
# qvsheet --dialog managecode over the demo printer: the classic code prompt (form 153 on the
# platform's Windows 7, English) refuses a typed 12345 with the "Account ID" warning and takes
# 1234567; every snapshot is a valid PNG. The prompt's template is the graphics library's, its
# texts the resource library's.
# usage: managecode_sheet.sh QVSHEET RESOURCE_LIBRARY GRAPHICS_LIBRARY
set -u
qvsheet=$1 resources=$2 graphics=$3
. "$(dirname "$0")/../../../testing/scripts/sheet_lib.sh"
sheet_start "$resources" "$graphics"
export ASAN_OPTIONS=detect_leaks=0

cat > "$work/refused.txt" <<'SCRIPT'
wait "Print Options"
expect 1001 text "Job Accounting ID:"
type 12345
press 1
# The warning: 974 under the caption 975.
wait "Account ID"
press OK
wait "Print Options"
expect 1003 text 12345
press 2
SCRIPT
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --dialog managecode --script "$work/refused.txt" \
      --snapshot "$work/shots" 2>&1)
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: refused run exit $rc: $out"; fail=1; }
has "$out" "result Cancel" "the refused run"
n=$(ls "$work/shots" | wc -l)
[ "$n" -ge 4 ] || { echo "FAIL: $n snapshots, wanted at least 4"; fail=1; }
sheet_pngcheck "$work"/shots/*.png

printf 'type 1234567\npress 1\n' > "$work/ok.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --dialog managecode --script "$work/ok.txt" 2>&1)
has "$out" "code 1234567" "the accepted run"
has "$out" "result OK" "the accepted run"
exit $fail
