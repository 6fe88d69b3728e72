#!/bin/sh
# Writes report50.qvd beside this script: a 50-page A4 report with a landscape page (page 25,
# a wide table) in it. The format has no loop, so the repetitive pages are generated; run it
# again after changing a page here.
set -eu
out="$(dirname "$0")/report50.qvd"
{
  echo '# A 50-page A4 report with one landscape page (25): running header and footer, a heading,'
  echo '# body text, a bar chart and a ruled box on each page. Written by make-report.sh.'
  echo 'document "Annual report 2026"'
  p=1
  while [ "$p" -le 50 ]; do
    if [ "$p" -eq 25 ]; then
      echo 'page A4 landscape'
      echo 'font "Arial" 67 #606060'
      echo 'text 400 250 "Annual report 2026 - appendix: figures by region"'
      echo 'pen 0 solid #000000'
      r=0
      while [ "$r" -le 20 ]; do
        y=$((600 + r * 180)); echo "line 400 $y 6600 $y"; r=$((r + 1))
      done
      for x in 400 1600 2600 3600 4600 5600 6600; do echo "line $x 600 $x 4200"; done
      echo 'font "Courier New" 83 #000000'
      r=1
      while [ "$r" -le 19 ]; do
        y=$((640 + r * 180))
        echo "text 450 $y \"Region $r\""
        echo "text 1700 $y \"$((r * 37 % 900 + 100))\""
        echo "text 2700 $y \"$((r * 53 % 900 + 100))\""
        echo "text 3700 $y \"$((r * 71 % 900 + 100))\""
        echo "text 4700 $y \"$((r * 89 % 900 + 100))\""
        r=$((r + 1))
      done
      echo 'font "Arial" 67 #606060'
      echo "text 3400 4600 \"- $p -\""
    else
      echo 'page A4 portrait'
      echo 'font "Arial" 67 #606060'
      echo 'text 400 250 "Annual report 2026"'
      echo 'pen 1 solid #606060'
      echo 'line 400 320 4560 320'
      echo 'font "Times New Roman" 150 700 #1F3864'
      echo "text 400 500 \"Section $p\""
      echo 'font "Times New Roman" 92 #000000'
      l=0
      while [ "$l" -lt 24 ]; do
        y=$((800 + l * 130))
        echo "text 400 $y \"Paragraph $p.$l: the figures for this section are set out below and compared.\""
        l=$((l + 1))
      done
      echo 'pen 2 solid #000000'
      echo 'polyline 600 4200 600 5800 4400 5800'
      echo 'pen null'
      b=0
      while [ "$b" -lt 8 ]; do
        h=$(( (p * 7 + b * 13) % 1200 + 200 ))
        x=$((800 + b * 450))
        echo "brush solid #$(printf '%02X' $((40 + b * 25)))70C0"
        echo "rectangle $x $((5800 - h)) $((x + 300)) 5800"
        b=$((b + 1))
      done
      echo 'pen 4 solid #1F3864'
      echo 'brush hatch bdiagonal #9DC3E6'
      echo 'rectangle 400 6000 4560 6500'
      echo 'font "Arial" 83 700 #000000'
      echo "text 500 6200 \"Key finding $p: output rose in every region.\""
      echo 'font "Arial" 67 #606060'
      echo "text 2300 6750 \"- $p -\""
    fi
    p=$((p + 1))
  done
} > "$out"
