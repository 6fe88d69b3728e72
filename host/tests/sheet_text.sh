#!/bin/sh
# Text on laid-out sheets: pages of text printed at 1-up, at 50 %, 2-up, 4-up, as a booklet and
# as a 2 x 2 poster, in PCL XL, PCL5c and PDF, each sheet drawn by the independent reader
# (pagecheck: gpcl6 for PCL, pdftoppm for PDF). Each page's text must lie where the page's
# reference picture, scaled and placed as the layout placed the page's marks, has it
# (sheet_place.py composes that picture, pagecmp compares).
# usage: sheet_text.sh PAGECHECK BUILD_DIR [LAYOUT]   (77: no reader or no python3-pil)
# LAYOUT (1up, 50pct, 2up, 4up, booklet or poster) checks that layout only; default: all.
set -u
pagecheck=$1 build=$2 only=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$pagecheck" ] || { echo "SKIP: no pagecheck at $pagecheck"; exit 77; }
/usr/bin/python3 -c 'import PIL' 2>/dev/null || { echo "SKIP: no python3-pil"; exit 77; }
command -v pdftoppm >/dev/null && command -v qpdf >/dev/null || { echo "SKIP: no pdftoppm or qpdf"; exit 77; }
work=$(mktemp -d)
# KEEP_WORK=1 keeps the sheets and the compared parts (the folder is named).
[ -n "${KEEP_WORK:-}" ] && echo "work: $work" || trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
cd "$work" || exit 1
# PCL5 jobs name their paper in BRAXOL only, which the reader is not given: it is told the
# documents' paper (A4) through PJL, as a printer's panel would, so that no sheet is cut.
reader=${GPCL6:-$(dirname "$pagecheck")/gpcl6}
[ -x "$reader" ] || { echo "SKIP: no reader at $reader"; exit 77; }
printf '#!/bin/sh\nexec "%s" "-J@PJL SET PAPER=A4" "$@"\n' "$reader" > "$work/gpcl6"
chmod +x "$work/gpcl6"
export GPCL6="$work/gpcl6"

# The share of differing pixels (pagecmp's count) allowed around each quarter's text: another
# rasteriser's glyphs at 150 dpi, as small as 13 pixels on a 4-up sheet, differ from the
# reference's by up to 3 %; glyphs at the page's size on a smaller page differ by 10 to 22 %.
limit=5
# Faults of other parts of the driver that these sheets show, reported without failing until
# they are mended: LAYOUT:LANGUAGE (none now).
known=""

# A page of text: two marks of the page's colour at the corners of each quarter (sheet_place.py
# finds the page by them), and black text inside every quarter: several faces and sizes, bold,
# italic and a run turned by 30 degrees. 600-dpi pixels of an A4 page.
page() {  # N COLOUR
  cat <<EOF
page A4 portrait
brush solid $2
fillrect 500 500 620 620
fillrect 1900 2900 2020 3020
fillrect 3000 500 3120 620
fillrect 4300 2900 4420 3020
fillrect 500 4000 620 4120
fillrect 1900 6300 2020 6420
fillrect 3000 4000 3120 4120
fillrect 4300 6300 4420 6420
font "DejaVu Sans" 180 #000000
text 650 950 "Page $1 of 4"
font "Liberation Serif" 110 #000000
text 650 1350 "The quick brown fox"
text 650 1550 "jumps over the dog"
text 650 1750 "on a laid-out sheet"
font "DejaVu Sans" 110 #000000 escapement=300
text 700 2750 "Turned 30"
font "DejaVu Serif" 130 #000000
text 3150 950 "Sheet text $1"
font "Liberation Mono" 100 #000000
text 3150 1350 "0123456789"
text 3150 1550 "mono lines"
font "DejaVu Sans Mono" 100 #000000
text 3150 1750 "()[]{}<>"
font "Liberation Sans" 110 #000000
text 650 4450 "Sphinx of black"
text 650 4650 "quartz, judge"
text 650 4850 "my vow."
font "DejaVu Sans" 150 700 #000000
text 3150 4450 "Bold $1"
font "DejaVu Serif" 110 400 italic #000000
text 3150 4750 "Italic text"
text 3150 4950 "serif face"
font "DejaVu Sans" 120 #000000
text 3150 5300 "120 pixels"
EOF
}
{ echo 'document "sheet text"'; page 1 '#0000FF'; } > one.qvd
{ echo 'document "sheet text"'; page 1 '#0000FF'; page 2 '#FF0000'; page 3 '#00FF00'; page 4 '#FF00FF'; } > four.qvd

