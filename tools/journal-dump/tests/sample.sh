#!/bin/sh
# journal-dump of the sample capture matches the expected dump.
set -e
sample="$1"; dump="$2"; expected="$3"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$sample" "$tmp/sample.jpc"
"$dump" "$tmp/sample.jpc" > "$tmp/out.txt"
grep -v "^#" "$expected" > "$tmp/expected.txt"
diff -u "$tmp/expected.txt" "$tmp/out.txt"
# The helper is installed beside the tools: --help is a usage, not an output file.
(cd "$tmp" && "$sample" --help > help.txt)
grep -q "^usage: journal-dump-sample OUT" "$tmp/help.txt"
[ ! -e "$tmp/--help" ]
