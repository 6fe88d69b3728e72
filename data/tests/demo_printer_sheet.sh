#!/bin/sh
# A demo printer as its description says, through its printing preferences: OK with no change
# keeps the paper of the job printed next (the sample's Letter page stays Letter); the Basic tab
# offers every standard print size and every media type the trays take, and duplex with the
# automatic source; the Layout tab's booklet can be ticked. A colour printer's jobs are colour
# jobs in the PJL header. Every snapshot is a valid PNG.
# usage: demo_printer_sheet.sh PRINTER SIZES TYPES COLOUR PCLDUMP QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
name=$1 sizes=$2 types=$3 colour=$4 pcldump=$5 qvsheet=$6 qvprint=$7
shift 8
. "$(dirname "$0")/../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
printer=$name
sheet_install

sheet() {  # name script
  printf '%s' "$2" > "$work/$1.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/$1.txt" \
    --snapshot "$work/$1" 2>&1
}
pages() {  # job
  "$qvprint" --printer "$printer" -o "$work/$1.prn" > "$work/$1.txt" 2>&1 || { echo "FAIL: $1: $(cat "$work/$1.txt")"; fail=1; }
  "$pcldump" "$work/$1.prn" | grep BeginPage
}

before=$(pages before)
# The sample's second page is a Letter page (MediaSize 0 in PCL XL).
case "$before" in *"
"*"MediaSize:ubyte=0 "*) ;; *) echo "FAIL: no Letter page in the sample: $before"; fail=1 ;; esac
out=$(sheet ok "click 1
")
passed "$out" "OK with no change"
has "$out" "result OK" "OK with no change"
after=$(pages after)
[ "$after" = "$before" ] || { echo "FAIL: OK with no change changed the pages: '$before' became '$after'"; fail=1; }

out=$(sheet basic "page 2
expect 1337 count $sizes
expect 4124 count $types
expect 1923 text \"Auto Select\"
expect 1340 enabled true
click 1340
expect 1340 checked true
click 1
")
passed "$out" "the Basic tab"
has "$out" "dmDuplex 2" "duplex with the automatic source"

out=$(sheet booklet "page 3
expect 1010 enabled true
click 1010
expect 1010 checked true
press Cancel
")
passed "$out" "the booklet"

pjl=$(head -c 2048 "$work/before.prn" | grep -a '^@PJL')
if [ "$colour" = 1 ]; then
  has "$pjl" "COLORMODE COLOR;" "the colour job's PJL"
  lacks "$pjl" "BITSPERPIXEL=1 " "the colour job's PJL"
fi

sheet_pngcheck "$work"/ok/*.png "$work"/basic/*.png "$work"/booklet/*.png
exit $fail
