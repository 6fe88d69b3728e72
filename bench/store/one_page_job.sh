#!/usr/bin/env bash
# What a one-page job costs before and after its page: the median wall and CPU time of one-page
# text, vector and image jobs (PCL XL on the demo colour printer), and for each the system
# calls the store and the fonts make: syncs, file locks (SQLite takes one for every read of the
# store outside a transaction), reads of the store's log, font files opened. Then the size of
# the store's log after many jobs, a process each: it must stay bounded.
#
# usage: one_page_job.sh [--runs N] [--jobs M] [BUILD_DIR]   (default 15 runs, 150 jobs, build/)
#   QVPRINT=PROGRAM runs another qvprint (a wrapper of an older build, to compare with)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
samples="$source_dir/data/samples"
runs=15
jobs=150
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=${2:?--runs needs a number}; shift ;;
    --jobs) jobs=${2:?--jobs needs a number}; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "one_page_job.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(cd "${build:-$source_dir/build}" && pwd)
qvprint=${QVPRINT:-$build/bin/qvprint}
[ -x "$qvprint" ] || { echo "one_page_job.sh: no $qvprint (build first)" >&2; exit 1; }
command -v strace >/dev/null || { echo "one_page_job.sh: strace is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "one_page_job.sh: /usr/bin/time (GNU time) is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/one-page-job-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$samples"/*.png "$samples"/*.jpg "$work/"
# shellcheck source=../include/roads.sh
. "$source_dir/bench/include/roads.sh"

export QV_ROOT="$work/root"
"$qvprint" --install --printer "QW 7655C MFP" --module QWXL31RT.DLL --pdl pclxl >/dev/null
"$qvprint" -o "$work/out.prn" "$samples/pages.qvd" >/dev/null  # first use out of the way

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-8s %8s %8s %6s %7s %9s %6s\n' kind "wall s" "CPU s" syncs "locks" "log reads" fonts
for kind in text vector images; do
  doc=$(make_doc "$kind" 1)
  : >"$work/times.txt"
  for _ in $(seq "$runs"); do
    /usr/bin/time -a -o "$work/times.txt" -f '%e %U %S' "$qvprint" -o "$work/out.prn" "$doc" >/dev/null
  done
  wall=$(cut -d' ' -f1 "$work/times.txt" | median)
  cpu=$(awk '{ print $2 + $3 }' "$work/times.txt" | median)
  strace -f -o "$work/trace.txt" -e trace=fsync,fdatasync,fcntl,pread64,openat "$qvprint" -o "$work/out.prn" "$doc" >/dev/null
  syncs=$(grep -cE '^[0-9]+ +(fsync|fdatasync)\(' "$work/trace.txt" || true)
  locks=$(grep -cE '^[0-9]+ +fcntl\(.*F_(OFD_)?SETLK' "$work/trace.txt" || true)
  wal_fd=$(grep -E 'openat\(.*store\.db-wal"' "$work/trace.txt" | head -1 | sed -E 's/.*= ([0-9]+)$/\1/')
  log_reads=0
  [ -n "$wal_fd" ] && log_reads=$(grep -cE "^[0-9]+ +pread64\\($wal_fd," "$work/trace.txt" || true)
  fonts=$(grep -E 'openat\(.*\.(ttf|otf|ttc)"' "$work/trace.txt" | grep -vc ENOENT || true)
  printf '%-8s %8s %8s %6s %7s %9s %6s\n' "$kind" "$wall" "$cpu" "$syncs" "$locks" "$log_reads" "$fonts"
done

doc=$(make_doc vector 1)
most=0
for _ in $(seq "$jobs"); do
  "$qvprint" -o "$work/out.prn" "$doc" >/dev/null
  size=$(stat -c %s "$QV_ROOT/store.db-wal" 2>/dev/null || echo 0)
  [ "$size" -gt "$most" ] && most=$size
done
echo "store log after $jobs more jobs: $(stat -c %s "$QV_ROOT/store.db-wal" 2>/dev/null || echo 0) bytes (largest $most)"
