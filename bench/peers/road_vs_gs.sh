#!/usr/bin/env bash
# This driver's print roads side by side with Ghostscript's printer devices, on documents made
# from the samples: text (text.qvd), vector (lines.qvd and fills.qvd by turns) and images
# (images.qvd and jpeg.qvd by turns), each of 1, 100 and 1,000 pages; and documents of a fixed
# length: a 24-bit PNG photo on each of 20 pages (png:20), a JPEG filling each of 20 pages
# (jpeg:20), a 20-page office document of a letter, a table, a chart, a picture and dense text
# by turns (office:20) and the same without its pictures (plain:20), a letterhead picture
# across the top of each of 36 pages of text (repeat:36), three photos in turn on 30 pages
# (turns:30), and a one-page job: the office document's letter with its logo (office:1).
#
# Each road prints the document through qvprint; its peer is the matching Ghostscript device
# given the PDF this driver prints of the same document, so that both draw the same content:
#
#   pclxl    PCL XL (QW 7655C MFP)        gs -sDEVICE=pxlcolor -r600
#   qwpcl5e  PCL5e  (QW 7655C MFP)        gs -sDEVICE=ljet4 -r600
#   pcl5c    PCL5c  (QW 7655C MFP)        gs -sDEVICE=cljet5 (its own 300 dpi)
#   pdf      PDF    (QW 7655C MFP)        gs -sDEVICE=pdfwrite
#   pxlmono  PCL XL (RX2065, monochrome)  gs -sDEVICE=pxlmono -r600
#   pcl5e    PCL5e  (RX2065)              gs -sDEVICE=ljet4 -r600
#
# The runs are interleaved (driver, peer, driver, peer ...) so that both see the same machine.
# Printed per road and document: pages a second (wall time, median), the CPU time (user +
# system of the whole process, median) of each, the CPU ratio (the median of the runs' ratios
# of the driver's CPU time to the peer's: below 1 means this driver is faster), bytes a page of
# each output and the peak resident memory of each. Pin it to a few processors for steadier
# figures (taskset -c 2-5 road_vs_gs.sh ...).
#
# usage: road_vs_gs.sh [--quick] [--pages "1 100 1000"] [--runs N] [--kinds "text vector images png:20 ..."]
#                      [--roads "pclxl qwpcl5e pcl5c pdf pxlmono pcl5e"] [BUILD_DIR]
#   --kinds   the documents: a kind alone is made at each size of --pages, KIND:N at N pages
#             (kinds: text, vector, images, office, plain, png, jpeg, repeat, turns)
#   --quick   1 and 20 pages, one run (for trying a change out); default 1, 100, 1000 and 3 runs
# BUILD_DIR defaults to build/. It is not a CTest test: a full run takes many minutes.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
samples="$source_dir/data/samples"
pages_list="1 100 1000"
runs=3
kinds="text vector images png:20 jpeg:20 office:20 plain:20 repeat:36 turns:30 office:1"
roads="pclxl qwpcl5e pcl5c pdf pxlmono pcl5e"
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) pages_list="1 20"; runs=1 ;;
    --pages) pages_list=${2:?--pages needs a list}; shift ;;
    --runs) runs=${2:?--runs needs a number}; shift ;;
    --kinds) kinds=${2:?--kinds needs a list}; shift ;;
    --roads) roads=${2:?--roads needs a list}; shift ;;
    -h|--help) sed -n '2,34p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "road_vs_gs.sh: unknown option $1" >&2; exit 2 ;;
    *) build=$1 ;;
  esac
  shift
done
build=$(cd "${build:-$source_dir/build}" && pwd)
qvprint="$build/bin/qvprint"
[ -x "$qvprint" ] || { echo "road_vs_gs.sh: no $qvprint (build first)" >&2; exit 1; }
command -v gs >/dev/null || { echo "road_vs_gs.sh: Ghostscript (gs) is not installed" >&2; exit 1; }
command -v python3 >/dev/null || { echo "road_vs_gs.sh: python3 is not installed (it times the runs)" >&2; exit 1; }
case "$runs" in ''|*[!0-9]*|0) echo "road_vs_gs.sh: --runs takes a positive number" >&2; exit 2 ;; esac

