#!/bin/sh
# qvsheet --dialog managecode over the demo printer: the classic code prompt (form 153 on the
# platform's Windows 7, English) refuses a typed 12345 with the "Account ID" warning and takes
# 1234567; every snapshot is a valid PNG.
# usage: managecode_sheet.sh QVSHEET RESOURCE_LIBRARY
set -u
qvsheet=$1 resources=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver" ASAN_OPTIONS=detect_leaks=0
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$resources" "$QV_DRIVER_DIR/" || exit 1
fail=0
printer="QW 7655C MFP"

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}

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
if command -v pngcheck >/dev/null 2>&1; then
  pngcheck -q "$work"/shots/*.png || { echo "FAIL: pngcheck refused a snapshot"; fail=1; }
fi

printf 'type 1234567\npress 1\n' > "$work/ok.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --dialog managecode --script "$work/ok.txt" 2>&1)
has "$out" "code 1234567" "the accepted run"
has "$out" "result OK" "the accepted run"
exit $fail
