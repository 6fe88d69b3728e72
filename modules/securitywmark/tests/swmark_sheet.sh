#!/bin/sh
# The Add/Edit Security Watermark and Adjust Calibration dialogs of the demo printer through
# qvsheet --dialog, by script and headless, the module installed into the printer's registry:
# Add refuses an empty name (8029), then three [None] lines (8033), then a user-defined line
# without text (8030, the focus on line 1), and takes a definition with a line of its own; Edit
# of the definition the job's selection names shows it, a default one with name and lines
# locked; a printer forcing overprint shows Overprint checked and disabled; on a printer locked
# to black and white only OK turns the job's colour mode to black and white; the calibration
# dialog's Cancel and OK; Print Sample on the bare FILE: port says it could not send, and on a
# port naming a file writes the calibration job there (PJL around one PCL XL page that pcldump
# reads) and says it was sent. Every snapshot is a valid PNG.
# usage: swmark_sheet.sh PCLDUMP QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
pcldump=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
. "$(dirname "$0")/../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
mkdir -p "$QV_ROOT/c" "$work/shots"
sheet_install --module QWSW31RT.DLL
sheet() {  # name script-file arguments...
  name=$1 script=$2
  shift 2
  timeout 60 "$qvsheet" --headless --printer "$printer" "$@" --script "$script" --snapshot "$work/shots/$name" 2>&1
}
settings() { "$jwpdctl" "$printer" "$@" 2>&1; }

# Add over the defaults: the three refusals in their order, each message shown once.
printf '%s\n' 'wait "Add Security Watermark"' 'expect 1001 enabled 1' 'expect 2535 enabled 0' \
  'click 2554' 'key End' 'key Shift+Home' 'key Delete' 'press OK' \
  'wait "Security Watermark"' 'expect 65535 text "Security Watermark name requires you to type a name."' 'press OK' \
  'click 2554' 'type Mine' 'select 2570 "[None]"' 'expect 2566 enabled 0' 'press OK' \
  'wait "Security Watermark"' \
  'expect 65535 text "You must select at least one option from Line 1, Line 2, or Line 3 text."' 'press OK' \
  'select 2570 "User defined"' 'expect 2566 enabled 1' 'press OK' \
  'wait "Security Watermark"' 'expect 65535 text "Please type valid Security Watermark text."' 'press OK' \
  'type Internal' 'expect 2566 text Internal' 'press OK' > "$work/add.txt"
out=$(sheet add "$work/add.txt" --dialog swmark)
has "$out" "result OK" "the run adding a definition"

# Edit of the definition that the job selects: the first default, its name and lines locked.
has "$(settings set 120 1 0 "s:Confidential 1" save)" "saved" "the selection of the first default"
printf '%s\n' 'wait "Edit Security Watermark"' 'expect 2554 text "Confidential 1"' 'expect 2554 enabled 0' \
  'expect 2570 enabled 0' 'expect 2566 text Confidential' 'expect 2566 enabled 0' 'expect 2557 enabled 1' \
  'select 2557 Magenta' 'press Cancel' > "$work/edit.txt"
out=$(sheet edit "$work/edit.txt" --dialog swmark)
has "$out" "result Cancel" "the run editing the first default"

# A printer in host raster mode forces overprint: checked, and the user cannot clear it.
has "$(settings set 3301 1 save)" "saved" "host raster mode"
printf '%s\n' 'wait "Edit Security Watermark"' 'expect 1001 checked 1' 'expect 1001 enabled 0' 'press Cancel' \
  > "$work/overprint.txt"
out=$(sheet overprint "$work/overprint.txt" --dialog swmark)
has "$out" "result Cancel" "the run with overprint forced"
has "$(settings set 3301 0 save)" "saved" "host raster mode off"

