#!/usr/bin/env bash
# Has the independent readers draw the samples and the document corpus in every output
# language of both demo printers, and the sheets of the layouts (pages per sheet, scaling,
# booklet, poster, reverse order, watermark), through pagecheck, which compares the sheets with
# the reference sheets of `qvprint --reference --sheets`.
#
#   testing/scripts/pagecheck_all.sh [DOC.qvd...]     (from anywhere; default: data/samples and
#                                                      data/corpus)
#
# Needs the release tree build/ (or a link build -> build-asan). pagecheck is found in
# $PAGECHECK, else at ../shared/tools/pagecheck beside the project's root. Prints, per printer,
# document and language, the worst page and its share of differing pixels and the worst page by
# its worst 5 mm square; fails when either is above the language's limit (pagecheck_limits.awk),
# when a page is missing or cannot be read, and likewise for each layout's sheets. Each
# printer's run is one pagecheck (which reads the languages of a document side by side); the
# runs go at once.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
pagecheck=${PAGECHECK:-$top/../shared/tools/pagecheck}
[[ -x $pagecheck ]] || { echo "pagecheck_all: no pagecheck at $pagecheck (set PAGECHECK)" >&2; exit 2; }
pagecheck=$(cd "$(dirname "$pagecheck")" && pwd)/$(basename "$pagecheck")
cd "$top" || exit 2
[[ -x build/bin/qvprint ]] || { echo "pagecheck_all: build/ is not built (qvprint, pagecmp, jwpdctl, the driver)" >&2; exit 2; }
# The monochrome RX2065 has the PCL XL and PCL5e modules only, read apart: its PCL XL pages
# against the reference drawn in grey, as that printer draws, its PCL5e halftones against the
# colour reference, which pagecheck greys for PCL5e.
printers=("QW 7655C MFP" "RX2065" "RX2065")
printer_langs=("pclxl,pdf,pcl5c,pcl5e" "pclxl" "pcl5e")
# Layouts whose sheets are compared: ID VALUES as jwpdctl sets them (the booklet on the colour
# printer in PCL only: RX2065 and the PDF module impose none).
layouts=("20 2 0 0" "20 4 1 8" "20 9 0 4" "21 25" "21 200" "23 1" "25 0x20002 3 2 0" "63 1 0 1" "110 1 0 0 2037411651")
layout_names=("2-up" "4-up" "9-up" "25%" "200%" "booklet" "poster-2x2" "reverse" "watermark")
layout_docs=(data/corpus/mixed.qvd data/corpus/overhang.qvd)
if (($#)); then docs=("$@"); else docs=(data/samples/*.qvd data/corpus/*.qvd); fi
for i in "${!docs[@]}"; do docs[$i]=$(cd "$(dirname "${docs[$i]}")" && pwd)/$(basename "${docs[$i]}"); done
layout_docs=("${layout_docs[@]/#/$top/}")
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
start=$SECONDS
# pagecheck runs from a root whose build/ is this one, its pagecmp keeping the worst squares;
# RX2065's PCL XL from one whose qvprint draws the reference in grey.
source "$top/testing/scripts/pagecheck_lib.sh"
roots=("$out/root" "$out/root-grey" "$out/root")
pagecheck_root "${roots[0]}" "$top/build" || exit 2
pagecheck_root "${roots[1]}" "$top/build" || exit 2
pagecheck_grey "${roots[1]}" "$top/build" || exit 2

pids=()
for i in "${!printers[@]}"; do
  : >"$out/pages-$i.squares"
  (cd "${roots[$i]}" && SQUARES=$out/pages-$i.squares "$pagecheck" --printer "${printers[$i]}" --lang "${printer_langs[$i]}" --dpi 150 "${docs[@]}") \
    >"$out/pages-$i.txt" 2>&1 & pids+=($!)
done
for j in "${!layouts[@]}"; do
  for i in "${!printers[@]}"; do
    langs=${printer_langs[$i]}
    if [[ ${layout_names[$j]} == booklet ]]; then ((i == 0)) || continue; langs=pclxl,pcl5c,pcl5e; fi
    : >"$out/sheet-$j-$i.squares"
    (cd "${roots[$i]}" && SQUARES=$out/sheet-$j-$i.squares "$pagecheck" --printer "${printers[$i]}" --lang "$langs" \
      --set "${layouts[$j]}" --dpi 150 "${layout_docs[@]}") >"$out/sheet-$j-$i.txt" 2>&1 & pids+=($!)
  done
done
for p in "${pids[@]}"; do wait "$p"; done

status=0
for i in "${!printers[@]}"; do
  echo "== ${printers[$i]} (${printer_langs[$i]})"
  awk -f "$top/testing/scripts/pagecheck_limits.awk" "$out/pages-$i.txt" "$out/pages-$i.squares" | sort -k2,2 -k1,1 || status=1
done
for j in "${!layouts[@]}"; do
  for i in "${!printers[@]}"; do
    [[ -f $out/sheet-$j-$i.txt ]] || continue
    shown=${printer_langs[$i]}; [[ ${layout_names[$j]} == booklet ]] && shown=pclxl,pcl5c,pcl5e
    echo "== ${layout_names[$j]} on ${printers[$i]} in $shown (${layout_docs[*]##*/})"
    awk -f "$top/testing/scripts/pagecheck_limits.awk" "$out/sheet-$j-$i.txt" "$out/sheet-$j-$i.squares" | sort -k2,2 -k1,1 ||
      status=1
  done
done
echo "wall time: $((SECONDS - start)) s"
exit $status
