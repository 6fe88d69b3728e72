#!/usr/bin/env bash
# CTest's run of pagecheck over generated documents: qvdocgen writes the document of each seed
# (with its pictures) into a work folder, and pagecheck_test.sh prints and compares them as it
# does the corpus.
#
#   docgen_test.sh QVDOCGEN 'SEED...' [--a3] [--pages K] -- PAGECHECK_TEST_ARGUMENTS... (without
#                  documents)
#
# The documents are named gSEED.qvd, so that a page's line names its seed; --a3 and --pages go
# to qvdocgen.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
docgen=$1 seeds=$2; shift 2
gen=()
if [[ ${1:-} == --a3 ]]; then gen+=(--a3); shift; fi
if [[ ${1:-} == --pages ]]; then gen+=(--pages "$2"); shift 2; fi
[[ ${1:-} == -- ]] || { echo "docgen_test: -- expected before pagecheck_test.sh's arguments" >&2; exit 2; }
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs=()
for s in $seeds; do
  "$docgen" --seed "$s" "${gen[@]}" -o "$work/g$s.qvd" || { echo "FAIL: qvdocgen --seed $s"; exit 1; }
  docs+=("$work/g$s.qvd")
done
bash "$here/pagecheck_test.sh" "$@" "${docs[@]}"
