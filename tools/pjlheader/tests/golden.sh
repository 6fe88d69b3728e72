#!/bin/sh
# Runs pjlheader over one description in a store of its own and compares what it writes with
# the description's .expected file: every line with its end made visible (<CR> before the line
# feed, <ESC> for the escape byte), then the hand-over report. PJLHEADER_UPDATE=1 rewrites the
# expected file instead.
tool=$1
case=$2
expected=${case%.json}.expected
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
if ! QV_ROOT="$dir/root" QV_DRIVER_DIR="$dir/driver" "$tool" "$case" >"$dir/out" 2>"$dir/err"; then
  echo "pjlheader failed on $case:"
  cat "$dir/err"
  exit 1
fi
{
  # The account name is the one running the test.
  LC_ALL=C sed -e 's/\r$/<CR>/' -e "s/$(printf '\033')/<ESC>/g" -e "s/USERNAME=\"$(id -un)\"/USERNAME=\"<user>\"/" "$dir/out"
  # A last piece without a line feed is shown as such.
  [ -s "$dir/out" ] && [ "$(tail -c 1 "$dir/out" | od -An -c | tr -d ' ')" != '\n' ] && printf '<no line end>\n'
  echo "--"
  cat "$dir/err"
} >"$dir/visible"
if [ "${PJLHEADER_UPDATE:-}" = 1 ]; then
  cp "$dir/visible" "$expected"
  exit 0
fi
if ! diff -u "$expected" "$dir/visible"; then
  echo "the header of $case differs from $expected"
  exit 1
fi
