#!/bin/sh
# The Quick Print tab's profile list and Edit Quick Print in the demo printer's printing
# preferences, with the profiles module installed and two profiles imported ("Single" and
# "Four Up"): a drag puts "Four Up" in front, and the next run's first item applied with OK
# stores four pages per sheet; Edit Quick Print with every group removed leaves the next run's
# row empty until its Reset. Every snapshot is a valid PNG.
# usage: quick_profiles_sheet.sh MODELS MAKE_PROFILES QVSHEET QVPRINT JWPDCTL QVPROFILE DRIVER_LIBRARY...
set -u
models=$1 make=$2 qvsheet=$3 qvprint=$4 jwpdctl=$5 qvprofile=$6
shift 6
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
[ -n "${QV_KEEP_SNAPSHOTS:-}" ] && trap 'cp -r "$work"/snap-* "$QV_KEEP_SNAPSHOTS"/; rm -rf "$work"' EXIT
py=/usr/bin/python3
[ -x "$py" ] || { echo "SKIP: /usr/bin/python3 is not installed"; exit 0; }
sheet_install --models "$models"
"$py" "$make" "$work/two.qvp" || exit 1
"$qvprofile" import --yes "$printer" "$work/two.qvp" >/dev/null || { echo "FAIL: import of the two profiles"; exit 1; }

run() {  # name what: runs $work/name.txt on the printer's defaults
  out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/$1.txt" \
    --snapshot "$work/snap-$1" 2>&1)
  has "$out" "result OK" "$2"
  ran "$out" "$2"
}

# "Four Up" (third: after the factory default and "Single") dragged onto the first item goes to
# the front of the stored list.
printf 'page 1\ndrag "1149/Four Up" 1149/0\nclick 1\n' > "$work/drag.txt"
run drag "the run dragging Four Up"
first=$("$qvprofile" list "$printer" | head -1)
has "$first" "Four Up" "the first stored profile after the drag"

# The next run lists it first: its first item applied, OK stores four pages per sheet.
printf 'page 1\nselect 1149 0\nexpect 110 enabled 1\nclick 110\nclick 1\n' > "$work/apply.txt"
run apply "the run applying the first profile"
has "$("$jwpdctl" "$printer" get 20)" "JWPD_ID_NUP: 1 4 " "the stored pages per sheet"

# Edit Quick Print: every chosen group removed and OK; the next run's row is empty (its first
# label is not there), until the dialog's Reset brings the default groups back.
{
  printf 'page 1\nclick 1018\n'
  for i in 1 2 3 4 5; do printf 'select 1117 0\nclick 1017\n'; done
  printf 'click 1\nclick 1\n'
} > "$work/empty.txt"
run empty "the run removing every group"
printf 'page 1\nexpect 1457 text "Orientation"\n' > "$work/row.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/row.txt" \
  --snapshot "$work/snap-row" 2>&1)
has "$out" "line 2" "the run after every group was removed"
printf 'page 1\nclick 1018\nclick 3\nclick 1\nclick 1\n' > "$work/reset.txt"
run reset "the run resetting the groups"
printf 'page 1\nexpect 1457 text "Orientation"\nclick 1\n' > "$work/back.txt"
run back "the run after the groups were reset"

sheet_pngcheck "$work"/snap-*/*.png
exit $fail
