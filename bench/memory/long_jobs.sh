#!/usr/bin/env bash
# Peak resident memory of qvprint for long jobs, per print road: documents of 1, 100 and 1,000
# pages made from the samples (text: text.qvd; vector: lines.qvd and fills.qvd by turns; images:
# images.qvd and jpeg.qvd by turns), each printed once under /usr/bin/time on a store of its own
# per road (installed and warmed up first). Printed: the peak in MiB per road and page count,
# and the ratio of the largest to one page.
#
# usage: long_jobs.sh [--pages "1 100 1000"] [--kinds "text vector images"]
#                     [--roads "pclxl pxlmono pcl5e pcl5c pdf"] [--qvprint PATH] [BUILD_DIR]
# BUILD_DIR defaults to build/; --qvprint prints with another qvprint (its driver directory is
# the build's). Not a CTest test.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
samples="$source_dir/data/samples"
pages_list="1 100 1000"
kinds="text vector images"
roads="pclxl pxlmono pcl5e pcl5c pdf"
build=""
qvprint=""
while [ $# -gt 0 ]; do
  case "$1" in
    --pages) pages_list=${2:?--pages needs a list}; shift ;;
    --kinds) kinds=${2:?--kinds needs a list}; shift ;;
    --roads) roads=${2:?--roads needs a list}; shift ;;
    --qvprint) qvprint=${2:?--qvprint needs a path}; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "long_jobs.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(cd "${build:-$source_dir/build}" && pwd)
qvprint=${qvprint:-$build/bin/qvprint}
[ -x "$qvprint" ] || { echo "long_jobs.sh: no $qvprint (build first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "long_jobs.sh: /usr/bin/time (GNU time) is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/long-jobs-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$samples"/*.png "$samples"/*.jpg "$work/"

# shellcheck source=../include/roads.sh
. "$source_dir/bench/include/roads.sh"

for road in $roads; do
  root="$work/root-$road"
  QV_ROOT="$root" "$qvprint" --install --printer "$(road_printer "$road")" --module "$(road_module "$road")" \
    --pdl "$(road_pdl "$road")" >"$work/install.log" 2>&1 ||
    { echo "long_jobs.sh: cannot set up $road:" >&2; cat "$work/install.log" >&2; exit 1; }
  QV_ROOT="$root" "$qvprint" --printer "$(road_printer "$road")" -o "$work/warm.out" "$samples/pages.qvd" \
    >/dev/null 2>&1 || { echo "long_jobs.sh: warm-up print of $road failed" >&2; exit 1; }
done

echo "long_jobs: peak resident memory (MiB) of qvprint, $qvprint"
for kind in $kinds; do
  for pages in $pages_list; do make_doc "$kind" "$pages" >/dev/null; done
  printf '\n%-8s %-8s' "$kind" road
  for pages in $pages_list; do printf ' %9s' "$pages p."; done
  printf ' %7s\n' ratio
  for road in $roads; do
    printf '%-8s %-8s' "" "$road"
    first="" last=""
    for pages in $pages_list; do
      if ! QV_ROOT="$work/root-$road" /usr/bin/time -f '%M' -o "$work/time.txt" "$qvprint" \
          --printer "$(road_printer "$road")" -o "$work/out.prn" "$work/$kind-$pages.qvd" >"$work/cmd.log" 2>&1; then
        echo; echo "long_jobs.sh: $road failed on $kind-$pages:" >&2; cat "$work/cmd.log" >&2; exit 1
      fi
      kb=$(tail -n 1 "$work/time.txt")
      first=${first:-$kb}
      last=$kb
      awk -v k="$kb" 'BEGIN { printf " %9.1f", k / 1024 }'
    done
    awk -v a="$first" -v b="$last" 'BEGIN { printf " %6.2fx\n", b / a }'
  done
done
