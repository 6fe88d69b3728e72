#!/bin/sh
# mdxtool over a good model and damaged copies of it: truncated (inside a record, at its last
# record boundary, to its header), bit-flipped, oversized; and over a file of the older format.
# Usage: damaged.sh MDXTOOL MODEL_TEXT [OLDER_MDX]
set -u
tool=$1
text=$2
older=${3:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tool" --help | grep -q "compile TEXT MDX" || fail "--help"
"$tool" compile "$text" "$dir/good.mdx" || fail "compile"
"$tool" check "$dir/good.mdx" | grep -q "^ok: " || fail "check of the good file"
"$tool" dump "$dir/good.mdx" | grep -q "^BASE_FEATURES(1) index=0 " || fail "dump"

size=$(wc -c < "$dir/good.mdx")
head -c $((size - 3)) "$dir/good.mdx" > "$dir/truncated.mdx"
head -c 20 "$dir/good.mdx" > "$dir/cut-header.mdx"
# Without the 20-byte FILE_CHECK record that ends it, and the 16-byte header alone.
head -c $((size - 20)) "$dir/good.mdx" > "$dir/cut-boundary.mdx"
head -c 16 "$dir/good.mdx" > "$dir/header-only.mdx"
# A byte of BASE_FEATURES changed (its MaxCopy at offset 16 + 176): only the checksum shows it.
cp "$dir/good.mdx" "$dir/changed.mdx"
printf '\001' | dd of="$dir/changed.mdx" bs=1 seek=192 conv=notrunc 2>/dev/null
# The first record's tag byte flipped (offset 16 + 8).
cp "$dir/good.mdx" "$dir/flipped.mdx"
printf '\145' | dd of="$dir/flipped.mdx" bs=1 seek=24 conv=notrunc 2>/dev/null
# The first record's size made far larger than the file (offset 16 + 4).
cp "$dir/good.mdx" "$dir/oversized.mdx"
printf '\377\377\377\177' | dd of="$dir/oversized.mdx" bs=1 seek=20 conv=notrunc 2>/dev/null

for bad in truncated cut-boundary header-only changed cut-header flipped oversized; do
  rc=0
  "$tool" check "$dir/$bad.mdx" > "$dir/out" 2> "$dir/err" || rc=$?
  [ $rc -eq 1 ] || fail "check of $bad exited $rc, not 1"
  grep -q "mdxtool: .*$bad.mdx: " "$dir/err" || fail "no error message for $bad"
  if "$tool" dump "$dir/$bad.mdx" > /dev/null 2>&1; then fail "dump accepted $bad"; fi
done
if [ -n "$older" ]; then
  "$tool" check "$older" > "$dir/out" || fail "check of the older file"
  grep -q "^warning: older file format" "$dir/out" || fail "no warning for the older file"
  grep -q "^ok: " "$dir/out" || fail "the older file is not ok"
fi
# Model texts cut short or holding a number past its range: exit 1 naming the line, no MDX.
tsize=$(wc -c < "$text")
half=$((tsize / 2 / 2 * 2))
# A text cut at a line's end reads as a shorter whole one: the cut falls inside a line.
last=$(head -c "$half" "$text" | tail -c 2 | od -An -tx1 | tr -d ' ')
[ "$last" != "0a00" ] || half=$((half - 2))
head -c "$half" "$text" > "$dir/half.mds"
head -c $((half + 1)) "$text" > "$dir/odd.mds"
{ printf '\377\376'; printf '[BASE_FEATURES]\r\nMaxCopy=%s\r\n' "$(head -c 100000 /dev/zero | tr '\0' 9)" |
  iconv -f UTF-8 -t UTF-16LE; } > "$dir/digits.mds"
for bad in half odd digits; do
  rc=0
  "$tool" compile "$dir/$bad.mds" "$dir/$bad.mdx" > "$dir/out" 2> "$dir/err" || rc=$?
  [ $rc -eq 1 ] || fail "compile of $bad exited $rc, not 1"
  grep -q "mdxtool: .*$bad.mds: line [0-9][0-9]*: " "$dir/err" || fail "no line in the message for $bad: $(cat "$dir/err")"
  [ ! -e "$dir/$bad.mdx" ] || fail "compile of $bad wrote an MDX"
done
grep -q "MaxCopy is out of range" "$dir/err" || fail "the 100,000 digits are not named: $(cat "$dir/err")"
# A control character of the input reaches the terminal escaped.
{ printf '\377\376'; printf '[BASE_FEATURES]\r\nMaxCopy=99999999999\033]0;x\007\r\n' | iconv -f UTF-8 -t UTF-16LE; } \
  > "$dir/esc.mds"
"$tool" compile "$dir/esc.mds" "$dir/esc.mdx" 2> "$dir/err" && fail "compile of an out-of-range value passed"
grep -q '99999999999\\x1B\]0;x\\x07' "$dir/err" || fail "the control characters are not shown escaped: $(cat -v "$dir/err")"
if grep -q "$(printf '\033')" "$dir/err"; then fail "an ESC reached the terminal"; fi

# An MDX path that is not a file: a pipe takes the file as it is written, and stays a pipe; a
# folder is refused, named so.
mkfifo "$dir/pipe"
cat "$dir/pipe" > "$dir/from-pipe" &
"$tool" compile "$text" "$dir/pipe" || fail "compile into a pipe"
wait
[ -p "$dir/pipe" ] || fail "the pipe was replaced by a file"
cmp -s "$dir/from-pipe" "$dir/good.mdx" || fail "the pipe did not receive the MDX"
mkdir "$dir/folder"
"$tool" compile "$text" "$dir/folder" 2> "$dir/err" && fail "compile into a folder passed"
grep -q "cannot write the model data file $dir/folder: it is a folder" "$dir/err" || fail "a folder said $(cat "$dir/err")"
[ -d "$dir/folder" ] || fail "the folder was replaced"
# Writes the system refuses name the system's reason (as strerror gives it), not one of ours.
long=$(printf '%0256d' 0)
while IFS='|' read -r out said; do
  "$tool" compile "$text" "$out" 2> "$dir/err" && fail "compile into $out passed"
  grep -q "cannot write the model data file .*: $said" "$dir/err" || fail "$out said $(cat "$dir/err")"
done <<CASES
/proc/version|No such file or directory
$dir/$long.mdx|File name too long
$dir/no/such/folder.mdx|No such file or directory
CASES
if [ "$(id -u)" != 0 ]; then
  mkdir "$dir/locked" && chmod 500 "$dir/locked"
  "$tool" compile "$text" "$dir/locked/x.mdx" 2> "$dir/err" && fail "compile into a locked folder passed"
  grep -q "cannot write the model data file .*: Permission denied" "$dir/err" || fail "a locked folder said $(cat "$dir/err")"
fi

rc=0
"$tool" no-such-command > /dev/null 2>&1 || rc=$?
[ $rc -eq 2 ] || fail "usage error exited $rc, not 2"
echo "1 passed, 0 failed"
