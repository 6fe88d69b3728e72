# Shared by the road scripts (bench/peers/road_vs_gs.sh, bench/memory/long_jobs.sh), sourced with
# $samples (data/samples) and $work (a scratch folder holding the samples' pictures) set.

# Documents of one kind and any number of pages, made of the samples' page bodies in turn.
body() { grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*document[[:space:]]' -e '^[[:space:]]*$' "$samples/$1"; }
for s in text.qvd lines.qvd fills.qvd images.qvd jpeg.qvd; do body "$s" >"$work/body-$s"; done

# The table page of the office document (A4 at 600 dpi): a header shaded in bands of colour as an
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

# The pictures of the picture kinds, made once per scratch folder (netpbm and libjpeg-turbo's
# cjpeg): a 1200 x 900 24-bit PNG of soft colour fields, as a photo is, and a JPEG of the same
# kind filling an A4 page at 200 dpi (JFIF 1.01, as cjpeg and most programs write it).
# Also a letterhead of 4,400 x 700 (a banner across the top of an A4 page at 600 dpi) and two
# more photos like the first, for the pictures drawn in turn.
make_pictures() {
  [ -s "$work/photo24.png" ] && [ -s "$work/page.jpg" ] && [ -s "$work/logo24.png" ] &&
    [ -s "$work/head24.png" ] && [ -s "$work/photo24b.png" ] && [ -s "$work/photo24c.png" ] && return
  local tool
  for tool in ppmpat pnmtopng cjpeg; do
    command -v "$tool" >/dev/null ||
      { echo "$(basename "$0"): $tool is not installed (netpbm, libjpeg-turbo-progs)" >&2; exit 1; }
  done
  ppmpat -poles -randomseed=7 1200 900 | pnmtopng >"$work/photo24.png"
  ppmpat -poles -randomseed=3 240 240 | pnmtopng >"$work/logo24.png"
  ppmpat -poles -randomseed=11 1654 2339 | cjpeg -quality 85 >"$work/page.jpg"
  ppmpat -poles -randomseed=5 4400 700 | pnmtopng >"$work/head24.png"
  ppmpat -poles -randomseed=13 1200 900 | pnmtopng >"$work/photo24b.png"
  ppmpat -poles -randomseed=17 1200 900 | pnmtopng >"$work/photo24c.png"
}

picture_page() {  # page number: a 24-bit PNG photo with a caption
  echo 'page A4 portrait'
  echo 'font "DejaVu Sans" 67 #000000'
  echo "text 480 420 \"Picture $1\""
  echo 'image photo24.png 480 600 4480 3600'
  echo 'font "DejaVu Sans" 50 italic #404040'
  echo "text 480 3720 \"Figure $1: the site from the north-east.\""
}

jpeg_page() {  # a JPEG over the whole printable page
  echo 'page A4 portrait'
  echo 'jpeg page.jpg 240 240 4720 6776'
}

repeat_page() {  # page number: the one letterhead picture at the top of every page, and text
  local p=$1 i
  echo 'page A4 portrait'
  echo 'image head24.png 280 200 4680 900'
  echo 'font "Times New Roman" 67 #000000'
  i=0
  while [ $i -lt 40 ]; do
    echo "text 400 $((1200 + i * 110)) \"Line $i of page $p: the letterhead above is the same picture on every page of the job.\""
    i=$((i + 1))
  done
}

turns_page() {  # page number: one of three photos in turn, with a caption
  local p=$1 photo
  case $(((p - 1) % 3)) in 0) photo=photo24.png ;; 1) photo=photo24b.png ;; 2) photo=photo24c.png ;; esac
  echo 'page A4 portrait'
  echo "image $photo 480 600 4480 3600"
  echo 'font "DejaVu Sans" 67 #000000'
  echo "text 480 3800 \"Photo $(((p - 1) % 3 + 1)) of three, page $p\""
}

# The pages of the office document, in turn: a letter, a table, a chart, a picture and dense
# text. With "plain" the pictures are left out (the letter's logo, the table's and the picture
# page's photos).
letter_page() {  # page number, [plain]
  local p=$1 i
  echo 'page A4 portrait'
  echo 'pen null'
  echo 'brush solid #1F3864'
  echo 'rectangle 0 0 4961 420'
  [ "${2:-}" = plain ] || echo 'image logo24.png 400 90 640 330'
  echo 'font "Arial" 110 700 #FFFFFF'
  echo 'text 760 280 "Northwind Trading Ltd"'
  echo 'font "Arial" 50 #D0D8E8'
  echo 'text 3300 280 "12 Harbour Road, Leith EH6 6LX"'
  echo 'font "Times New Roman" 67 #000000'
  echo 'text 400 800 "Ms Alison Grant"'
  echo 'text 400 890 "Grant & Rowe Engineering"'
  echo 'text 400 980 "4 Castle Wynd, Stirling FK8 1EJ"'
  echo "text 3600 1200 \"$((p % 28 + 1)) March 2024\""
  echo "text 400 1400 \"Our reference: NT/$p/24\""
  echo 'font "Times New Roman" 67 700 #000000'
  echo 'text 400 1600 "Supply of fittings for the new hall"'
  echo 'font "Times New Roman" 67 #000000'
  echo 'text 400 1800 "Dear Ms Grant,"'
  i=0
  while [ $i -lt 30 ]; do
    echo "text 400 $((1980 + i * 96)) \"Line $i of letter $p: thank you for your order of the fittings, which we confirm as follows and shall\""
    i=$((i + 1))
  done
  echo 'text 400 5000 "Yours sincerely,"'
  echo 'font "Times New Roman" 67 italic #1F3864'
  echo 'text 400 5300 "Robert MacLeod, Sales Director"'
}

