#!/bin/sh
# mdxtool udmk and universal over the demo universal family: a converted model must dump as the
# same model compiled from its text, apart from the PDL_MEDIA_SIZE records only converted files
# carry and the seal (whose checksum covers the header times, zero in a converted file).
# Usage: universal.sh MDXTOOL MODELS_DIR
set -u
tool=$1
models=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
strip() { grep -v -e '^PDL_MEDIA_SIZE' -e '^FILE_CHECK' "$1"; }

for pair in QW7655C:qw7655c RX2065:rx2065; do
  entry=${pair%%:*}
  text=${pair#*:}
  "$tool" udmk "$models/VUZAD31UD.MDU" "$models/VUZAD31UD.BIN" "$entry" "$dir/$entry.mdx" || fail "udmk $entry"
  "$tool" check "$dir/$entry.mdx" | grep -q "^ok: " || fail "check of converted $entry"
  "$tool" compile "$models/$text.mds" "$dir/$text.mdx" || fail "compile $text"
  "$tool" dump "$dir/$entry.mdx" > "$dir/$entry.dump" || fail "dump $entry"
  "$tool" dump "$dir/$text.mdx" > "$dir/$text.dump" || fail "dump $text"
  strip "$dir/$entry.dump" > "$dir/a" && strip "$dir/$text.dump" > "$dir/b"
  diff "$dir/a" "$dir/b" > /dev/null || fail "converted $entry differs from compiled $text"
done
grep -q '^PDL_MEDIA_SIZE' "$dir/QW7655C.dump" || fail "no PDL_MEDIA_SIZE records for QW7655C"

"$tool" udmk "$models/VUZAD31UD.MDU" "$models/VUZAD31UD.BIN" NOSUCH "$dir/x.mdx" 2>/dev/null && fail "unknown entry"
printf 'UDMKxx' > "$dir/bad.MDU"
cp "$dir/RX2065.mdx" "$dir/keep.mdx"
"$tool" udmk "$dir/bad.MDU" "$models/VUZAD31UD.BIN" RX2065 "$dir/keep.mdx" 2>"$dir/err" && fail "damaged MDU"
grep -q "code 6" "$dir/err" || fail "damaged MDU reports code 6"
cmp -s "$dir/keep.mdx" "$dir/RX2065.mdx" || fail "a failed conversion changed the MDX"

out=$("$tool" universal "$models/VUZAD31UD.DAT" RX2065) || fail "universal RX2065"
echo "$out" | grep -q '^colour: 2$' || fail "RX2065 is mono"
echo "$out" | grep -q '^prefix: "Vovariz "$' || fail "RX2065 prefix"
echo "$out" | grep -q '^mdx: URX2065.MDX$' || fail "RX2065 model file"
out=$("$tool" universal "$models/VUZAD31UD.DAT" "ZQ-999" --colour) || fail "universal unlisted"
echo "$out" | grep -q '^mdx: ZUVOR20.MDX$' || fail "unlisted colour device gets ZUVOR20.MDX"
"$tool" universal "$dir/other.txt" RX2065 2>/dev/null; [ $? -eq 2 ] || fail "unknown list name"
echo ok
