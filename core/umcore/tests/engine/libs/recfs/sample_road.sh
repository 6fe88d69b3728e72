#!/bin/sh
# The print host's built-in sample, recorded by the front end of the built QWUC31RT and played
# by its job controller and print job into the recording feature set, which qvprint installs
# into the demo printer's module registry with the module's own install command, beside the
# recording output module (a printer without an output module refuses the job).
# usage: sample_road.sh QVPRINT QWUC31RT_SO QWRF31RT_SO QWRP31RT_SO
set -u
qvprint=$1 library=$2 recfs=$3 recpdl=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$library" "$recfs" "$recpdl" "$QV_DRIVER_DIR/" || exit 1
fail=0
# The output module first: its install writes "FeatureSet1", the feature set takes the next.
"$qvprint" --install --module QWRP31RT.DLL --module QWRF31RT.DLL || { echo "FAIL: installing the recording feature set"; exit 1; }
QV_RECFS_LOG="$work/fs.log" "$qvprint" -o "$work/job.bin" 2>"$work/err.txt" ||
  { echo "FAIL: printing the sample"; cat "$work/err.txt"; exit 1; }
[ -s "$work/fs.log" ] || { echo "FAIL: the feature set logged nothing"; exit 1; }
# The document's hooks, in order at its ends, and the drawing calls of the sample.
[ "$(head -2 "$work/fs.log" | cut -d' ' -f2 | tr '\n' ' ')" = "StartDoc StartPage " ] ||
  { echo "FAIL: the log does not start with the document and its first page"; fail=1; }
[ "$(tail -2 "$work/fs.log" | cut -d' ' -f2 | tr '\n' ' ')" = "EndPage EndDoc " ] ||
  { echo "FAIL: the log does not end with the last page and the document"; fail=1; }
for hook in BitBlt StretchBlt PatBlt LineTo FillPath StrokePath StrokeAndFillPath; do
  grep -q "^1 $hook " "$work/fs.log" || { echo "FAIL: no $hook reached the feature set"; fail=1; }
done
pages=$(grep -c '^1 StartPage' "$work/fs.log")
[ "$pages" = "$(grep -c '^1 EndPage' "$work/fs.log")" ] || { echo "FAIL: pages started and ended differ"; fail=1; }
[ $fail = 0 ] || cat "$work/fs.log"
exit $fail