chart_page() {  # page number
  local p=$1 i x h c
  echo 'page A4 portrait'
  echo 'font "Arial" 100 700 #1F3864'
  echo "text 400 500 \"Chart $p: orders by month\""
  echo 'pen 0 dash #C0C0C0'
  i=0
  while [ $i -le 8 ]; do
    echo "line 600 $((3400 - i * 300)) 4500 $((3400 - i * 300))"
    i=$((i + 1))
  done
  echo 'pen 4 solid #000000'
  echo 'line 600 800 600 3400'
  echo 'line 600 3400 4500 3400'
  echo 'pen null'
  echo 'font "Arial" 50 #000000'
  i=0
  while [ $i -lt 12 ]; do
    x=$((700 + i * 320))
    h=$(((p * 37 + i * 211) % 2000 + 300))
    c=$((i * 18 + 40))
    echo "brush solid #$(printf '%02X%02X%02X' $((c / 3)) $((c / 2 + 40)) $((255 - c)))"
    echo "rectangle $x $((3400 - h)) $((x + 220)) 3400"
    echo "text $x 3500 \"M$((i + 1))\""
    i=$((i + 1))
  done
  echo 'pen 10 solid #C55A11'
  printf 'polyline'
  i=0
  while [ $i -lt 12 ]; do
    printf ' %d %d' $((810 + i * 320)) $((3300 - (p * 53 + i * 97) % 1500 - 600))
    i=$((i + 1))
  done
  echo
  echo 'pen 3 solid #FFFFFF'
  echo 'brush solid #4472C4'
  echo 'ellipse 1000 4000 2800 5800'
  echo 'brush solid #ED7D31'
  echo 'beginpath'
  echo 'moveto 1900 4900'
  echo 'lineto 2800 4900'
  echo 'bezierto 2800 5400 2400 5800 1900 5800'
  echo 'close'
  echo 'endpath'
  echo 'strokefill'
  echo 'brush solid #A5A5A5'
  echo 'beginpath'
  echo 'moveto 1900 4900'
  echo 'lineto 1900 5800'
  echo 'bezierto 1500 5800 1150 5600 1040 5250'
  echo 'close'
  echo 'endpath'
  echo 'strokefill'
  echo 'pen null'
  for i in 0 1 2; do
    case $i in 0) c=4472C4 ;; 1) c=ED7D31 ;; 2) c=A5A5A5 ;; esac
    echo "brush solid #$c"
    echo "rectangle 3200 $((4300 + i * 200)) 3320 $((4420 + i * 200))"
    echo 'font "Arial" 58 #000000'
    echo "text 3400 $((4400 + i * 200)) \"Region $((i + 1)): $(((p * 13 + i * 29) % 60 + 20)) %\""
  done
}

dense_page() {  # page number: two columns of small text
  local p=$1 i col
  echo 'page A4 portrait'
  echo 'font "Arial" 75 700 #000000'
  echo "text 400 420 \"$p. Terms and conditions of supply\""
  echo 'font "Times New Roman" 42 #000000'
  for col in 400 2600; do
    i=0
    while [ $i -lt 80 ]; do
      echo "text $col $((600 + i * 76)) \"$p.$i The buyer shall inspect the goods on delivery and tell the seller\""
      i=$((i + 1))
    done
  done
}

office_doc_page() {  # page number, [plain]
  case $((($1 - 1) % 5)) in
    0) letter_page "$1" "${2:-}" ;;
    1) if [ "${2:-}" = plain ]; then office_page "$1" | grep -v '^jpeg '; else office_page "$1"; fi ;;
    2) chart_page "$1" ;;
    3) if [ "${2:-}" = plain ]; then picture_page "$1" | grep -v '^image '; else picture_page "$1"; fi ;;
    4) dense_page "$1" ;;
  esac
}

make_doc() {  # kind pages -> file
  local kind=$1 pages=$2 out="$work/$1-$2.qvd" i=0
  local -a parts
  case "$kind" in
    text) parts=(text.qvd) ;;
    vector) parts=(lines.qvd fills.qvd) ;;
    images) parts=(images.qvd jpeg.qvd) ;;
    office | plain | png | jpeg | repeat | turns)
      [ "$kind" = plain ] || make_pictures
      {
        printf 'document "%s, %d pages"\n' "$kind" "$pages"
        while [ $i -lt "$pages" ]; do
          i=$((i + 1))
          case "$kind" in
            office) office_doc_page "$i" ;;
            plain) office_doc_page "$i" plain ;;
            png) picture_page "$i" ;;
            jpeg) jpeg_page ;;
            repeat) repeat_page "$i" ;;
            turns) turns_page "$i" ;;
          esac
        done
      } >"$out"
      echo "$out"
      return
      ;;
    *) echo "$(basename "$0"): unknown kind $kind (text, vector, images, office, plain, png, jpeg, repeat or turns)" >&2; exit 2 ;;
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

# A road: the demo printer, the output language and the module that prints it (pxlmono and
# pcl5e are the monochrome RX2065's, qwpcl5e is PCL5e on the colour QW 7655C MFP).
road_printer() { case "$1" in pxlmono|pcl5e) echo "RX2065" ;; *) echo "QW 7655C MFP" ;; esac; }
road_pdl() { case "$1" in pxlmono) echo pclxl ;; qwpcl5e) echo pcl5e ;; *) echo "$1" ;; esac; }
road_module() {
  case "$(road_pdl "$1")" in pclxl) echo QWXL31RT.DLL ;; pcl5e) echo QW5E31RT.DLL ;; pcl5c) echo QW5C31RT.DLL ;; pdf) echo QWPD31RT.DLL ;; esac
}
