#!/bin/sh
# qvprint prints the built-in sample through the built printer-graphics library: --install puts
# the demo printers in place, and printing loads QWUC31RT from the driver directory by its DLL
# name, enables a device for the demo printer and plays the document's DDI calls.
# usage: print_driver.sh QVPRINT QWUC31RT_SO
set -u
qvprint=$1 library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
# The driver's files are in the driver directory, as the spooler keeps them.
cp "$library" "$QV_DRIVER_DIR/" || exit 1
fail=0

"$qvprint" --install || { echo "FAIL: --install"; fail=1; }
"$qvprint" --trace -o "$work/job.bin" 2>"$work/trace.txt" || {
  echo "FAIL: printing the sample through QWUC31RT:"; cat "$work/trace.txt"; fail=1; }
[ -e "$work/job.bin" ] || { echo "FAIL: no job file"; fail=1; }
calls=$(grep -E '^qvprint: Drv(StartDoc|TextOut)$' "$work/trace.txt" | sort -u | tr '\n' ';')
[ "$calls" = "qvprint: DrvStartDoc;qvprint: DrvTextOut;" ] ||
  { echo "FAIL: the document's calls: '$calls'"; fail=1; }
# Both demo printers take a device.
"$qvprint" --printer RX2065 -o "$work/job2.bin" || { echo "FAIL: printing on RX2065"; fail=1; }
exit $fail
