#!/bin/sh
# qvticket pt2dm and caps --ticket against the demo printer: a ticket with short-edge duplex
# from tray 1 and four pages per sheet, stored as the default, shows in the settings jwpdctl
# reads, and so do a poster, a job stored in a user box and a front cover; the DEVMODE written
# back is a ticket xmllint accepts; a ticket with a DTD, or one that
# is not XML, is refused and the default stays as it was; the capabilities for a four-up ticket
# mark the posters, the scaling and the uncollated sets.
# usage: pt2dm.sh QVTICKET QVPRINT JWPDCTL XSD DRIVER_DIR
set -eu
qvticket=$1 qvprint=$2 jwpdctl=$3 xsd=$4 driver=$5
command -v xmllint >/dev/null 2>&1 || { echo "xmllint is not installed: skipped"; exit 0; }
. "$(dirname "$0")/printers.sh"
option() { xmllint --xpath "string(//*[local-name()='Feature'][@name='$2']/*[local-name()='Option']/@name)" "$1"; }
count() { xmllint --xpath "count($2)" "$1"; }

head='<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework"
 xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema"
 xmlns:qv="http://schemas.zezuziradur.com/printers/QvDriver/v_1_0_" version="1">'
nup='<psf:Feature name="psk:JobNUpAllDocumentsContiguously"><psf:Option><psf:ScoredProperty name="psk:PagesPerSheet"><psf:Value xsi:type="xsd:integer">4</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>'
cat >"$work/t.xml" <<EOF
$head
<psf:Feature name="psk:PageInputBin"><psf:Option name="qv:Cassette4"/></psf:Feature>
<psf:Feature name="psk:JobDuplexAllDocumentsContiguously"><psf:Option name="psk:TwoSidedShortEdge"/></psf:Feature>
$nup
</psf:PrintTicket>
EOF

"$qvticket" "$p" pt2dm "$work/t.xml" --set-default >"$work/out.xml"
xmllint --noout --schema "$xsd" "$work/out.xml"
[ "$(option "$work/out.xml" psk:JobDuplexAllDocumentsContiguously)" = psk:TwoSidedShortEdge ] ||
  { echo "written back: $(option "$work/out.xml" psk:JobDuplexAllDocumentsContiguously)"; exit 1; }
# The second value of each block: the duplex value (3 short edge) and the pages per sheet.
second() { "$jwpdctl" "$p" get "$1" | sed 's/.*: //' | awk '{print $2}'; }
[ "$(second 22)" = 3 ] || { echo "stored duplex: $("$jwpdctl" "$p" get 22)"; exit 1; }
[ "$(second 20)" = 4 ] || { echo "stored pages per sheet: $("$jwpdctl" "$p" get 20)"; exit 1; }

# A 2 x 2 poster (one page per sheet again) with the job stored in a user box; then a front
# cover printed on its front, which the model's rules do not combine with a poster. On a printer
# of its own: the four pages per sheet stored above rule a poster out.
export QV_ROOT="$work/root2"
mkdir -p "$QV_ROOT"
"$qvprint" --install >/dev/null
one='<psf:Feature name="psk:JobNUpAllDocumentsContiguously"><psf:Option><psf:ScoredProperty name="psk:PagesPerSheet"><psf:Value xsi:type="xsd:integer">1</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>'
cat >"$work/box.xml" <<EOF
$head
$one
<psf:Feature name="psk:PagePoster"><psf:Option><psf:ScoredProperty name="psk:SheetsPerPage"><psf:Value xsi:type="xsd:integer">4</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>
<psf:Feature name="qv:JobStorage"><psf:Option name="qv:UserBox"/><psf:Feature name="qv:JobUserBox"><psf:Option name="qv:UseSpecificBox"/></psf:Feature></psf:Feature>
<psf:ParameterInit name="qv:JobUserBoxNumber"><psf:Value xsi:type="xsd:integer">7</psf:Value></psf:ParameterInit>
</psf:PrintTicket>
EOF
"$qvticket" "$p" pt2dm "$work/box.xml" --set-default >"$work/box.out"
xmllint --noout --schema "$xsd" "$work/box.out"
# The poster's columns and rows share a word: 2 | 2 << 16.
[ "$(second 25)" = 131074 ] || { echo "stored poster: $("$jwpdctl" "$p" get 25)"; exit 1; }
[ "$(second 80)" = 10 ] || { echo "stored job storage: $("$jwpdctl" "$p" get 80)"; exit 1; }
printf '%s%s</psf:PrintTicket>' "$head" '<psf:Feature name="psk:JobPrimaryCoverFront"><psf:Option name="psk:PrintFront"/></psf:Feature>' >"$work/cover.xml"
"$qvticket" "$p" pt2dm "$work/cover.xml" --set-default >/dev/null
# Covers on, the front cover printed on its front.
[ "$(second 8)" = 5 ] || { echo "stored covers: $("$jwpdctl" "$p" get 8)"; exit 1; }
[ "$(second 80)" = 10 ] || { echo "stored job storage after the cover: $("$jwpdctl" "$p" get 80)"; exit 1; }
export QV_ROOT="$work/root"

