#!/bin/sh
# The Poster page with a 3 x 3 grid and the Advanced Poster Settings dialog, drawn by the
# page and dialog tests into PNG files, which must be valid PNGs.
# usage: poster_snapshots.sh POSTER_TESTS
set -u
tests=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail=0
QV_POSTER_SNAPSHOT="$work/page.png" QV_POSTER_DIALOG_SNAPSHOT="$work/dialog.png" \
  "$tests" --gtest_filter='PosterPageTest.ThePreviewShowsTheChosenGrid:AdvancedDialogTest.OpensInTheUnitAndSeparatorOfTheUser' \
  >"$work/log" 2>&1 || { echo "FAIL: the tests that draw the snapshots"; cat "$work/log"; fail=1; }
for png in page dialog; do
  [ -s "$work/$png.png" ] || { echo "FAIL: no snapshot of the $png"; fail=1; continue; }
  if command -v pngcheck >/dev/null 2>&1; then
    pngcheck -q "$work/$png.png" || { echo "FAIL: pngcheck refused the $png snapshot"; fail=1; }
  fi
done
exit $fail
