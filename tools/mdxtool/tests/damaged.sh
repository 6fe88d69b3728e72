#!/bin/sh
# mdxtool over a good model and damaged copies of it: truncated, bit-flipped, oversized.
# Usage: damaged.sh MDXTOOL MODEL_TEXT
set -u
tool=$1
text=$2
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
# The first record's tag byte flipped (offset 16 + 8).
cp "$dir/good.mdx" "$dir/flipped.mdx"
printf '\145' | dd of="$dir/flipped.mdx" bs=1 seek=24 conv=notrunc 2>/dev/null
# The first record's size made far larger than the file (offset 16 + 4).
cp "$dir/good.mdx" "$dir/oversized.mdx"
printf '\377\377\377\177' | dd of="$dir/oversized.mdx" bs=1 seek=20 conv=notrunc 2>/dev/null

for bad in truncated cut-header flipped oversized; do
  rc=0
  "$tool" check "$dir/$bad.mdx" > "$dir/out" 2> "$dir/err" || rc=$?
  [ $rc -eq 1 ] || fail "check of $bad exited $rc, not 1"
  grep -q "mdxtool: .*$bad.mdx: " "$dir/err" || fail "no error message for $bad"
  if "$tool" dump "$dir/$bad.mdx" > /dev/null 2>&1; then fail "dump accepted $bad"; fi
done
rc=0
"$tool" no-such-command > /dev/null 2>&1 || rc=$?
[ $rc -eq 2 ] || fail "usage error exited $rc, not 2"
echo "1 passed, 0 failed"
