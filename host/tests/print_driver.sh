#!/bin/sh
# qvprint prints the built-in sample through the built printer-graphics library: --install puts
# the demo printers in place, and printing loads QWUC31RT from the driver directory by its DLL
# name, enables a device for the demo printer and plays the document's DDI calls. A printer
# whose module registry names no output module refuses the job and says why, leaving no file;
# with the recording output module installed the job prints.
# usage: print_driver.sh QVPRINT QWUC31RT_SO QWRP31RT_SO
set -u
qvprint=$1 library=$2 recorder=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
# The driver's files are in the driver directory, as the spooler keeps them.
cp "$library" "$recorder" "$QV_DRIVER_DIR/" || exit 1
fail=0

"$qvprint" --install || { echo "FAIL: --install"; fail=1; }
msg=$("$qvprint" -o "$work/none.prn" 2>&1)
rc=$?
[ $rc -eq 1 ] || { echo "FAIL: without an output module qvprint exits $rc"; fail=1; }
case "$msg" in
  *'No output module is installed for the printer "QW 7655C MFP"'*) ;;
  *) echo "FAIL: without an output module qvprint says '$msg'"; fail=1 ;;
esac
[ -e "$work/none.prn" ] && { echo "FAIL: a job without an output module left a file"; fail=1; }

"$qvprint" --module QWRP31RT.DLL --trace -o "$work/job.bin" 2>"$work/trace.txt" || {
  echo "FAIL: printing the sample through QWUC31RT:"; cat "$work/trace.txt"; fail=1; }
[ -s "$work/job.bin" ] || { echo "FAIL: no job file, or an empty one"; fail=1; }
calls=$(grep -E '^qvprint: Drv(StartDoc|TextOut)$' "$work/trace.txt" | sort -u | tr '\n' ';')
[ "$calls" = "qvprint: DrvStartDoc;qvprint: DrvTextOut;" ] ||
  { echo "FAIL: the document's calls: '$calls'"; fail=1; }
# Both demo printers take a device.
"$qvprint" --printer RX2065 --module QWRP31RT.DLL -o "$work/job2.bin" || { echo "FAIL: printing on RX2065"; fail=1; }
[ -s "$work/job2.bin" ] || { echo "FAIL: no job file on RX2065"; fail=1; }
exit $fail
