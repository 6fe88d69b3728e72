#!/usr/bin/env bash
# Has the independent readers draw the samples and the document corpus in every output
# language of both demo printers, and the sheets of the layouts (pages per sheet, scaling,
# booklet, poster, watermark), through pagecheck.
#
#   testing/scripts/pagecheck_all.sh [DOC.qvd...]     (from anywhere; default: data/samples and
#                                                      data/corpus)
#
# Needs the release tree build/ (or a link build -> build-asan). pagecheck is found in
# $PAGECHECK, else at ../shared/tools/pagecheck beside the project's root. Prints, per printer,
# document and language, the worst page and its share of differing pixels; fails when a share
# is above the language's limit (PCL XL 1 %, PDF 1.5 %, PCL5c and PCL5e 3 %), when a page is
# missing or cannot be read, and when a layout's sheet does not read. Each printer's run is one
# pagecheck (which reads the languages of a document side by side); the printers run at once.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
pagecheck=${PAGECHECK:-$top/../shared/tools/pagecheck}
[[ -x $pagecheck ]] || { echo "pagecheck_all: no pagecheck at $pagecheck (set PAGECHECK)" >&2; exit 2; }
cd "$top" || exit 2
[[ -x build/bin/qvprint ]] || { echo "pagecheck_all: build/ is not built (qvprint, pagecmp, jwpdctl, the driver)" >&2; exit 2; }
printers=("QW 7655C MFP" "RX2065")
# The monochrome RX2065 has the PCL XL and PCL5e modules only.
printer_langs=("pclxl,pdf,pcl5c,pcl5e" "pclxl,pcl5e")
# Layouts whose sheets are only read, not compared: ID VALUES as jwpdctl sets them.
layouts=("20 2 0 0" "20 4 1 0" "21 50" "23 1" "25 0x20002 3 2 0" "110 1 1 0 2037411651")
layout_names=("2-up" "4-up" "50%" "booklet" "poster-2x2" "watermark")
layout_docs=(data/samples/sample.qvd data/corpus/letter.qvd data/corpus/papersizes.qvd)
if (($#)); then docs=("$@"); else docs=(data/samples/*.qvd data/corpus/*.qvd); fi
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
start=$SECONDS

pids=()
for i in "${!printers[@]}"; do
  "$pagecheck" --printer "${printers[$i]}" --lang "${printer_langs[$i]}" --dpi 150 "${docs[@]}" >"$out/pages-$i.txt" 2>&1 & pids+=($!)
done
for j in "${!layouts[@]}"; do
  "$pagecheck" --set "${layouts[$j]}" --no-compare --dpi 150 "${layout_docs[@]}" >"$out/sheet-$j.txt" 2>&1 & pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

status=0
for i in "${!printers[@]}"; do
  echo "== ${printers[$i]}"
  awk -f "$top/testing/scripts/pagecheck_limits.awk" "$out/pages-$i.txt" | sort -k2,2 -k1,1 || status=1
done
echo "== sheets of the layouts (${layout_docs[*]##*/})"
for j in "${!layouts[@]}"; do
  if grep -qv ' sheets drawn$' "$out/sheet-$j.txt" || ! [[ -s $out/sheet-$j.txt ]]; then
    status=1; echo "${layout_names[$j]}: FAIL"; grep -v ' sheets drawn$' "$out/sheet-$j.txt" | sed 's/^/  /'
  else echo "${layout_names[$j]}: ok ($(awk '{s += $4} END {print s}' "$out/sheet-$j.txt") sheets read)"; fi
done
echo "wall time: $((SECONDS - start)) s"
exit $status
