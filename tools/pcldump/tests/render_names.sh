#!/bin/sh
# pcldump --render numbers its pictures as qvprint --reference and pdftoppm do, as wide as the
# page count (page-01.png ... page-11.png of 11 pages), lists them on standard output once
# written and says each page on standard error as it is drawn; into a folder that does not
# exist it draws nothing. A malformed stream's offset and reason go to standard error.
# usage: render_names.sh PCLDUMP TRUNCATED_PXL
set -u
pcldump=$1 truncated=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
# Eleven pages of PCL5, a letter each, on 40 x 40-dot pages.
{
  printf '\033E'
  for n in 1 2 3 4 5 6 7 8 9 10 11; do printf 'x\f'; done
  printf '\033E'
} >"$work/eleven.pcl"
mkdir "$work/out"
"$pcldump" --render "$work/out" --canvas 40x40 "$work/eleven.pcl" >"$work/stdout" 2>"$work/stderr" ||
  { echo "FAIL: pcldump --render: $(cat "$work/stderr")"; exit 1; }
names=$(cd "$work/out" && ls | tr '\n' ' ')
want="page-01.png page-02.png page-03.png page-04.png page-05.png page-06.png page-07.png page-08.png page-09.png page-10.png page-11.png "
[ "$names" = "$want" ] || { echo "FAIL: the pictures are named $names"; fail=1; }
[ "$(head -1 "$work/stdout")" = "$work/out/page-01.png 40x40" ] && [ "$(wc -l <"$work/stdout")" -eq 11 ] ||
  { echo "FAIL: standard output lists: $(cat "$work/stdout")"; fail=1; }
grep -q "^pcldump: page 11 drawn (40x40)$" "$work/stderr" && [ "$(grep -c '^pcldump: page [0-9]* drawn' "$work/stderr")" -eq 11 ] ||
  { echo "FAIL: the pages were not said as drawn: $(cat "$work/stderr")"; fail=1; }

# A folder that does not exist: said at once, no page drawn.
"$pcldump" --render "$work/none" --canvas 40x40 "$work/eleven.pcl" >"$work/stdout" 2>"$work/stderr"
rc=$?
[ $rc -eq 1 ] || { echo "FAIL: --render into a missing folder exited $rc"; fail=1; }
grep -q "^pcldump: cannot draw pages into $work/none: the folder does not exist$" "$work/stderr" && [ ! -s "$work/stdout" ] &&
  ! grep -q "drawn" "$work/stderr" || { echo "FAIL: --render into a missing folder said: $(cat "$work/stderr")"; fail=1; }

# A malformed stream: what reads on standard output, where and why it stops on standard error.
"$pcldump" "$truncated" >"$work/stdout" 2>"$work/stderr"
rc=$?
[ $rc -eq 1 ] || { echo "FAIL: a malformed stream exited $rc"; fail=1; }
grep -q "^pcldump: $truncated: malformed: .*[0-9]" "$work/stderr" ||
  { echo "FAIL: the reason is not on standard error: $(cat "$work/stderr")"; fail=1; }
! grep -q "^error: " "$work/stdout" || { echo "FAIL: the reason is on standard output"; fail=1; }
exit $fail
