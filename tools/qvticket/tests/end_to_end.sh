#!/bin/sh
# qvticket against the demo printer in a store of its own: the private namespace, the served
# versions, and an empty ticket that xmllint accepts against the PrintSchema XML Schema.
set -eu
qvticket=$1
qvprint=$2
xsd=$3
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
grep -q "no printer" "$work/err"
