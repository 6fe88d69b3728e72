#!/bin/sh
# qvticket dm2pt against the demo printer: the ticket of the default DEVMODE is accepted by
# xmllint against the PrintSchema XML Schema, follows a setting saved with jwpdctl, and its
# snapshot, decoded with base64 (coreutils), is a DEVMODE file that gives the same ticket back;
# a file shorter than the sizes it states is refused.
# usage: dm2pt.sh QVTICKET QVPRINT JWPDCTL XSD DRIVER_DIR
set -eu
qvticket=$1 qvprint=$2 jwpdctl=$3 xsd=$4 driver=$5
command -v xmllint >/dev/null 2>&1 || { echo "xmllint is not installed: skipped"; exit 0; }
. "$(dirname "$0")/printers.sh"
option() { xmllint --xpath "string(//*[local-name()='Feature'][@name='$2']/*[local-name()='Option']/@name)" "$1"; }
snapshot() { xmllint --xpath "string(//*[local-name()='ParameterInit'][@name='qv:PageDevmodeSnapshot'])" "$1"; }

"$qvticket" "$p" dm2pt >"$work/default.xml"
xmllint --noout --schema "$xsd" "$work/default.xml"
[ "$(xmllint --xpath "string(/*/@version)" "$work/default.xml")" = 1 ] || { echo "the ticket's root has no version 1"; exit 1; }
[ "$(option "$work/default.xml" psk:JobDuplexAllDocumentsContiguously)" = psk:OneSided ] || { echo "default: not one-sided"; exit 1; }

# Long-edge duplex saved as the printer's default.
"$jwpdctl" "$p" set 22 2 save >/dev/null
"$qvticket" "$p" dm2pt >"$work/duplex.xml"
xmllint --noout --schema "$xsd" "$work/duplex.xml"
[ "$(option "$work/duplex.xml" psk:JobDuplexAllDocumentsContiguously)" = psk:TwoSidedLongEdge ] ||
  { echo "saved duplex: $(option "$work/duplex.xml" psk:JobDuplexAllDocumentsContiguously)"; exit 1; }

# The snapshot is one line of base64 that decodes to the DEVMODE; that file converts alike.
snapshot "$work/duplex.xml" >"$work/snapshot.txt"
[ -s "$work/snapshot.txt" ] || { echo "no snapshot"; exit 1; }
base64 -d "$work/snapshot.txt" >"$work/devmode.bin"
"$qvticket" "$p" dm2pt "$work/devmode.bin" >"$work/file.xml"
xmllint --noout --schema "$xsd" "$work/file.xml"
[ "$(snapshot "$work/file.xml")" = "$(cat "$work/snapshot.txt")" ] || { echo "the file's snapshot differs"; exit 1; }
[ "$(option "$work/file.xml" psk:JobDuplexAllDocumentsContiguously)" = psk:TwoSidedLongEdge ] || { echo "file: duplex lost"; exit 1; }

# A DEVMODE file shorter than its dmSize + dmDriverExtra is refused with a reason, no ticket.
size=$(wc -c <"$work/devmode.bin")
head -c $((size - 1)) "$work/devmode.bin" >"$work/short.bin"
if "$qvticket" "$p" dm2pt "$work/short.bin" >"$work/short.xml" 2>"$work/err"; then echo "short DEVMODE accepted"; exit 1; fi
grep -q "less than its dmSize" "$work/err" || { cat "$work/err"; exit 1; }
[ ! -s "$work/short.xml" ] || { echo "a ticket was written for a short DEVMODE"; exit 1; }
head -c 100 "$work/devmode.bin" >"$work/tiny.bin"
if "$qvticket" "$p" dm2pt "$work/tiny.bin" >/dev/null 2>"$work/err"; then echo "tiny DEVMODE accepted"; exit 1; fi
grep -q "shorter than a DEVMODE" "$work/err" || { cat "$work/err"; exit 1; }
echo ok
