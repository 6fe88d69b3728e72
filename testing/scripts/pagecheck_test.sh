#!/usr/bin/env bash
# CTest's run of pagecheck over documents: the independent readers draw their printed pages
# and each page must be within its language's limits of the reference (pagecheck_limits.awk:
# the share of differing pixels over the page and in its worst 5 mm square); with --set (each
# one a setting made before printing), each printed sheet within the limit of the reference
# sheet that `qvprint --reference --sheets` draws from the same stored settings.
#
#   pagecheck_test.sh PAGECHECK BUILD_DIR PRINTER LANGS [--grey] [--known LIST]
#                     [--known-square LIST] [--set 'ID VALUE...']... [--pages A-B] DOC.qvd
#                     [[--pages A-B] DOC.qvd]...
#
# LANGS as pagecheck's --lang. One pagecheck reads every document (the printers are installed
# once for all of them). --known: the pages above their limit through a fault of the driver not
# mended yet, reported as KNOWN without failing: a comma-separated list of LANG (every
# document) or DOC:LANG (DOC the document's name without .qvd). --known-square: likewise, the
# pages whose share passes but whose worst square is above its limit through such a fault. --pages: pages A to B of the
# document that follows alone (a long document is read in parts side by side; with --set, a
# part of a document laid out on its own sheets). --grey: PRINTER is a monochrome printer,
# which turns every colour into its grey as it draws it: its PCL XL pages are compared with the
# reference drawn so (qvprint --reference --grey), whose raster operations combine greys as the
# printer's do, where the colour reference only a colour printer's pages can match; its PCL5e
# pages, halftones, with the colour reference that pagecheck greys for PCL5e. Exit 77 (skipped)
# when pagecheck, its PCL reader, python3-pil or, for PDF, pdftoppm and qpdf are missing.
# KEEP_WORK=1 keeps the readers' pages (the folder is named).
set -uo pipefail
pagecheck=$1 build=$2 printer=$3 langs=$4; shift 4
here=$(cd "$(dirname "$0")" && pwd)
[[ -x $pagecheck ]] || { echo "SKIP: no pagecheck at $pagecheck"; exit 77; }
[[ -x ${GPCL6:-$(dirname "$pagecheck")/gpcl6} ]] || { echo "SKIP: no PCL reader beside $pagecheck"; exit 77; }
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "SKIP: no python3-pil"; exit 77; }
if [[ ,$langs, == *,pdf,* ]]; then
  command -v pdftoppm >/dev/null && command -v qpdf >/dev/null || { echo "SKIP: no pdftoppm or qpdf"; exit 77; }
fi
grey=0 known="" known_square="" sets=() docs=() parts=() part=""
while (($#)); do
  case $1 in
    --grey) grey=1; shift ;;
    --known) known=$2; shift 2 ;;
    --known-square) known_square=$2; shift 2 ;;
    --set) sets+=(--set "$2"); shift 2 ;;
    --pages) part=$2; shift 2 ;;
    *) docs+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")") parts+=("$part"); part=""; shift ;;
  esac
