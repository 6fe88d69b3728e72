#!/bin/sh
# The same document prints the same bytes every time, and a page repeated prints like the page
# alone: sample.qvd's two pages (two hatch brushes among others) repeated to 40 pages, printed
# RUNS times in each language, must give equal jobs apart from the PJL time stamp, and every
# decoded page must equal the decoded page of the two-page document it repeats.
# DECODED names the languages whose pages are decoded (the PCL decoder draws at 600 dpi, about
# a second a page: the test decodes PDF only, where the same playback draws the pages).
# usage: repeat_pages.sh QVPRINT PCLDUMP SAMPLES_DIR DRIVER_DIR [RUNS] [LANGUAGES] [DECODED]
set -u
qvprint=$1 pcldump=$2 samples=$3 driver=$4 runs=${5:-2} langs=${6:-"pclxl pcl5c pdf"} decoded=${7:-"pclxl pcl5c pdf"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR" "$work/doc"
cp -a "$driver"/. "$QV_DRIVER_DIR"/
"$qvprint" --install --module QWPD31RT.DLL --module QW5C31RT.DLL >"$work/install.log" 2>&1 ||
  { echo "FAIL: --install: $(tail -n1 "$work/install.log")"; exit 1; }
cp "$samples"/*.png "$samples"/*.jpg "$work/doc/"
# Everything before the first page, then the pages 20 times over.
awk '/^page /{exit} {print}' "$samples/sample.qvd" > "$work/doc/repeat.qvd"
awk 'f||/^page /{f=1; print}' "$samples/sample.qvd" > "$work/pages.qvd"
i=0
while [ $i -lt 20 ]; do cat "$work/pages.qvd" >> "$work/doc/repeat.qvd"; i=$((i+1)); done
cp "$samples/sample.qvd" "$work/doc/lone.qvd"
[ "$(grep -c '^page ' "$work/doc/repeat.qvd")" = 40 ] || { echo "FAIL: the repeated document has not 40 pages"; exit 1; }

# What may differ from run to run is the time: the job name's date and time (MMDDYY HHMMSS)
# and, in a PDF, the creation date and the font subset tags, which are seeded by the clock.
# A PDF is compared with its streams unpacked (qpdf) so that the tags inside them are seen.
plain() {  # lang job
  if [ "$1" = pdf ]; then
    command -v qpdf >/dev/null || { cat "$2"; return; }
    /usr/bin/python3 - "$2" "$work/unpacked.pdf" <<'PY'
import sys; d = open(sys.argv[1], 'rb').read(); a = d.find(b'%PDF-'); e = d.rfind(b'%%EOF')
open(sys.argv[2], 'wb').write(d[a:e + 5] if a >= 0 and e > a else d)
PY
    qpdf --qdf --object-streams=disable "$work/unpacked.pdf" - 2>/dev/null |
      LC_ALL=C sed -e 's/QV[A-Z]\{4\}+/QVTAG+/g' -e 's/D:[0-9]\{14\}/D:TIME/g' -e 's/^\( *\/ID \).*/\1IDS/'
  else
    LC_ALL=C sed -e 's/ [0-9]\{6\} [0-9]\{6\}"/ DATE TIME"/g' "$2"
  fi
}

# Decodes a job into DIR/page-N.png; PDF through pdftoppm when it is there (else skipped).
decode() {  # lang job dir
  mkdir -p "$3"
  if [ "$1" = pdf ]; then
    command -v pdftoppm >/dev/null || return 2
    /usr/bin/python3 - "$2" "$3/job.pdf" <<'PY' || return 1
import sys; d = open(sys.argv[1], 'rb').read(); a = d.find(b'%PDF-'); e = d.rfind(b'%%EOF')
assert a >= 0 and e > a; open(sys.argv[2], 'wb').write(d[a:e + 5])
PY
    pdftoppm -r 50 -png "$3/job.pdf" "$3/x" || return 1
    for f in "$3"/x-*.png; do n=${f##*-}; n=$(echo "${n%.png}" | sed 's/^0*//'); mv "$f" "$3/page-$n.png"; done
  else
    "$pcldump" --render "$3" "$2" >/dev/null || return 1
  fi
  return 0
}

fail=0
for lang in $langs; do
  "$qvprint" --pdl "$lang" -o "$work/lone-$lang.out" "$work/doc/lone.qvd" >/dev/null 2>&1 || { echo "FAIL: $lang: the lone document does not print"; fail=1; continue; }
  r=1
  while [ $r -le "$runs" ]; do
    "$qvprint" --pdl "$lang" -o "$work/$lang-$r.out" "$work/doc/repeat.qvd" >/dev/null 2>&1 || { echo "FAIL: $lang run $r does not print"; fail=1; }
    plain "$lang" "$work/$lang-$r.out" > "$work/$lang-$r.plain"
    if [ $r -gt 1 ] && ! cmp -s "$work/$lang-1.plain" "$work/$lang-$r.plain"; then
      echo "FAIL: $lang: run $r differs from run 1"; fail=1
    fi
    r=$((r+1))
  done
  case " $decoded " in *" $lang "*) ;; *) continue ;; esac
  decode "$lang" "$work/lone-$lang.out" "$work/lone-$lang"; rc=$?
  [ $rc = 2 ] && { echo "skipped: decoding $lang (no reader)"; continue; }
  [ $rc = 0 ] || { echo "FAIL: $lang: the lone document does not decode"; fail=1; continue; }
  decode "$lang" "$work/$lang-1.out" "$work/repeat-$lang" || { echo "FAIL: $lang: the 40 pages do not decode"; fail=1; continue; }
  p=1
  while [ $p -le 40 ]; do
    lone=$(( (p - 1) % 2 + 1 ))
    if ! cmp -s "$work/repeat-$lang/page-$p.png" "$work/lone-$lang/page-$lone.png"; then
      echo "FAIL: $lang: page $p is not drawn as page $lone of the lone document"; fail=1
    fi
    p=$((p+1))
  done
done
exit $fail