work=$(mktemp -d "${TMPDIR:-/tmp}/road-vs-gs-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$samples"/*.png "$samples"/*.jpg "$work/"

# ---- documents --------------------------------------------------------------------------------

# shellcheck source=../include/roads.sh
. "$source_dir/bench/include/roads.sh"

# ---- roads ------------------------------------------------------------------------------------

road_label() {
  case "$1" in
    pclxl) echo "PCL XL vs pxlcolor -r600" ;;
    pxlmono) echo "PCL XL mono vs pxlmono -r600" ;;
    pcl5e) echo "PCL5e mono vs ljet4 -r600" ;;
    qwpcl5e) echo "PCL5e vs ljet4 -r600" ;;
    pcl5c) echo "PCL5c vs cljet5 (300 dpi)" ;;
    pdf) echo "PDF vs pdfwrite" ;;
  esac
}
gs_args() {
  case "$1" in
    pclxl) echo "-sDEVICE=pxlcolor -r600" ;;
    pxlmono) echo "-sDEVICE=pxlmono -r600" ;;
    pcl5e|qwpcl5e) echo "-sDEVICE=ljet4 -r600" ;;
    pcl5c) echo "-sDEVICE=cljet5" ;;
    pdf) echo "-sDEVICE=pdfwrite" ;;
  esac
}

# Each road has a store of its own, installed once, with its printer's language selected.
setup_road() {
  local road=$1 root="$work/root-$1"
  QV_ROOT="$root" "$qvprint" --install --printer "$(road_printer "$road")" --module "$(road_module "$road")" \
    --pdl "$(road_pdl "$road")" >"$work/install-$road.log" 2>&1 ||
    { echo "road_vs_gs.sh: cannot set up $road:" >&2; cat "$work/install-$road.log" >&2; exit 1; }
}
# A warm-up print per road, so that first-use work (fonts found, store made) is not measured.
for road in $roads; do
  setup_road "$road"
  QV_ROOT="$work/root-$road" "$qvprint" --printer "$(road_printer "$road")" -o "$work/warm.out" \
    "$samples/pages.qvd" >/dev/null 2>&1 || { echo "road_vs_gs.sh: warm-up print of $road failed" >&2; exit 1; }
done
# The PDF road gives the peers their input.
setup_road pdf

# measure NAME OUTPUT command...: appends "cpu wall peak_kb bytes" to $work/NAME.txt; the CPU
# time is user + system of the process and its children, to the microsecond.
measure() {
  local name=$1 output=$2
  shift 2
  rm -f "$output"
  if ! python3 - "$work/time.txt" "$@" >"$work/cmd.log" 2>&1 <<'PY'; then
import resource, subprocess, sys, time
# What children ran before (a launcher of python3 itself) is not the command's.
before = resource.getrusage(resource.RUSAGE_CHILDREN)
start = time.monotonic()
code = subprocess.call(sys.argv[2:])
wall = time.monotonic() - start
r = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = r.ru_utime + r.ru_stime - before.ru_utime - before.ru_stime
with open(sys.argv[1], "w") as f:
    f.write("%.6f %.6f %d\n" % (cpu, wall, r.ru_maxrss))
sys.exit(code)
PY
    echo "road_vs_gs.sh: failed: $*" >&2
    cat "$work/cmd.log" >&2
    exit 1
  fi
  local bytes
  bytes=$(stat -c %s "$output")
  awk -v b="$bytes" '{ printf "%.6f %.6f %d %d\n", $1, $2, $3, b }' "$work/time.txt" >>"$work/$name.txt"
}
# median COLUMN FILE
median() {
  cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The documents, as KIND:PAGES.
docs=""
for kind in $kinds; do
  case "$kind" in
    *:*) docs="$docs $kind" ;;
    *) for pages in $pages_list; do docs="$docs $kind:$pages"; done ;;
  esac
done

echo "road_vs_gs: $(nproc) CPUs, $(gs --version | sed 's/^/Ghostscript /'), runs $runs, build $build"
for d in $docs; do
  kind=${d%%:*} pages=${d#*:}
  case "$pages" in ''|*[!0-9]*|0) echo "road_vs_gs.sh: $d: the pages must be a positive number" >&2; exit 2 ;; esac
  doc=$(make_doc "$kind" "$pages")
  pdf="$work/$kind-$pages.pdf"
  QV_ROOT="$work/root-pdf" "$qvprint" -o "$pdf" "$doc" >/dev/null 2>&1 ||
    { echo "road_vs_gs.sh: cannot print $kind-$pages as PDF" >&2; exit 1; }
  for road in $roads; do rm -f "$work/ours-$road.txt" "$work/peer-$road.txt"; done
  r=0
  while [ $r -lt "$runs" ]; do
    for road in $roads; do
      measure "ours-$road" "$work/ours.out" env QV_ROOT="$work/root-$road" "$qvprint" \
        --printer "$(road_printer "$road")" -o "$work/ours.out" "$doc"
      # shellcheck disable=SC2046
      measure "peer-$road" "$work/peer.out" gs -q -dSAFER -dBATCH -dNOPAUSE $(gs_args "$road") \
        -sOutputFile="$work/peer.out" "$pdf"
    done
    r=$((r + 1))
  done
  printf '\n%s, %d page(s)\n' "$kind" "$pages"
  printf '%-30s %10s %10s %8s %8s %11s %11s %9s %9s\n' road "pages/s" "gs pages/s" "CPU s" "gs CPU s" \
    "bytes/page" "gs b/page" "peak MiB" "gs MiB"
  for road in $roads; do
    o="$work/ours-$road.txt" p="$work/peer-$road.txt"
    # The runs' CPU ratios, each of a run of ours and the peer's run after it.
    paste -d' ' "$o" "$p" | awk '{ print ($5 > 0 ? $1 / $5 : 0) }' >"$work/pairs.txt"
    ratio=$(median 1 "$work/pairs.txt")
    awk -v label="$(road_label "$road")" -v pages="$pages" -v ratio="$ratio" \
      -v oc="$(median 1 "$o")" -v ow="$(median 2 "$o")" -v om="$(median 3 "$o")" -v ob="$(median 4 "$o")" \
      -v pc="$(median 1 "$p")" -v pw="$(median 2 "$p")" -v pm="$(median 3 "$p")" -v pb="$(median 4 "$p")" \
      'BEGIN {
         printf "%-30s %10.1f %10.1f %8.3f %8.3f %11.0f %11.0f %9.1f %9.1f   ratio %.2f\n", label,
           pages / (ow > 0 ? ow : 0.001), pages / (pw > 0 ? pw : 0.001), oc, pc, ob / pages, pb / pages,
           om / 1024, pm / 1024, ratio
       }'
    printf '%s %s %.2f\n' "$d" "$road" "$ratio" >>"$work/ratios.txt"
    awk -v d="$d" -v r="$road" -v om="$(median 3 "$o")" -v pm="$(median 3 "$p")" \
      'BEGIN { printf "%s %s %.2f\n", d, r, (pm > 0 ? om / pm : 0) }' >>"$work/memory.txt"
  done
done

# The summaries, document by road: CPU ratios, and the ratios of the median peak memories.
summary() {  # title file
  printf '\n%s\n' "$1"
  local header="| document    |" rule="|-------------|" row v d road
  for road in $roads; do
    header="$header $(printf '%7s' "$road") |"
    rule="$rule---------|"
  done
  echo "$header"
  echo "$rule"
  for d in $docs; do
    row=$(printf '| %-11s |' "$d")
    for road in $roads; do
      v=$(awk -v d="$d" -v r="$road" '$1 == d && $2 == r { print $3 }' "$2")
      row="$row $(printf '%7s' "${v:--}") |"
    done
    echo "$row"
  done
}
summary "CPU ratio (this driver / Ghostscript), median of $runs interleaved pair(s)" "$work/ratios.txt"
summary "Peak memory ratio (this driver / Ghostscript), of the medians" "$work/memory.txt"
