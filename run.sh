#!/usr/bin/env bash
# Prints a document through the print road into a file: the print host qvprint plays it
# through the graphics library QWUC31RT, whose print job loads the printer's feature set and
# output module: the main feature set QWFS31RT and, until the printer languages' modules print,
# the minimal output module QWMP31RT, installed into the demo printer's module registry. Sets up first when the build is missing. Every argument goes to qvprint: with none,
# the built-in sample document is printed into build/sample.prn.
#
#   ./run.sh                       the sample into build/sample.prn
#   ./run.sh -o out.prn doc.qvd    a document description of your own (qvprint --help)
#
# QV_BUILD_DIR (default build) chooses the build; QV_ROOT and QV_DRIVER_DIR default to that
# build's root/ and driver/ folders.
set -euo pipefail
cd "$(dirname "$0")"

build="${QV_BUILD_DIR:-build}"
if [ ! -x "$build/bin/qvprint" ] || [ ! -f "$build/driver/QWUC31RT.so" ] ||
   [ ! -f "$build/driver/QWFS31RT.so" ] || [ ! -f "$build/driver/QWMP31RT.so" ]; then
  if [ "$build" != build ]; then
    echo "run.sh: $build is not built (qvprint, QWUC31RT, QWFS31RT and QWMP31RT are needed)" >&2
    exit 1
  fi
  ./setup.sh
fi

export QV_ROOT="${QV_ROOT:-$PWD/$build/root}"
export QV_DRIVER_DIR="${QV_DRIVER_DIR:-$PWD/$build/driver}"

# Options that print nothing go to qvprint as they are.
for a in "$@"; do
  case "$a" in
    --help|-h|--list|--sample|--install) exec "$build/bin/qvprint" --module QWMP31RT.DLL "$@" ;;
  esac
done

# The output file: the one given with -o, else build/sample.prn.
out=""
prev=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out="$a"
  prev="$a"
done
args=("$@")
if [ -z "$out" ]; then
  out="$PWD/$build/sample.prn"
  args=(-o "$out" "${args[@]}")
fi

"$build/bin/qvprint" --module QWMP31RT.DLL "${args[@]}"
echo "run.sh: printed into $(realpath "$out")"
