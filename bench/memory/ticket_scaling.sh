#!/bin/sh
# Peak memory and wall time of `qvticket validate` over tickets of growing size
# (make_ticket.py), for each kind of feature: both should grow in step with the ticket.
# usage: ticket_scaling.sh [BUILD_DIR] [SIZES]   (default build, "25000 50000 100000 200000")
set -eu
build=$(cd "${1:-build}" && pwd)
sizes=${2:-25000 50000 100000 200000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root"
"$build/bin/qvprint" -o "$work/warm.prn" >/dev/null 2>&1  # installs the demo printers
for kind in foreign keyword; do
  for n in $sizes; do
    python3 "$here/make_ticket.py" --kind "$kind" "$n" "$work/ticket.xml"
    if /usr/bin/time -v "$build/bin/qvticket" "QW 7655C MFP" validate "$work/ticket.xml" >/dev/null \
      2>"$work/time.txt"; then rc=0; else rc=$?; fi
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
    printf '%-8s %7d features %5d KB  exit %-3s peak %5d MB  wall %s\n' "$kind" "$n" \
      $(($(wc -c <"$work/ticket.xml") / 1024)) "$rc" $((peak / 1024)) "$wall"
  done
done