"$qvticket" "$p" dm2pt >"$work/default.xml"

# A DTD, and text that is not XML: refused with the reason, nothing stored.
cat >"$work/dtd.xml" <<EOF
<?xml version="1.0"?>
<!DOCTYPE psf:PrintTicket [<!ENTITY e SYSTEM "file:///etc/passwd">]>
$head<psf:Feature name="psk:JobDuplexAllDocumentsContiguously"><psf:Option name="psk:OneSided"/></psf:Feature>
</psf:PrintTicket>
EOF
printf 'not a ticket' >"$work/text.xml"
for bad in dtd text; do
  if "$qvticket" "$p" pt2dm "$work/$bad.xml" --set-default >"$work/bad.out" 2>"$work/err"; then
    echo "$bad ticket accepted"; exit 1
  fi
  grep -q "is refused" "$work/err" || { cat "$work/err"; exit 1; }
  [ "$bad" != dtd ] || grep -q "DTD is prohibited" "$work/err" || { cat "$work/err"; exit 1; }
  [ ! -s "$work/bad.out" ] || { echo "$bad ticket: output written"; exit 1; }
done
"$qvticket" "$p" dm2pt >"$work/after.xml"
cmp -s "$work/default.xml" "$work/after.xml" || { echo "a refused ticket changed the default"; exit 1; }

# The capabilities for four pages per sheet.
printf '%s%s</psf:PrintTicket>' "$head" "$nup" >"$work/nup.xml"
"$qvticket" "$p" caps --ticket "$work/nup.xml" >"$work/caps.xml"
xmllint --noout --schema "$xsd" "$work/caps.xml"
f="//*[local-name()='Feature']"
o="*[local-name()='Option']"
poster="$f[@name='psk:PagePoster']/$o[*[@name='psk:SheetsPerPage']/*[local-name()='Value'] > 1]"
[ "$(count "$work/caps.xml" "$poster")" -gt 0 ] || { echo "no poster options"; exit 1; }
[ "$(count "$work/caps.xml" "$poster[not(@constrained='psk:PrintTicketSettings')]")" = 0 ] ||
  { echo "a poster option is not ruled out"; exit 1; }
[ "$(count "$work/caps.xml" "$f[@name='psk:PageScaling']/$o[@name!='psk:None'][not(@constrained)]")" = 0 ] ||
  { echo "a scaling option is not ruled out"; exit 1; }
[ "$(count "$work/caps.xml" "$f[@name='psk:PageScaling']/$o[@name='psk:None'][@constrained]")" = 0 ] ||
  { echo "no scaling is ruled out"; exit 1; }
[ "$(count "$work/caps.xml" "$f[@name='psk:JobCollateAllDocuments']/$o[@name!='psk:Collated'][not(@constrained)]")" = 0 ] ||
  { echo "an uncollated option is not ruled out"; exit 1; }
echo ok
