#!/bin/sh
# Every tool that reads a file whole refuses what it cannot read in words, with exit status 1
# and nothing left behind: an endless input (/dev/zero), a folder, a file of no bytes, and
# files that are no input of its kind (zeros, text). Never an abort, never a read until memory
# runs out.
# usage: bad_input.sh NAME=PROGRAM...
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$work/folder" "$work/out"
: >"$work/empty"
head -c 4096 /dev/zero >"$work/zeros"
yes 'not what it looks for' | head -c 4096 >"$work/text"
fail=0

# check NAME PROGRAM INPUT ARGS...: the program's ARGS, with @ standing for INPUT's path.
check() {
  name=$1 prog=$2 input=$3
  shift 3
  case $input in
    endless) path=/dev/zero ;;
    *) path=$work/$input ;;
  esac
  n=$#
  for a in "$@"; do
    [ "$a" = @ ] && a=$path
    set -- "$@" "$a"
  done
  shift "$n"
  timeout 60 "$prog" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
  rc=$?
  what="$name $* ($input)"
  [ "$rc" -eq 1 ] || { echo "FAIL: '$what' exited $rc, not 1: $(head -c 300 "$work/stderr")"; fail=1; }
  grep -q "^$name: " "$work/stderr" || { echo "FAIL: '$what' gives no reason"; fail=1; }
  [ -z "$(ls -A "$work/out")" ] || { echo "FAIL: '$what' left $(ls -A "$work/out")"; fail=1; rm -rf "$work/out"/* "$work/out"/.[!.]*; }
}

for pair in "$@"; do
  name=${pair%%=*} prog=${pair#*=}
  case $name in
    pcldump)
      for i in endless folder empty; do
        check pcldump "$prog" $i @
        check pcldump "$prog" $i --render "$work/out" @
      done ;;
    journal-dump)
      for i in endless folder empty zeros text; do check journal-dump "$prog" $i @; done ;;
    fdftool)
      for i in endless folder empty zeros text; do
        check fdftool "$prog" $i dump @
        check fdftool "$prog" $i check @
      done ;;
    rendertool)
      for i in endless folder empty zeros text; do
        check rendertool "$prog" $i dither @ "$work/out/o.pbm" --method cluster
        check rendertool "$prog" $i compress --mode 2 @ "$work/out/o.pcl"
      done ;;
    qvticket)
      # The DEVMODE file is read before any printer is looked up.
      for i in endless folder empty zeros text; do check qvticket "$prog" $i "QW 7655C MFP" dm2pt @; done ;;
    *) echo "FAIL: no cases for $name"; fail=1 ;;
  esac
done
exit $fail
