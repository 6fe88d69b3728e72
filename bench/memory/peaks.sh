#!/bin/sh
# Peak memory and wall time of the inputs of make_inputs.sh, each run alone under
# /usr/bin/time -v on a store of its own: qvprint prints the page, clip and image documents
# (PCL XL), draws the image document as a reference page, and qvticket validates the ticket.
# usage: peaks.sh [BUILD_DIR]   (default build)
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh "$here/make_inputs.sh" "$work"
export QV_ROOT="$work/root"
"$build/bin/qvprint" -o "$work/warm.prn" >/dev/null 2>&1  # installs the demo printers
measure() {
  name=$1
  shift
  if /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt"; then rc=0; else rc=$?; fi
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  printf '%-28s exit %-3s peak %6d MB  wall %s\n' "$name" "$rc" $((peak / 1024)) "$wall"
}
measure "page 100000 x 100000" "$build/bin/qvprint" -o "$work/out.prn" "$work/bigpage.qvd"
measure "clip path of 65,534 points" "$build/bin/qvprint" -o "$work/out.prn" "$work/clip.qvd"
measure "image 9000 x 9000 printed" "$build/bin/qvprint" -o "$work/out.prn" "$work/image.qvd"
measure "image 9000 x 9000 reference" "$build/bin/qvprint" --reference "$work/ref.png" "$work/image.qvd"
measure "ticket of 200,000 features" "$build/bin/qvticket" "QW 7655C MFP" validate "$work/ticket.xml"