fail=0
# LAYOUT DOC MODE PARTS [SETTING]: prints DOC with the setting, then finds every page (MODE
# whole) or every quarter of the one page (MODE quarter; 0 for the whole page on a poster's
# proof sheet) once over the sheets, the text of each within the limit. PARTS lists what must
# be found: page numbers, or quarter numbers.
check() {
  name=$1 doc=$2 mode=$3 parts=$4; shift 4
  [ -z "$only" ] || [ "$only" = "$name" ] || return 0
  keep="$work/$name"
  set -- ${1:+--set "$1"}
  if ! "$pagecheck" --lang pclxl,pcl5c,pdf --dpi 150 --keep "$keep" "$@" --no-compare "$doc.qvd" > "$keep.log" 2>&1; then
    echo "FAIL: $name: pagecheck: $(grep -v 'sheets drawn' "$keep.log" | head -n 3)"; fail=1; return
  fi
  for lang in pclxl pcl5c pdf; do
    found=""
    for sheet in "$keep/$lang-$doc"-p*.png; do
      [ -f "$sheet" ] || continue
      out="$keep/${sheet##*/}.d"; mkdir -p "$out"
      /usr/bin/python3 "$here/sheet_place.py" "$mode" "$sheet" "$out" "$keep/$doc-ref"-*.png > "$out/places" ||
        { echo "FAIL: $name $lang: sheet_place.py ${sheet##*/}"; fail=1; continue; }
      while read -r p quarter turn scale count; do
        [ "$turn" = - ] && { echo "FAIL: $name $lang ${sheet##*/}: page $p's marks fit no placement"; fail=1; continue; }
        k=1
        while [ "$k" -le "$count" ]; do
          share=$("$build/bin/pagecmp" "$out/p$p-$k-want.png" "$out/p$p-$k-got.png" | sed -nE 's/^differing: ([0-9.]+)%.*/\1/p')
          if [ -z "$share" ]; then
            echo "FAIL: $name $lang ${sheet##*/}: pagecmp could not compare page $p, part $k"; fail=1
          elif awk -v s="$share" -v m="$limit" 'BEGIN { exit !(s > m) }'; then
            what="$name $lang ${sheet##*/}: page $p (quarter $quarter, turn $turn, scale $scale), text part $k differs by $share %"
            case " $known " in
              *" $name:$lang "*) echo "KNOWN: $what" ;;
              *) echo "FAIL: $what"; fail=1 ;;
            esac
          fi
          k=$((k + 1))
        done
        [ "$mode" = quarter ] && p=$quarter
        found="$found $p"
      done < "$out/places"
    done
    found=$(echo $found | tr ' ' '\n' | sort -n | tr '\n' ' ')
    [ "$found" = "$parts " ] || { echo "FAIL: $name $lang: found '${found% }', want '$parts'"; fail=1; }
  done
}

check 1up one whole 1
check 50pct one whole 1 '21 50'
check 2up four whole '1 2 3 4' '20 2 0 0'
check 4up four whole '1 2 3 4' '20 4 1 0'
check booklet four whole '1 2 3 4' '23 1'
check poster one quarter '0 1 2 3 4' '25 0x20002 3 2 0'
exit $fail
