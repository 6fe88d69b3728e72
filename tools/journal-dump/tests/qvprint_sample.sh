#!/bin/sh
# The print host's built-in sample through the built QWUC31RT, with the journal captured
# (QV_JOURNAL_CAPTURE): journal-dump reads the capture whole, every record agrees with its size,
# and the document's records are there. The recording output module is installed: a printer
# without an output module refuses the job.
# usage: qvprint_sample.sh QVPRINT QWUC31RT_SO JOURNAL_DUMP QWRP31RT_SO
set -u
qvprint=$1 library=$2 dump=$3 recpdl=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$library" "$recpdl" "$QV_DRIVER_DIR/" || exit 1
QV_JOURNAL_CAPTURE="$work/journal.jpc" "$qvprint" --module QWRP31RT.DLL -o "$work/job.bin" 2>"$work/err.txt" ||
  { echo "FAIL: printing the sample"; cat "$work/err.txt"; exit 1; }
"$dump" "$work/journal.jpc" >"$work/dump.txt" 2>"$work/dumperr.txt" ||
  { echo "FAIL: the capture is damaged"; cat "$work/dumperr.txt"; exit 1; }
fail=0
if grep -q 'BAD(' "$work/dump.txt"; then echo "FAIL: records disagree with their sizes:"; grep 'BAD(' "$work/dump.txt"; fail=1; fi
head -1 "$work/dump.txt" | grep -q '^JREC_START_DOC ' || { echo "FAIL: the journal does not start with JREC_START_DOC"; fail=1; }
for t in JREC_TEXTOUT JREC_FONT JREC_STROKEPATH JREC_FILLPATH JREC_BITBLT JREC_STRETCHBLT JREC_PAINT JREC_CLIP; do
  grep -q "^$t " "$work/dump.txt" || { echo "FAIL: no $t record"; fail=1; }
done
exit $fail