# Locked to black and white: Black alone, greyed; Cancel leaves the job's colour mode, OK
# turns it to black and white (2).
has "$(settings set 3121 1 save)" "saved" "the black-and-white lock"
colour=$(settings get 50)
printf '%s\n' 'expect 2557 text Black' 'expect 2557 enabled 0' 'press Cancel' > "$work/mono.txt"
out=$(sheet mono "$work/mono.txt" --dialog swmark)
has "$out" "result Cancel" "the run cancelled on a black-and-white printer"
[ "$(settings get 50)" = "$colour" ] || { echo "FAIL: Cancel changed the colour mode: $(settings get 50)"; fail=1; }
lacks "$colour" "COLOR_MODE: 1 2 " "the colour mode before"
printf '%s\n' 'press OK' > "$work/monook.txt"
out=$(sheet monook "$work/monook.txt" --dialog swmark)
has "$out" "result OK" "the run kept on a black-and-white printer"
has "$(settings get 50)" "COLOR_MODE: 1 2 " "the colour mode after OK"
has "$(settings set 3121 0 save)" "saved" "the black-and-white lock off"

printf '%s\n' 'select 2573 Dark' 'select 2574 "Contrast 9"' 'press Cancel' > "$work/cancel.txt"
out=$(sheet calcancel "$work/cancel.txt" --dialog swcalib)
has "$out" "result Cancel" "the calibration cancelled"
printf '%s\n' 'expect 2573 text Normal' 'select 2574 "Contrast 2"' 'press OK' > "$work/calok.txt"
out=$(sheet calok "$work/calok.txt" --dialog swcalib)
has "$out" "result OK" "the calibration kept"

# Print Sample: the printer's FILE: port names no file, so nothing can be sent.
printf '%s\n' 'press 2526' 'wait "Adjust Calibration"' \
  'expect 65535 text "The calibration sample could not be sent to the printer."' 'press OK' 'press Cancel' \
  > "$work/nofile.txt"
out=$(sheet nofile "$work/nofile.txt" --dialog swcalib)
has "$out" "result Cancel" "Print Sample on FILE:"
# The machine's own folders are there; no file is.
[ -z "$(find "$QV_ROOT/c" -type f)" ] || { echo "FAIL: a sample went somewhere: $(find "$QV_ROOT/c" -type f)"; fail=1; }

# A port naming a file takes the calibration job.
"$qvprint" --install --port 'C:\calibration.prn' >/dev/null || { echo "FAIL: qvprint --install --port"; exit 1; }
printf '%s\n' 'press 2526' 'wait "Adjust Calibration"' \
  'expect 65535 text "The calibration sample has been sent to the printer."' 'press OK' 'press Cancel' \
  > "$work/sample.txt"
out=$(sheet sample "$work/sample.txt" --dialog swcalib)
has "$out" "result Cancel" "Print Sample on a file port"
job="$QV_ROOT/c/calibration.prn"
if [ -s "$job" ]; then
  has "$(head -c 200 "$job" | tr -d '\000\033')" '@PJL JOB NAME="SecurityWatermarkCalibration"' "the sample's job header"
  has "$(tail -c 100 "$job" | tr -d '\000\033')" '@PJL EOJ NAME="SecurityWatermarkCalibration"' "the sample's job trailer"
  dump=$("$pcldump" "$job" 2>&1) || { echo "FAIL: pcldump refused the sample: $dump" | head -5; fail=1; }
  [ "$(printf '%s\n' "$dump" | grep -c '^BeginPage')" -eq 1 ] || { echo "FAIL: the sample is not one page"; fail=1; }
  has "$dump" 'Text TextData:ubyte_array="CONTRAST 5"' "the sample's labels"
  has "$dump" "EndSession" "the sample's PCL XL stream"
else
  echo "FAIL: no calibration job in $job"
  fail=1
fi

shots=$(find "$work/shots" -name '*.png' | wc -l)
[ "$shots" -gt 0 ] || { echo "FAIL: no snapshots"; fail=1; }
# shellcheck disable=SC2046  # snapshot paths hold no blanks
sheet_pngcheck $(find "$work/shots" -name '*.png')
exit $fail
