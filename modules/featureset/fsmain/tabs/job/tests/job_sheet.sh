#!/bin/sh
# The Job tab in the printing preferences of the demo printer, its model given a standard hard
# disk (the demo's own disk is an option of its Device Settings). A first run switches job
# storage on, chooses private print, types the access code 1234 and the custom job name
# "Report" and presses OK: the settings API then reads private print and the name, and the
# DEVMODE given back holds the code one digit value per byte. A second run types 12a4 (the
# number edit keeps 124): OK brings the warning that the access code is incorrect and leaves
# the sheet open on the Job tab.
# Every snapshot is a valid PNG.
# usage: job_sheet.sh MODELS QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
cp -r "$models" "$work/models" || exit 1
# The description is UTF-16 with CR LF lines.
iconv -f UTF-16 -t UTF-8 "$models/qw7655c.mds" |
  sed 's/^\(HardDiskSupport=1\)\(\r\{0,1\}\)$/\1\2\nHardDiskStandard=1\2/' |
  iconv -f UTF-8 -t UTF-16 > "$work/models/qw7655c.mds" || { echo "FAIL: the model could not be changed"; exit 1; }
sheet_install --models "$work/models"

printf 'page 7\nclick 1476\nexpect 1476 checked 1\nclick 1023\nclick 3011\ntype 1234\nclick 1461\nclick 1462\ntype Report\nclick 1\n' \
  > "$work/private.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/private.txt" \
  --snapshot "$work/private" 2>&1)
has "$out" "result OK" "the run choosing private print"
# The main section starts the private part; its job-storage word lies at 240 (line 00F0):
# kind 3 with the storage switch (bit 20), then the code's digit values.
has "$out" "00F0: 03 00 10 00 01 02 03 04" "the DEVMODE given back"
has "$out" "00A0: 52 65 70 6F 72 74 00" "the job name in the DEVMODE given back"
has "$("$jwpdctl" "$printer" get 80)" "JWPD_ID_JOB_STORAGE: 1 3 " "the stored storage kind"
has "$("$jwpdctl" "$printer" get 83 /s)" '"Report"' "the stored job name"

# OK brings the warning (its text is the box's control 65535); after it the Job tab is still there.
{
  printf 'page 7\nexpect 1023 checked 1\nclick 3011\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\n'
  printf 'key Backspace\ntype 12a4\nclick 1\nwait "Job storage (x-JRT)"\n'
  printf 'expect 65535 text "The Access code is incorrect. Please type 4 numeric characters for the Access code."\n'
  printf 'click 1\nexpect 1023 checked 1\nexpect 3011 enabled 1\n'
} > "$work/letter.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/letter.txt" \
  --snapshot "$work/letter" 2>&1)
has "$out" "result Cancel" "the run typing 12a4 (OK refused, the sheet stays)"
ran "$out" "the run typing 12a4"
has "$("$jwpdctl" "$printer" get 80)" "JWPD_ID_JOB_STORAGE: 1 3 " "the storage kind after the refused code"

sheet_pngcheck "$work"/private/*.png "$work"/letter/*.png
exit $fail
