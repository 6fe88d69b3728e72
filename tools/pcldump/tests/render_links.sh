#!/bin/sh
# pcldump --render replaces a link placed at a page's name (or at the name its pages were once
# written under first) with the page, and never writes through it: the link's target keeps
# its bytes, and no temporary file stays in the folder.
# usage: render_links.sh PCLDUMP STREAM
set -u
pcldump=$1 stream=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
printf 'keep me' >"$work/victim"
printf 'keep me too' >"$work/victim2"
ln -s "$work/victim" "$work/out/page-1.png"
ln -s "$work/victim2" "$work/out/page-1.png.part"
"$pcldump" --render "$work/out" "$stream" >"$work/log" 2>&1 || { echo "FAIL: pcldump: $(cat "$work/log")"; exit 1; }
fail=0
[ "$(cat "$work/victim")" = "keep me" ] || { echo "FAIL: written through the link at the page's name"; fail=1; }
[ "$(cat "$work/victim2")" = "keep me too" ] || { echo "FAIL: written through the link at the old temporary name"; fail=1; }
[ -f "$work/out/page-1.png" ] && [ ! -L "$work/out/page-1.png" ] || { echo "FAIL: page-1.png is no file of its own"; fail=1; }
[ "$(head -c 4 "$work/out/page-1.png" | od -An -c | tr -d ' ')" = "211PNG" ] || { echo "FAIL: page-1.png is no PNG"; fail=1; }
left=$(cd "$work/out" && ls -A | grep -v -x -e page-1.png -e page-1.png.part)
[ -z "$left" ] || { echo "FAIL: left in the folder: $left"; fail=1; }
exit $fail
