#!/bin/sh
# qvticket against the demo printer in a store of its own: the private namespace, the served
# versions, an empty ticket and both demo printers' capabilities documents, which xmllint
# accepts against the PrintSchema XML Schema, and a driver directory without a base document.
set -eu
qvticket=$1
qvprint=$2
xsd=$3
driver=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root"
"$qvprint" --install >/dev/null
ns=$("$qvticket" "QW 7655C MFP" namespace)
case "$ns" in
  http://*/printers/QvDriver/v_1_0_) ;;
  *) echo "namespace: $ns"; exit 1 ;;
esac
[ "$("$qvticket" "QW 7655C MFP" versions)" = 1 ] || { echo "versions differ"; exit 1; }
"$qvticket" "QW 7655C MFP" empty >"$work/empty.xml"
if command -v xmllint >/dev/null 2>&1; then
  xmllint --noout --schema "$xsd" "$work/empty.xml"
fi
if "$qvticket" "No Such Printer" namespace 2>"$work/err"; then echo "unknown printer accepted"; exit 1; fi
grep -q "qvticket: printer \"No Such Printer\": no such printer" "$work/err"
# An empty name is no printer either (it would open the print server itself).
for cmd in caps namespace; do
  if "$qvticket" "" $cmd >"$work/out" 2>"$work/err"; then echo "an empty printer name answered $cmd"; exit 1; fi
  grep -q 'qvticket: printer "": no such printer' "$work/err" && [ ! -s "$work/out" ] ||
    { echo "an empty printer name: $(cat "$work/err")"; exit 1; }
done

# The capabilities of the colour and of the monochrome demo printer.
for printer in "QW 7655C MFP" RX2065; do
  "$qvticket" "$printer" caps >"$work/caps.xml" || { echo "caps of $printer failed"; exit 1; }
  grep -q "<psf:PrintCapabilities" "$work/caps.xml" || { echo "caps of $printer: no document"; exit 1; }
  if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout --schema "$xsd" "$work/caps.xml"
  fi
done

# The monochrome printer offers black and white only: no colour mode and no colour correction.
if command -v xmllint >/dev/null 2>&1; then
  "$qvticket" RX2065 caps >"$work/mono.xml"
  colour="//*[local-name()='Feature'][@name='psk:PageOutputColor']/*[local-name()='Option']"
  [ "$(xmllint --xpath "count($colour)" "$work/mono.xml")" = 1 ] || { echo "RX2065: colour options"; exit 1; }
  [ "$(xmllint --xpath "string($colour/@name)" "$work/mono.xml")" = psk:Monochrome ] || { echo "RX2065: no Monochrome"; exit 1; }
  [ "$(xmllint --xpath "count(//*[@name='qv:JobColorCorrection' or @name='qv:PageOutputColorMode'])" "$work/mono.xml")" = 0 ] ||
    { echo "RX2065: colour correction or colour mode offered"; exit 1; }
fi

# Without the base document the provider answers E_NOTIMPL, and keeps answering it.
mkdir "$work/driver"
for f in "$driver"/*; do
  case "$(basename "$f")" in
    QWBASE.xml|QVBASE.xml) ;;
    *) ln -s "$f" "$work/driver/" ;;
  esac
done
export QV_DRIVER_DIR="$work/driver" QV_ROOT="$work/root2"
"$qvprint" --install >/dev/null
if "$qvticket" "QW 7655C MFP" caps >/dev/null 2>"$work/err"; then echo "caps without a base document"; exit 1; fi
grep -q "0x80004001" "$work/err" || { cat "$work/err"; exit 1; }
