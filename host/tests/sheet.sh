#!/bin/sh
# qvsheet over the test configuration library: a scripted document sheet visits its two pages
# in order and prints the DEVMODE the pages made; every snapshot is a valid PNG; a failing
# step names its line; bad options are refused.
# usage: sheet.sh QVSHEET LIBRARY
set -u
qvsheet=$1 lib=$2
. "$(dirname "$0")/../../testing/scripts/sheet_lib.sh"
# The sheet comes from LIBRARY (--ui): no driver libraries.
sheet_start

cat > "$work/ok.txt" <<'SCRIPT'
wait "QW 7655C MFP Properties"
# the first page: duplex on
expect 1101 checked false
click 1101
expect 1101 checked true
page 2
expect 1201 checked false
click 1201
press OK
SCRIPT
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --ui "$lib" --script "$work/ok.txt" \
      --snapshot "$work/shots" 2>&1)
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: scripted run exit $rc: $out"; fail=1; }
for want in "pages Basic, Layout" "result OK" 'dmDeviceName "QW 7655C MFP"' "dmDuplex 2" "dmOrientation 2" \
            "private 8 bytes" "0000: 51 56 53 54 01 00 00 00"; do
  has "$out" "$want" "output"
done
n=$(ls "$work/shots" | wc -l)
[ "$n" -eq 9 ] || { echo "FAIL: $n snapshots, wanted 9"; fail=1; }
sheet_pngcheck "$work"/shots/*.png

# Cancel: no DEVMODE.
printf 'press Cancel\n' > "$work/cancel.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --ui "$lib" --script "$work/cancel.txt" 2>&1)
case "$out" in *"result Cancel"*) ;; *) echo "FAIL: cancel gave '$out'"; fail=1 ;; esac
case "$out" in *dmDuplex*) echo "FAIL: a cancelled sheet printed a DEVMODE"; fail=1 ;; esac

# The device sheet and a template alone.
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --device --ui "$lib" --script "$work/cancel.txt" 2>&1)
case "$out" in *"pages Basic, Layout"*) ;; *) echo "FAIL: device sheet gave '$out'"; fail=1 ;; esac
printf 'expect 1301 enabled true\nkey Escape\n' > "$work/templ.txt"
out=$(timeout 60 "$qvsheet" --headless --template "$lib:203" --script "$work/templ.txt" 2>&1)
case "$out" in *"result Cancel"*) ;; *) echo "FAIL: template gave '$out'"; fail=1 ;; esac

# script | exit | part of the message
while IFS='|' read -r text code want; do
  printf "$text" > "$work/bad.txt"
  out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --ui "$lib" --script "$work/bad.txt" 2>&1)
  rc=$?
  [ $rc -eq "$code" ] || { echo "FAIL: '$text' exit $rc, wanted $code"; fail=1; }
  case "$out" in *"$want"*) ;; *) echo "FAIL: '$text' gave '$out', wanted '$want'"; fail=1 ;; esac
done <<'CASES'
click 1101\nexpect 1101 checked false\n|1|bad.txt: line 2: expect: control 1101 is checked
jump 3\n|1|bad.txt: line 1: unknown command "jump"
press OK\nclick 1101\n|1|line 2: click: no window was waiting for this step
|1|bad.txt: the script has no step
# only a remark\n|1|bad.txt: the script has no step
CASES

# Nobody at the screen and no script: the sheet is cancelled, not left waiting for ever.
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --ui "$lib" 2>&1)
rc=$?
[ $rc -eq 0 ] || { echo "FAIL: a run with no script exit $rc: $out"; fail=1; }
case "$out" in *"result Cancel"*) ;; *) echo "FAIL: a run with no script gave '$out'"; fail=1 ;; esac

# options | exit | part of the message
while IFS='|' read -r opts code want; do
  # shellcheck disable=SC2086
  out=$(timeout 60 "$qvsheet" --headless $opts 2>&1)
  rc=$?
  [ $rc -eq "$code" ] || { echo "FAIL: '$opts' exit $rc, wanted $code"; fail=1; }
  case "$out" in *"$want"*) ;; *) echo "FAIL: '$opts' gave '$out'"; fail=1 ;; esac
done <<'CASES'
--document|2|--printer is needed
--printer P --document --device|2|choose one of --document, --device and --dialog
--printer P --device --dialog pdl|2|choose one of --document, --device and --dialog
--printer P --dialog tabs|2|--dialog needs one of pdl,
--template lib:1 --dialog pdl|2|--template shows a template, not a sheet
--printer P --device --user-default|2|--user-default goes with --document
--bogus|2|unknown option --bogus
--template nolib|2|--template needs LIBRARY:ID
--help|0|DrvDocumentPropertySheets
CASES
out=$(timeout 60 "$qvsheet" --headless --printer "No Such" --document --ui "$lib" 2>&1)
case "$out" in *'qvsheet: printer "No Such": no such printer'*) ;; *) echo "FAIL: a missing printer gave '$out'"; fail=1 ;; esac
exit $fail
