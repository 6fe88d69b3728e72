#!/bin/sh
# qvticket validate and pt2dm of a large print ticket: FEATURES Features of the keyword
# namespace the printer does not have, which the validation keeps (its markup is written whole)
# and the conversion walks past. Both answer as for any ticket, and with a BOUND (KB, 0 for
# none) their peak resident memory stays below it.
# usage: memory.sh QVTICKET QVPRINT DRIVER_DIR FEATURES BOUND
set -eu
qvticket=$1 qvprint=$2 driver=$3 features=$4 bound=$5
. "$(dirname "$0")/printers.sh"

awk -v n="$features" 'BEGIN {
  print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
  print "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\"" \
        " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" version=\"1\">"
  for (i = 0; i < n; i++) printf "<psf:Feature name=\"psk:F%d\"><psf:Option name=\"psk:On\"/></psf:Feature>\n", i
  print "</psf:PrintTicket>"
}' >"$work/t.xml"
echo "ticket of $features features, $(wc -c <"$work/t.xml") bytes"
timer=/usr/bin/time
[ "$bound" = 0 ] || [ -x "$timer" ] || { echo "no $timer: the peaks are not measured"; bound=0; }

# run NAME COMMAND...: runs it with its output in $work/NAME.out and its answer in
# $work/NAME.err, and checks its peak against the bound.
run() {
  name=$1
  shift
  if [ "$bound" = 0 ]; then
    "$@" >"$work/$name.out" 2>"$work/$name.err" || { cat "$work/$name.err"; echo "$name failed"; exit 1; }
    return
  fi
  "$timer" -f '%M' -o "$work/$name.peak" "$@" >"$work/$name.out" 2>"$work/$name.err" ||
    { cat "$work/$name.err"; echo "$name failed"; exit 1; }
  peak=$(tail -n 1 "$work/$name.peak")
  echo "$name: peak $peak KB (bound $bound KB)"
  [ "$peak" -lt "$bound" ] || { echo "$name: peak $peak KB is not below $bound KB"; exit 1; }
}

run validate "$qvticket" "$p" validate "$work/t.xml"
grep -q '^S_PT_CONFLICT_RESOLVED' "$work/validate.err" || { cat "$work/validate.err"; exit 1; }
kept=$(grep -o 'name="psk:F[0-9]*"' "$work/validate.out" | wc -l)
[ "$kept" -eq "$features" ] || { echo "validate kept $kept of $features features"; exit 1; }
tail -c 20 "$work/validate.out" | grep -q '</psf:PrintTicket>$' || { echo "validate: the ticket is not written whole"; exit 1; }

run pt2dm "$qvticket" "$p" pt2dm "$work/t.xml"
grep -q '</psf:PrintTicket>$' "$work/pt2dm.out" || { echo "pt2dm: no ticket written"; exit 1; }
! grep -q 'psk:F[0-9]' "$work/pt2dm.out" || { echo "pt2dm: a feature the printer lacks was written"; exit 1; }
echo ok
