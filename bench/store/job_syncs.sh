#!/bin/sh
# The syncs and the wall time of a one-page job: strace counts fsync and fdatasync of the
# whole process (the store's and the output file's), then the job runs RUNS times.
# usage: job_syncs.sh [BUILD_DIR] [RUNS]   (default build, 20)
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root"
printf 'page A4\nline 100 100 2000 2000\n' >"$work/page.qvd"
"$build/bin/qvprint" -o "$work/out.prn" "$work/page.qvd"  # installs the demo printers
"$build/bin/qvprint" -o "$work/out.prn" "$work/page.qvd"
strace -f -c -e trace=fsync,fdatasync -o "$work/strace.txt" "$build/bin/qvprint" -o "$work/out.prn" "$work/page.qvd"
grep -E 'fsync|fdatasync|total' "$work/strace.txt"
start=$(date +%s%N)
i=0
while [ $i -lt "$runs" ]; do
  "$build/bin/qvprint" -o "$work/out.prn" "$work/page.qvd"
  i=$((i + 1))
done
end=$(date +%s%N)
echo "one-page job: $(((end - start) / runs / 1000000)) ms wall on average over $runs runs"
