# Shared by the road scripts (bench/peers/road_vs_gs.sh, bench/memory/long_jobs.sh), sourced with
# $samples (data/samples) and $work (a scratch folder holding the samples' pictures) set.

# Documents of one kind and any number of pages, made of the samples' page bodies in turn.
body() { grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*document[[:space:]]' -e '^[[:space:]]*$' "$samples/$1"; }
for s in text.qvd lines.qvd fills.qvd images.qvd jpeg.qvd; do body "$s" >"$work/body-$s"; done

# One page of an office document (A4 at 600 dpi): a header shaded in bands of colour as an
# application draws a gradient, a running title, serif body text, a bold-italic call-out in a
# tinted box, a ruled table with a shaded header row and banded rows, a photo and a footer.
office_page() {  # page number
  local p=$1 i y x c
  echo 'page A4 portrait'
  echo 'pen null'
  i=0
  while [ $i -lt 48 ]; do
    c=$((0x1F + i * 3))
    echo "brush solid #$(printf '%02X%02X%02X' $((c / 2)) $((c - 16)) $((c + 40)))"
    echo "rectangle 0 $((i * 12)) 4961 $((i * 12 + 13))"
    i=$((i + 1))
  done
  echo 'font "Arial" 150 700 #FFFFFF'
  echo "text 400 160 \"Quarterly review $p\""
  echo 'font "Arial" 58 #E0E8F0'
  echo 'text 400 420 "Operations and finance - internal"'
  echo 'font "Times New Roman" 108 700 #1F3864'
  echo "text 400 760 \"$p. Summary of the quarter\""
  echo 'font "Times New Roman" 67 #000000'
  i=0
  while [ $i -lt 22 ]; do
    y=$((920 + i * 92))
    echo "text 400 $y \"Line $i of section $p: revenue, costs and staffing moved as planned; the details follow in the table.\""
    i=$((i + 1))
  done
  echo 'pen 3 solid #C55A11'
  echo 'brush solid #FBE5D6'
  echo 'rectangle 400 3000 4560 3300'
  echo 'font "Times New Roman" 75 700 italic #843C0C'
  echo "text 500 3190 \"Note $p: the figures below are provisional until the audit closes.\""
  echo 'pen null'
  echo 'brush solid #1F3864'
  echo 'rectangle 400 3450 4560 3580'
  i=1
  while [ $i -le 10 ]; do
    if [ $((i % 2)) -eq 0 ]; then
      echo 'brush solid #DEEAF6'
      echo "rectangle 400 $((3450 + i * 130)) 4560 $((3580 + i * 130))"
    fi
    i=$((i + 1))
  done
  echo 'pen 0 solid #000000'
  i=0
  while [ $i -le 11 ]; do
    y=$((3450 + i * 130)); echo "line 400 $y 4560 $y"; i=$((i + 1))
  done
  for x in 400 1600 2340 3080 3820 4560; do echo "line $x 3450 $x 4880"; done
  echo 'font "Arial" 67 700 #FFFFFF'
  echo 'text 450 3540 "Region"'
  echo 'text 1650 3540 "Q1"'
  echo 'text 2390 3540 "Q2"'
  echo 'text 3130 3540 "Q3"'
  echo 'text 3870 3540 "Q4"'
  echo 'font "Arial" 67 #000000'
  i=1
  while [ $i -le 10 ]; do
    y=$((3540 + i * 130))
    echo "text 450 $y \"Region $i\""
    echo "text 1650 $y \"$(((p * 31 + i * 37) % 900 + 100))\""
    echo "text 2390 $y \"$(((p * 17 + i * 53) % 900 + 100))\""
    echo "text 3130 $y \"$(((p * 13 + i * 71) % 900 + 100))\""
    echo "text 3870 $y \"$(((p * 7 + i * 89) % 900 + 100))\""
    i=$((i + 1))
  done
  echo 'jpeg photo.jpg 400 5050 2400 6250'
  echo 'font "Times New Roman" 58 italic #404040'
  echo 'text 400 6330 "Figure: the new site at the end of the quarter."'
  echo 'font "Times New Roman" 67 #000000'
  i=0
  while [ $i -lt 10 ]; do
    echo "text 2600 $((5120 + i * 92)) \"Site note $i: work on hall $((i + 1)) ran to plan.\""
    i=$((i + 1))
  done
  echo 'pen 1 solid #808080'
  echo 'line 400 6600 4560 6600'
  echo 'font "Arial" 50 #606060'
  echo "text 2350 6700 \"Page $p\""
}

make_doc() {  # kind pages -> file
  local kind=$1 pages=$2 out="$work/$1-$2.qvd" i=0
  local -a parts
  case "$kind" in
    text) parts=(text.qvd) ;;
    vector) parts=(lines.qvd fills.qvd) ;;
    images) parts=(images.qvd jpeg.qvd) ;;
    office)
      {
        printf 'document "office, %d pages"\n' "$pages"
        while [ $i -lt "$pages" ]; do
          i=$((i + 1))
          office_page "$i"
        done
      } >"$out"
      echo "$out"
      return
      ;;
    *) echo "$(basename "$0"): unknown kind $kind (text, vector, images or office)" >&2; exit 2 ;;
  esac
  {
    printf 'document "%s, %d pages"\n' "$kind" "$pages"
    while [ $i -lt "$pages" ]; do
      cat "$work/body-${parts[$((i % ${#parts[@]}))]}"
      i=$((i + 1))
    done
  } >"$out"
  echo "$out"
}

# A road: the demo printer, the output language and the module that prints it.
road_printer() { case "$1" in pxlmono|pcl5e) echo "RX2065" ;; *) echo "QW 7655C MFP" ;; esac; }
road_pdl() { case "$1" in pxlmono) echo pclxl ;; *) echo "$1" ;; esac; }
road_module() {
  case "$(road_pdl "$1")" in pclxl) echo QWXL31RT.DLL ;; pcl5e) echo QW5E31RT.DLL ;; pcl5c) echo QW5C31RT.DLL ;; pdf) echo QWPD31RT.DLL ;; esac
}
