#!/bin/sh
# The README's first command prints the sample through the built driver: run.sh with this
# build, a fresh store and a driver directory of its own, into a file it names.
# usage: run_sh.sh SOURCE_DIR BINARY_DIR
set -u
src=$1 bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/driver"
cp "$bin"/driver/*.so "$work/driver/" || exit 1
build=$(realpath --relative-to="$src" "$bin")
out=$(QV_BUILD_DIR="$build" QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver" "$src/run.sh" -o "$work/sample.prn" 2>&1) ||
  { echo "FAIL: run.sh: $out"; exit 1; }
case "$out" in *"printed into $work/sample.prn"*) ;; *) echo "FAIL: run.sh says '$out'"; exit 1 ;; esac
# With the PCL XL module built the demo printer prints its own language, its stream inside the
# PJL job header; otherwise the minimal output module logs the calls it got.
if grep -aq ') HP-PCL XL' "$work/sample.prn"; then
  "$bin/bin/pcldump" "$work/sample.prn" >/dev/null || { echo "FAIL: the PCL XL stream does not read back"; exit 1; }
  exit 0
fi
head -n 1 "$work/sample.prn" | grep -q '^StartDoc ' || { echo "FAIL: the output does not start with the document"; exit 1; }
grep -q '^EndDoc' "$work/sample.prn" || { echo "FAIL: the output does not end the document"; exit 1; }
exit 0
