#!/bin/sh
# qvprint on full file systems and beside planted links. A job that cannot be written whole
# fails, names the cause, leaves the previous output as it was and no partial file anywhere; a
# job onto another file system than the machine's drives goes there straight, and never writes
# through a link planted where a temporary file once went. Small file systems are tmpfs mounts in a private mount namespace:
# the test is skipped (exit 77) where none can be made.
# usage: full_disk.sh QVPRINT QWUC31RT_SO QWRP31RT_SO
set -u
if [ -z "${QV_PRIVATE_MOUNTS:-}" ]; then
  for how in -m -rm; do
    if unshare $how true 2>/dev/null; then
      QV_PRIVATE_MOUNTS=1 exec unshare $how sh "$0" "$@"
    fi
  done
  echo "SKIP: no right to mount a file system here (unshare -m and unshare -rm refused)"
  exit 77
fi
qvprint=$1
work=$(mktemp -d)
trap 'for m in "$work/root/c" "$work/small" "$work/fullroot"; do umount "$m" 2>/dev/null; done; rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT/c" "$QV_DRIVER_DIR" "$work/small" "$work/other"
cp "$2" "$3" "$QV_DRIVER_DIR/" || exit 1
"$qvprint" --module QWRP31RT.DLL -o "$work/alone.prn" 2>"$work/err.txt" ||
  { echo "FAIL: the sample on a disk with room"; cat "$work/err.txt"; exit 1; }
fail=0

# Leftovers of a job in a folder: temporary and spooled files.
debris() { ls -A "$1" | grep -E '^\.qvjob-|^\..*\.prn\.|^qvprint-.*\.spl$|\.tmp$' ; }

# full file system (under $work) | output (under $work) | what the case is
while IFS='|' read -r full out what; do
  mount -t tmpfs -o size=256k tmpfs "$work/$full" || { echo "FAIL: $what: cannot mount"; fail=1; continue; }
  cp "$work/alone.prn" "$work/$out"  # the good output of an earlier print
  dd if=/dev/zero of="$work/$full/filler" bs=4096 2>/dev/null
  "$qvprint" -o "$work/$out" 2>"$work/err.txt"
  rc=$?
  [ $rc -eq 1 ] || { echo "FAIL: $what: printing onto a full disk gave exit $rc"; fail=1; }
  grep -qi "no space" "$work/err.txt" || { echo "FAIL: $what: the message does not name the cause:"; cat "$work/err.txt"; fail=1; }
  cmp -s "$work/alone.prn" "$work/$out" || { echo "FAIL: $what: the previous output was not kept"; fail=1; }
  for dir in "$work/$full" "$(dirname "$work/$out")" "$QV_ROOT/c"; do
    left=$(debris "$dir")
    [ -z "$left" ] || { echo "FAIL: $what: left in $dir: $left"; fail=1; }
  done
  rm -f "$work/$out"
  umount "$work/$full"
done <<'CASES'
root/c|root/c/out.prn|the output on the full drive of the machine
small|small/out.prn|the output on a full file system of its own
CASES

# The machine's drive full and the output on another file system: the job goes straight to its
# output and never through the drive, so it prints whole.
mount -t tmpfs -o size=256k tmpfs "$QV_ROOT/c" || { echo "FAIL: cannot mount"; fail=1; }
dd if=/dev/zero of="$QV_ROOT/c/filler" bs=4096 2>/dev/null
"$qvprint" -o "$work/other/out.prn" 2>"$work/err.txt" || { echo "FAIL: the output beside a full drive"; cat "$work/err.txt"; fail=1; }
cmp -s "$work/alone.prn" "$work/other/out.prn" || { echo "FAIL: the output beside a full drive is not whole"; fail=1; }
left=$(debris "$QV_ROOT/c")
[ -z "$left" ] || { echo "FAIL: left on the full drive: $left"; fail=1; }
umount "$QV_ROOT/c"

# The store on a full disk: it is intact, and a command that must write says the disk is full
# (the store: and that nothing was changed; a job, which writes nothing to the store it has not
# stored already before its spool file, names the spool file's full disk), never that the store
# is damaged. Reading needs no room: the store keeps its log and its index from one process to
# the next, so --list still works.
mkdir -p "$work/fullroot"
mount -t tmpfs -o size=2m tmpfs "$work/fullroot" || { echo "FAIL: cannot mount"; exit 1; }
QV_ROOT="$work/fullroot" "$qvprint" --module QWRP31RT.DLL -o "$work/first.prn" 2>"$work/err.txt" ||
  { echo "FAIL: the first job on the small disk"; cat "$work/err.txt"; fail=1; }
dd if=/dev/zero of="$work/fullroot/filler" bs=4096 2>/dev/null
before=$(cksum <"$work/fullroot/store.db")
QV_ROOT="$work/fullroot" "$qvprint" --list >"$work/list.txt" 2>"$work/err.txt" ||
  { echo "FAIL: qvprint --list on a full disk, where nothing is written:"; cat "$work/err.txt"; fail=1; }
grep -q "QW 7655C MFP" "$work/list.txt" || { echo "FAIL: qvprint --list on a full disk lists no printer"; fail=1; }
for args in "-o $work/second.prn"; do
  QV_ROOT="$work/fullroot" "$qvprint" $args >/dev/null 2>"$work/err.txt"
  rc=$?
  [ $rc -eq 1 ] || { echo "FAIL: qvprint $args on a full disk gave exit $rc"; fail=1; }
  grep -qE "the disk is full; nothing was changed|second.prn: no space left on the device" "$work/err.txt" ||
    { echo "FAIL: qvprint $args does not say the disk is full:"; cat "$work/err.txt"; fail=1; }
  ! grep -q "damaged" "$work/err.txt" || { echo "FAIL: qvprint $args calls the store damaged"; fail=1; }
done
[ "$(cksum <"$work/fullroot/store.db")" = "$before" ] || { echo "FAIL: the store changed on the full disk"; fail=1; }
rm -f "$work/fullroot/filler"
QV_ROOT="$work/fullroot" "$qvprint" --list >/dev/null 2>"$work/err.txt" ||
  { echo "FAIL: the store is not usable once the disk has room again"; cat "$work/err.txt"; fail=1; }
umount "$work/fullroot"

# A link planted where a copy onto another file system once put its temporary file.
mount -t tmpfs -o size=1m tmpfs "$work/small" || { echo "FAIL: cannot mount"; exit 1; }
echo victim >"$work/victim"
ln -s "$work/victim" "$work/small/out.prn.tmp"
"$qvprint" -o "$work/small/out.prn" 2>"$work/err.txt" || { echo "FAIL: printing beside a link"; cat "$work/err.txt"; fail=1; }
[ "$(cat "$work/victim")" = victim ] || { echo "FAIL: the planted link was written through"; fail=1; }
cmp -s "$work/alone.prn" "$work/small/out.prn" || { echo "FAIL: the output beside the link is wrong"; fail=1; }
exit $fail
