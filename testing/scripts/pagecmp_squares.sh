#!/bin/sh
# pagecmp as pagecheck runs it, with each comparison's worst square kept for the gate:
#
#   PAGECMP=PAGECMP SQUARES=FILE pagecmp_squares.sh REFERENCE READING [pagecmp options]
#
# Prints pagecmp's lines as they are and appends "LANG DOC PAGE square SHARE SQUARE" to FILE
# (SHARE and SQUARE in %, as pagecmp prints them). pagecheck prints only the whole page's share,
# so the page is found from what it has printed so far: it names the reading it compares
# LANG-DOC-turned.png, compares the readings of one page one after another, and writes the
# page's line (LANG DOC PAGE SHARE) to LANG-DOC.lines beside it before it compares the next
# page; the page compared is the one after the last page line there. A reading named otherwise
# is recorded as page "?", which the gate reports as a failure.
reading=$2
name=${reading##*/}
# PCL5's readings draw one-dot lines, halftones and patterns lighter or at another pitch than
# the reference: their squares count lost ink, not lost colour (the share is the same).
case $name in pcl5c-* | pcl5e-*) set -- --ink "$@" ;; esac
out=$("$PAGECMP" "$@")
rc=$?
printf '%s\n' "$out"
lang=${name%%-*}
doc=${name#*-}
doc=${doc%-turned.png}
page='?'
case $name in
  *?-?*-turned.png)
    lines=${reading%-turned.png}.lines
    if [ -f "$lines" ]; then
      n=0
      while read -r l d p _; do
        [ "$l $d" = "$lang $doc" ] && case $p in '' | *[!0-9]*) ;; *) n=$p ;; esac
      done <"$lines"
      page=$((n + 1))
    fi ;;
esac
case $out in
  *"differing: "*%*"worst square: "*%*)
    share=${out#*differing: } share=${share%%%*}
    square=${out#*worst square: } square=${square%%%*}
    echo "$lang $doc $page square $share $square" >>"$SQUARES" ;;
esac
exit $rc
