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
rc=0
"$tool" no-such-command > /dev/null 2>&1 || rc=$?
[ $rc -eq 2 ] || fail "usage error exited $rc, not 2"
echo "1 passed, 0 failed"
