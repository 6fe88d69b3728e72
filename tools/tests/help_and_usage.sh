#!/bin/sh
# Every command-line tool keeps one convention: --help and -h write the usage to standard output
# and exit 0, --version its version line; a usage error (an unknown option, missing arguments)
# exits 2 with the usage lines on standard error and nothing on standard output.
# usage: help_and_usage.sh NAME=PROGRAM...
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No tool may touch a real store or driver directory while it refuses its arguments.
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
fail=0

# check NAME PROGRAM RC STREAM ARGS...: runs PROGRAM ARGS, expects exit status RC, "usage: NAME"
# on STREAM (out or err) and nothing on the other one.
check() {
  name=$1 prog=$2 want=$3 stream=$4
  shift 4
  "$prog" "$@" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  what="$name $*"
  [ "$rc" -eq "$want" ] || { echo "FAIL: '$what' exited $rc, not $want"; fail=1; }
  if [ "$stream" = out ]; then usage=$work/out quiet=$work/err; else usage=$work/err quiet=$work/out; fi
  grep -q "usage: $name" "$usage" || { echo "FAIL: '$what' shows no usage on std$stream"; fail=1; }
  [ ! -s "$quiet" ] || { echo "FAIL: '$what' also writes: $(head -c 200 "$quiet")"; fail=1; }
}

for pair in "$@"; do
  name=${pair%%=*} prog=${pair#*=}
  [ -x "$prog" ] || { echo "FAIL: $name: no program $prog"; fail=1; continue; }
  check "$name" "$prog" 0 out --help
  check "$name" "$prog" 0 out -h
  # --version: one line on standard output, exit 0.
  "$prog" --version >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  [ "$rc" -eq 0 ] && grep -q "^$name (qvdriver) " "$work/out" && [ ! -s "$work/err" ] ||
    { echo "FAIL: '$name --version' exited $rc, said '$(head -c 200 "$work/out")$(head -c 200 "$work/err")'"; fail=1; }
  # A value given with = is taken as the value, and an unknown one is named.
  check "$name" "$prog" 2 err --no-such-option=1
  check "$name" "$prog" 2 err --no-such-option
  # Without arguments every tool but the print host (which prints its built-in sample) has
  # nothing to do.
  [ "$name" = qvprint ] || check "$name" "$prog" 2 err
done
exit $fail
