#!/bin/sh
# qvticket validate and roundtrip against the demo printer: a ticket with a Feature of a
# namespace the printer does not declare and a ScoredProperty directly under a Feature loses
# both, gains the orientation it lacks, is answered S_PT_CONFLICT_RESOLVED and passes xmllint;
# a ticket the printer wrote itself is answered S_PT_NO_CONFLICT; the default DEVMODE comes
# back through its ticket unchanged.
# usage: validate.sh QVTICKET QVPRINT XSD DRIVER_DIR
set -eu
qvticket=$1 qvprint=$2 xsd=$3 driver=$4
command -v xmllint >/dev/null 2>&1 || { echo "xmllint is not installed: skipped"; exit 0; }
. "$(dirname "$0")/printers.sh"
count() { xmllint --xpath "count($2)" "$1"; }

cat >"$work/t.xml" <<TICKET
<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema"
 xmlns:other="urn:other" version="1">
<psf:Feature name="other:Stapling"><psf:Option name="other:On"/></psf:Feature>
<psf:Feature name="psk:PageOutputColor"><psf:ScoredProperty name="psk:DriverBitsPerPixel"><psf:Value xsi:type="xsd:integer">24</psf:Value></psf:ScoredProperty><psf:Option name="psk:Color"/></psf:Feature>
</psf:PrintTicket>
TICKET
"$qvticket" "$p" validate "$work/t.xml" >"$work/out.xml" 2>"$work/answer"
grep -q '^S_PT_CONFLICT_RESOLVED' "$work/answer" || { cat "$work/answer"; exit 1; }
xmllint --noout --schema "$xsd" "$work/out.xml"
f="//*[local-name()='Feature']"
[ "$(count "$work/out.xml" "$f[@name='other:Stapling']")" = 0 ] || { echo "the foreign feature stays"; exit 1; }
[ "$(count "$work/out.xml" "$f/*[local-name()='ScoredProperty']")" = 0 ] || { echo "the misplaced property stays"; exit 1; }
[ "$(count "$work/out.xml" "/*/*[local-name()='Feature'][@name='psk:PageOrientation']")" = 1 ] ||
  { echo "no orientation added"; exit 1; }

"$qvticket" "$p" dm2pt >"$work/own.xml"
"$qvticket" "$p" validate "$work/own.xml" >/dev/null 2>"$work/answer"
grep -q '^S_PT_NO_CONFLICT' "$work/answer" || { echo "the printer's own ticket: $(cat "$work/answer")"; exit 1; }

# The printers' stored defaults are what the rules of a ticket's conversion make of them: the
# trip with the snapshot comes back byte for byte, and without it the ticket's settings come
# back as they were.
for printer in "$p" RX2065; do
  "$qvticket" "$printer" roundtrip >"$work/trip" || { cat "$work/trip"; echo "roundtrip of $printer failed"; exit 1; }
  cat "$work/trip"
  grep -qx 'with the snapshot: equal' "$work/trip" || { echo "$printer: the trip with the snapshot changed bytes"; exit 1; }
  grep -qx "without the snapshot: equal on the ticket's settings" "$work/trip" || exit 1
done
echo ok
