#!/bin/sh
# One sample document through the built printer-graphics library: it must print (exit 0) with
# its pages reaching the driver, as it draws through --reference.
# usage: print_sample.sh QVPRINT QWUC31RT_SO QWRP31RT_SO DOCUMENT
set -u
qvprint=$1 library=$2 recorder=$3 doc=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$library" "$recorder" "$QV_DRIVER_DIR/" || exit 1
"$qvprint" --module QWRP31RT.DLL --trace -o "$work/job.bin" "$doc" 2>"$work/trace.txt" || { echo "FAIL: printing $doc:"; cat "$work/trace.txt"; exit 1; }
pages=$(grep -c '^qvprint: DrvStartPage$' "$work/trace.txt")
want=$(grep -c '^page ' "$doc")
[ "$pages" = "$want" ] || { echo "FAIL: $doc: $pages pages reached the driver, $want described"; exit 1; }
exit 0
