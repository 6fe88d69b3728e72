#!/usr/bin/env bash
# The reference each language's pages are compared with, as pagecheck_test.sh has pagecheck
# draw them: a free size's printable area is PCL5's own (5 mm and 236 dots in from the paper,
# not 4.2 mm and 200), so with a free size among the pages, or a layout set, the PCL5
# languages are read by a pagecheck whose references are drawn for a PCL5 job; the papers the
# model lists have one area in every language and one reference serves them all. A stand-in
# pagecheck and qvprint record which languages were read against which reference; nothing is
# printed.
# usage: pagecheck_references.sh SCRIPTS_DIR
set -u
scripts=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

mkdir -p "$work/build/bin" "$work/build/driver" "$work/tools"
# qvprint says what it was asked; the install it is asked for writes nothing.
printf '#!/bin/sh\necho "$*"\n' >"$work/build/bin/qvprint"
printf '#!/bin/sh\nexit 0\n' >"$work/build/bin/pagecmp"
printf '#!/bin/sh\nexit 0\n' >"$work/tools/gpcl6"
# pagecheck draws each document's reference through the root's qvprint and records
# "LANGUAGES DOCUMENT PDL" (PDL the language the reference was drawn for, - for the printer's
# own), then passes every page of them.
cat >"$work/tools/pagecheck" <<'PAGECHECK'
#!/usr/bin/env bash
langs="" docs=()
while (($#)); do
  case $1 in
    --lang) langs=$2; shift 2 ;;
    --printer | --dpi | --keep | --set) shift 2 ;;
    --*) shift ;;
    *) docs+=("$1"); shift ;;
  esac
done
for d in "${docs[@]}"; do
  b=$(basename "$d" .qvd)
  pdl=$(build/bin/qvprint --reference ref.png --dpi 150 --layout 600 "$d" | sed -nE 's/.* --pdl ([a-z0-9]+)$/\1/p')
  echo "$langs $b ${pdl:--}" >>"$REFERENCES"
  for l in ${langs//,/ }; do
    echo "$l $b 1 0.1"
    echo "$l $b 1 square 0.1 1" >>"$SQUARES"
  done
done
PAGECHECK
chmod +x "$work/build/bin/qvprint" "$work/build/bin/pagecmp" "$work/tools/gpcl6" "$work/tools/pagecheck"

# the document's page lines (";" between them) | languages | a layout set, if any | the runs'
# records, sorted (";" between them) | why
while IFS='|' read -r pages langs set want why; do
  tr ';' '\n' <<<"$pages" >"$work/d.qvd"
  : >"$work/references"
  args=(); [[ -n $set ]] && args=(--set "$set")
  REFERENCES=$work/references bash "$scripts/pagecheck_test.sh" "$work/tools/pagecheck" "$work/build" RX2065 "$langs" \
    "${args[@]}" "$work/d.qvd" >"$work/out" 2>&1
  rc=$?
  ((rc == 77)) && { echo "SKIP: $(head -n1 "$work/out")"; exit 77; }
  ((rc == 0)) || { echo "FAIL: $why: pagecheck_test.sh exits $rc: $(tail -n1 "$work/out")"; fail=1; continue; }
  got=$(sort "$work/references" | paste -sd ';')
  [[ $got == "$want" ]] || { echo "FAIL: $why: '$got', wanted '$want'"; fail=1; }
done <<'CASES'
page letter|pclxl,pcl5e||pclxl,pcl5e d -|named papers: one reference for every language
page 1531 2804|pclxl,pcl5e||pcl5e d pcl5e;pclxl d -|a free size: PCL5e against a PCL5 job's reference
page A4;page 1418 2184 landscape|pclxl,pcl5c,pcl5e,pdf||pcl5c,pcl5e d pcl5c;pclxl,pdf d -|a free size after a named paper, PCL5c and PCL5e together
page 1531 2804|pcl5e||pcl5e d pcl5e|PCL5e alone on a free size
page 1531 2804|pclxl,pdf||pclxl,pdf d -|no PCL5 language: the printer's own reference
page letter|pclxl,pcl5e|20 2 0 0|pcl5e d pcl5e;pclxl d -|a layout set: the sheets laid out on PCL5's area
CASES
exit $fail
