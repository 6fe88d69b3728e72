#!/bin/sh
# A capture cut short is reported as damaged (exit 1), with the records before the cut printed.
sample="$1"; dump="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$sample" "$tmp/sample.jpc" || exit 1
size=$(wc -c < "$tmp/sample.jpc")
head -c $((size - 10)) "$tmp/sample.jpc" > "$tmp/cut.jpc"
"$dump" "$tmp/cut.jpc" > "$tmp/out.txt" 2> "$tmp/err.txt"
status=$?
[ "$status" -eq 1 ] || { echo "exit $status, expected 1"; exit 1; }
grep -q "JREC_START_DOC" "$tmp/out.txt" || { echo "records before the cut missing"; exit 1; }
grep -q "journal-dump:" "$tmp/err.txt" || { echo "no reason given"; exit 1; }