done
[[ -z $part ]] || { echo "pagecheck_test: a document expected after --pages $part" >&2; exit 2; }
((${#docs[@]})) || { echo "pagecheck_test: no document" >&2; exit 2; }
# pagecheck names its pages and lines by the document's name.
dup=$(for d in "${docs[@]}"; do basename "$d"; done | sort | uniq -d)
[[ -z $dup ]] || { echo "pagecheck_test: two documents named ${dup%%$'\n'*}" >&2; exit 2; }

work=$(mktemp -d)
[[ -n ${KEEP_WORK:-} ]] && echo "work: $work" || trap 'rm -rf "$work"' EXIT
# pagecheck runs from a project's root: its build/ is the tree this test belongs to.
source "$here/pagecheck_lib.sh"
pagecheck_root "$work" "$build" || exit 1
pcl5=() others=()
for l in ${langs//,/ }; do if [[ $l == pcl5* ]]; then pcl5+=("$l"); else others+=("$l"); fi; done
# A monochrome printer's PCL XL pages are compared with the reference drawn in grey. PCL5e is a
# halftone: its raster operations combine the dots of the greys' halftones, not their levels,
# so its pages are compared with the colour reference, which pagecheck greys for PCL5e, and
# read by a pagecheck of their own (below).
if ((grey && ${#others[@]})); then pagecheck_grey "$work" "$build" || exit 1; fi
# The printers' install, made once for every pagecheck of the test and copied for each store.
pagecheck_installed "$work" "$build" || exit 1
cd "$work" || exit 1
# What comes before the first page, then pages A to B; its pages are numbered as the whole
# document's. The part lies in the work folder: the pictures it names are named from the
# document's own folder.
mkdir part
offsets=""
for i in "${!docs[@]}"; do
  [[ -n ${parts[$i]} ]] || continue
  doc=${docs[$i]} first=${parts[$i]%-*}
  awk -v a="$first" -v b="${parts[$i]#*-}" -v dir="$(dirname "$doc")" '
    function at(f) { return f ~ /^\// ? f : dir "/" f }
    $1 == "page" { n++ }
    ($1 == "image" || $1 == "jpeg") && NF > 2 { $2 = at($2) }
    $1 == "brush" && $2 == "image" && NF > 2 { $3 = at($3) }
    n == 0 || (n >= a && n <= b)' "$doc" >"part/${doc##*/}"
  docs[$i]="$work/part/${doc##*/}"
  # A part's pages are numbered as the whole document's (its sheets are its own).
  ((${#sets[@]})) || offsets+=" $(basename "$doc" .qvd)=$((first - 1))"
done
# Two pagechecks side by side, each over every other document: while one waits for the slowest
# language of a document, the other's readers use the processors (each installs the printers for
# itself).
runs=$(( ${#docs[@]} > 1 ? 2 : 1 ))
run_langs=("$langs" "$langs") run_roots=("$work" "$work")
# A page and a sheet are laid out on their paper's printable area in the job's language, and a
# free size's is not the same in every language (PCL5 keeps 5 mm and 236 dots of it unprinted,
# PCL XL and PDF 4.2 mm and 200 or 201): pagecheck draws one reference for every language it
# reads, in the language the printer's settings name (on both demo printers not a PCL5 one).
# With --set, or a document with a free size ("page WIDTH HEIGHT"), the PCL5 languages are read
# by a pagecheck of their own, over every document, whose references are drawn for a PCL5 job;
# the papers the model lists keep their areas in every language. With --grey, beside other
# languages, too: its references are in colour.
free=0
for d in "${docs[@]}"; do
  awk '$1 == "page" && $2 ~ /^[0-9]+$/ { f = 1; exit } END { exit !f }' "$d" && { free=1; break; }
done
if (( ${#pcl5[@]} && (${#sets[@]} || free || (grey && ${#others[@]})) )); then
  bin=$work/pcl5-root/build/bin
  pagecheck_root "$work/pcl5-root" "$build" || exit 1
  # The first root's qvprint draws in grey: this one's, in colour, installs the printers once
  # for itself; otherwise it is the first root's.
  if ((grey)); then
    pagecheck_installed "$work/pcl5-root" "$build" || exit 1
  else
    rm "$bin/qvprint" && ln -s "$work/build/bin/qvprint" "$bin/qvprint" || exit 1
  fi
  if ((${#sets[@]} || free)); then
    mv "$bin/qvprint" "$bin/qvprint.job" || exit 1
    printf '%s\n' '#!/bin/sh' \
      'for a; do [ "$a" = --reference ] && exec "$0.job" "$@" --pdl '"${pcl5[0]}"'; done' \
      'exec "$0.job" "$@"' >"$bin/qvprint"
    chmod +x "$bin/qvprint"
  fi
  if ((${#others[@]})); then
    runs=2
    run_langs=("$(IFS=,; echo "${others[*]}")" "$(IFS=,; echo "${pcl5[*]}")")
    run_roots=("$work" "$work/pcl5-root")
  else
    run_roots=("$work/pcl5-root" "$work/pcl5-root")
  fi
fi
pids=()
for ((r = 0; r < runs; r++)); do
  mine=()
  for i in "${!docs[@]}"; do
    if [[ ${run_langs[0]} != "${run_langs[1]}" ]] || ((i % runs == r)); then mine+=("${docs[$i]}"); fi
  done
  keep=(); [[ -n ${KEEP_WORK:-} ]] && keep=(--keep "$work/pages-$r")
  : >"squares-$r.txt"
  (cd "${run_roots[$r]}" && SQUARES=$work/squares-$r.txt "$pagecheck" --printer "$printer" --lang "${run_langs[$r]}" --dpi 150 \
    "${keep[@]}" "${sets[@]}" "${mine[@]}") >"lines-$r.txt" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=$?; done
cat lines-*.txt >lines.txt
cat squares-*.txt >squares.txt
number() {
  awk -v offsets="$offsets" 'BEGIN { n = split(offsets, o, " "); for (i = 1; i <= n; i++) { split(o[i], kv, "="); k[kv[1]] = kv[2] } }
    $3 ~ /^[0-9]+$/ && ($2 in k) { $3 += k[$2] } { print }' "$1"
}
number lines.txt >numbered.txt
number squares.txt >squares-numbered.txt
cat numbered.txt
echo "--"
# Every page, missing page and failure is on a verdict line; pagecheck's status says no more.
[[ -s lines.txt ]] || { echo "FAIL: pagecheck printed nothing (exit $status)"; exit 1; }
verdicts=$(awk -f "$here/pagecheck_limits.awk" numbered.txt squares-numbered.txt)
[[ -n $verdicts ]] || { echo "FAIL: no verdict on pagecheck's lines"; exit 1; }
fail=0
while read -r line; do
  if [[ $line != *FAIL* ]]; then echo "$line"
  elif read -r lang doc _ <<<"$line" && [[ ,$known, == *,$lang,* || ,$known, == *,$doc:$lang,* ]]; then echo "KNOWN: $line"
  elif [[ $line == *"FAIL square above"* && ( ,$known_square, == *,$lang,* || ,$known_square, == *,$doc:$lang,* ) ]]; then
    echo "KNOWN: $line"
  else echo "$line"; fail=1; fi
done < <(sort <<<"$verdicts")
exit $fail
