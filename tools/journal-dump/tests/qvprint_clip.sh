#!/bin/sh
# Drawings under one clip share it: the print host hands the driver the same clip object for
# them (as GDI hands out a DC's clip while it is unchanged), so the journal holds one clip
# record per clip, not one per call. A clip that changes is recorded again. The lines lie on the
# printable area, where the host hands every one of them on.
# usage: qvprint_clip.sh QVPRINT QWUC31RT_SO JOURNAL_DUMP QWRP31RT_SO
set -u
qvprint=$1 library=$2 dump=$3 recpdl=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$library" "$recpdl" "$QV_DRIVER_DIR/" || exit 1
{
  echo "page A4"
  echo "clip rect 100 100 900 900 1000 1000 1900 1900"
  i=0
  while [ $i -lt 20 ]; do echo "line 0 $((i * 100 + 150)) 2000 $((i * 100 + 200))"; i=$((i + 1)); done
  echo "clip rect 200 200 800 800 1200 1200 1800 1800"
  echo "line 0 0 2000 2000"
  echo "line 0 2000 2000 0"
} >"$work/doc.qvd"
QV_JOURNAL_CAPTURE="$work/journal.jpc" "$qvprint" --module QWRP31RT.DLL -o "$work/job.bin" "$work/doc.qvd" \
  2>"$work/err.txt" || { echo "FAIL: printing"; cat "$work/err.txt"; exit 1; }
"$dump" "$work/journal.jpc" >"$work/dump.txt" 2>"$work/dumperr.txt" ||
  { echo "FAIL: the capture is damaged"; cat "$work/dumperr.txt"; exit 1; }
clips=$(grep -c '^JREC_CLIP ' "$work/dump.txt")
lines=$(grep -c '^JREC_LINETO ' "$work/dump.txt")
fail=0
[ "$lines" -eq 22 ] || { echo "FAIL: $lines line records for 22 lines"; fail=1; }
[ "$clips" -eq 2 ] || { echo "FAIL: $clips clip records for 2 clips under 22 lines"; fail=1; }
exit $fail
