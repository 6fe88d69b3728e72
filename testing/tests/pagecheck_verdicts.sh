#!/usr/bin/env bash
# The gate's verdicts from pagecheck's lines and the worst squares its comparisons leave
# (pagecheck_limits.awk), and the page pagecmp_squares.sh finds for a comparison from the lines
# pagecheck has printed so far: a page within its share but with a word lost fails on its
# square, a page whose square is missing or of another reading fails, the reading counted is
# the one of the lowest share.
# usage: pagecheck_verdicts.sh SCRIPTS_DIR
set -u
scripts=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# pagecheck's lines | the squares recorded (";" between lines) | what the verdict says (spaces
# squeezed) | why
while IFS='|' read -r lines squares want why; do
  tr ';' '\n' <<<"$lines" >"$work/lines.txt"
  tr ';' '\n' <<<"$squares" >"$work/squares.txt"
  got=$(awk -f "$scripts/pagecheck_limits.awk" "$work/lines.txt" "$work/squares.txt" | tr -s ' ')
  [[ $got == *"$want"* ]] || { echo "FAIL: $why: '$got', wanted '$want'"; fail=1; }
done <<'CASES'
pclxl d 1 0.2|pclxl d 1 square 0.2000 3.1|worst page 1 0.2 % square page 1 3.1 % ok|within both
pclxl d 1 0.3176|pclxl d 1 square 0.3176 45.4444|FAIL square above 12 %|a lost letter: the share passes, the square does not
pdf d 1 0.1;pdf d 2 0.4|pdf d 1 square 0.1 2;pdf d 2 square 0.4 16|square page 2 16 % FAIL square above 15 %|the worst square of the document's pages
pclxl d 1 1.5|pclxl d 1 square 1.5 2|FAIL above 1 %|the share above its limit
pcl5e d 1 0.9|pcl5e d 1 square 3.2 80;pcl5e d 1 square 0.9 12|square page 1 12 % ok|the reading of the lowest share is counted
pcl5c d 1 0.9|pcl5c d 1 square 0.9 40;pcl5c d 1 square 2.5 1|FAIL square above 16 %|a kinder square of another reading does not count
pclxl d 1 0|pclxl d 1 square 0.0000 0.0000|square page 1 0.0000 % ok|a share printed as 0 is that of 0.0000
pclxl d 1 0.2;pclxl d 2 0.1|pclxl d 1 square 0.2 1|FAIL page 2 has no worst square|a page without its square
pclxl d 1 0.2|pclxl d 1 square 0.3 1|FAIL page 1's squares are of other readings|squares of another page's readings
pclxl d 1 0.2|pclxl d ? square 0.2 1|FAIL page 1 has no worst square|a comparison whose page was not found
pclxl d 1 missing|pclxl d 1 square 0.2 1|FAIL pclxl d 1 missing|a missing page
CASES

# The page of a comparison: one after the last page line pagecheck printed for the language and
# the document (its other lines and other documents' aside); "?" for a reading named otherwise.
# PCL5's readings are compared with --ink.
printf '#!/bin/sh\necho "$*" >"%s"\necho "differing: 0.3176%% (1 of 2 pixels)"\necho "worst square: 45.4444%% (9 of 30 x 30 pixels at 1,2)"\nexit 1\n' \
  "$work/args" >"$work/pagecmp"
chmod +x "$work/pagecmp"
printf '%s\n' 'pclxl my-doc - reader: a warning' 'pclxl my-doc 1 0.1' 'pclxl my-doc 2 missing' 'pclxl my-doc-2 7 0.1' \
  >"$work/pclxl-my-doc.lines"
: >"$work/pdf-other.lines"
: >"$work/squares.txt"
while IFS='|' read -r reading want args why; do
  : >"$work/squares.txt"
  out=$(PAGECMP=$work/pagecmp SQUARES=$work/squares.txt sh "$scripts/pagecmp_squares.sh" "$work/ref.png" "$reading")
  rc=$?
  [[ $(cat "$work/args") == "$args" ]] || { echo "FAIL: $why: pagecmp given '$(cat "$work/args")', wanted '$args'"; fail=1; }
  [[ $rc == 1 && $out == *"worst square: 45.4444%"* ]] || { echo "FAIL: $why: pagecmp's lines and status not passed on ($rc)"; fail=1; }
  [[ $(cat "$work/squares.txt") == "$want" ]] || { echo "FAIL: $why: recorded '$(cat "$work/squares.txt")', wanted '$want'"; fail=1; }
done <<CASES
$work/pclxl-my-doc-turned.png|pclxl my-doc 3 square 0.3176 45.4444|$work/ref.png $work/pclxl-my-doc-turned.png|after the last page line of the document
$work/pdf-other-turned.png|pdf other 1 square 0.3176 45.4444|$work/ref.png $work/pdf-other-turned.png|no page printed yet: the first
$work/pcl5e-other-turned.png|pcl5e other ? square 0.3176 45.4444|--ink $work/ref.png $work/pcl5e-other-turned.png|PCL5: lost ink
$work/elsewhere.png|elsewhere.png elsewhere.png ? square 0.3176 45.4444|$work/ref.png $work/elsewhere.png|a reading named otherwise
CASES
exit $fail
