#!/bin/sh
# A machine root's first use is safe with processes at once, and never leaves it unusable: four
# languages printed at once in one fresh root each print, and so do they after, alone, with the
# settings API opening the printer; four roots at once on one driver folder print; an install
# that stopped half way (its PDF module could not be loaded) is made again by the next first
# use, after which every language prints and the settings open. Before, the processes found the
# printer made but not yet whole ("the printer has no pdf module installed", "cannot add the
# printer"), and a half-made printer stayed so: "DrvEnablePDEV refused the printer", "cannot
# open the settings".
# usage: first_use.sh QVPRINT JWPDCTL DRIVER_DIR
set -u
qvprint=$1 jwpdctl=$2 driver=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
p="QW 7655C MFP"
langs="pclxl pcl5c pcl5e pdf"
fail=0

# fresh NAME: a driver folder of links to the built driver's files under $work/NAME.
fresh() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1/driver"
  for f in "$driver"/*.so "$driver"/*.xml "$driver"/*.QFM "$driver"/*.fdf; do
    [ -e "$f" ] && ln -s "$f" "$work/$1/driver/"
  done
}

# usable ROOT DRIVER WHAT: every language prints alone in the root, and the settings open.
usable() {
  for l in $langs; do
    QV_ROOT=$1 QV_DRIVER_DIR=$2 "$qvprint" --printer "$p" --pdl $l -o "$work/alone.prn" >"$work/alone.log" 2>&1 ||
      { echo "FAIL: $3: $l alone: $(cat "$work/alone.log")"; fail=1; }
  done
  QV_ROOT=$1 QV_DRIVER_DIR=$2 "$jwpdctl" "$p" get 1 >"$work/jw.log" 2>&1 ||
    { echo "FAIL: $3: the settings: $(cat "$work/jw.log")"; fail=1; }
}

for round in 1 2 3; do
  # One root, four processes at its first use.
  fresh one
  for l in $langs; do
    (QV_ROOT="$work/one/root" QV_DRIVER_DIR="$work/one/driver" "$qvprint" --printer "$p" --pdl $l -o "$work/one/$l.prn" \
      >"$work/one/$l.log" 2>&1; echo $? >"$work/one/$l.rc") &
  done
  wait
  for l in $langs; do
    [ "$(cat "$work/one/$l.rc")" = 0 ] || { echo "FAIL: round $round, one root, $l: $(cat "$work/one/$l.log")"; fail=1; }
  done
  usable "$work/one/root" "$work/one/driver" "round $round, one root"

  # Four roots at once on one driver folder.
  fresh many
  for l in $langs; do
    (QV_ROOT="$work/many/root-$l" QV_DRIVER_DIR="$work/many/driver" "$qvprint" --printer "$p" --pdl $l \
      -o "$work/many/$l.prn" >"$work/many/$l.log" 2>&1; echo $? >"$work/many/$l.rc") &
  done
  wait
  for l in $langs; do
    [ "$(cat "$work/many/$l.rc")" = 0 ] || { echo "FAIL: round $round, root of $l: $(cat "$work/many/$l.log")"; fail=1; }
  done
done

# An install stopped half way: the PDF module cannot be loaded when the printer is made.
fresh stopped
rm "$work/stopped/driver/QWPD31RT.so"
printf 'not a library' >"$work/stopped/driver/QWPD31RT.so"
export QV_ROOT="$work/stopped/root" QV_DRIVER_DIR="$work/stopped/driver"
"$qvprint" --install >"$work/stopped/log" 2>&1 && { echo "FAIL: the install with a broken module passed"; fail=1; }
rm "$work/stopped/driver/QWPD31RT.so"
ln -s "$driver/QWPD31RT.so" "$work/stopped/driver/"
usable "$QV_ROOT" "$QV_DRIVER_DIR" "after a stopped install"

# A fresh root's second job asks fontconfig nothing the first did not: the font snapshot the
# first job left answers it whole. Before, the first job answered the families from the whole
# list of faces and kept only that, and the second started fontconfig to list each family.
fresh fonts
export QV_ROOT="$work/fonts/root" QV_DRIVER_DIR="$work/fonts/driver"
"$qvprint" --printer "$p" -o "$work/fonts/1.prn" >"$work/fonts/log" 2>&1 || { echo "FAIL: fonts, first job: $(cat "$work/fonts/log")"; fail=1; }
cp "$QV_ROOT/fonts.cache" "$work/fonts/after-first" 2>/dev/null || { echo "FAIL: the first job kept no font snapshot"; fail=1; }
"$qvprint" --printer "$p" -o "$work/fonts/2.prn" >"$work/fonts/log" 2>&1 || { echo "FAIL: fonts, second job: $(cat "$work/fonts/log")"; fail=1; }
cmp -s "$work/fonts/after-first" "$QV_ROOT/fonts.cache" || { echo "FAIL: the second job asked fontconfig anew"; fail=1; }
[ $fail -eq 0 ] && echo "first use: ok"
exit $fail
