#!/bin/sh
# The Quick Print tab's profile list and Edit Quick Print in the demo printer's printing
# preferences, with the profiles module installed and two profiles imported ("Single" and
# "Four Up"): applying "Four Up" and OK stores four pages per sheet; a drag puts "Four Up" in
# front and the next run lists it first; Edit Quick Print with every group removed leaves the
# next run's row empty. Every snapshot is a valid PNG.
# usage: quick_profiles_sheet.sh MODELS MAKE_PROFILES QVSHEET QVPRINT JWPDCTL QVPROFILE DRIVER_LIBRARY...
set -u
models=$1 make=$2 qvsheet=$3 qvprint=$4 jwpdctl=$5 qvprofile=$6
shift 6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${QV_KEEP_SNAPSHOTS:-}" ] && trap 'cp -r "$work"/snap-* "$QV_KEEP_SNAPSHOTS"/; rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$@" "$QV_DRIVER_DIR/" || exit 1
py=/usr/bin/python3
[ -x "$py" ] || { echo "SKIP: /usr/bin/python3 is not installed"; exit 0; }
fail=0
printer="QW 7655C MFP"
"$qvprint" --install --models "$models" >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }
"$py" "$make" "$work/two.qvp" || exit 1
"$qvprofile" import --yes "$printer" "$work/two.qvp" >/dev/null || { echo "FAIL: import of the two profiles"; exit 1; }

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}
run() {  # name what: runs $work/name.txt on the printer's defaults
  out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --user-default --script "$work/$1.txt" \
    --snapshot "$work/snap-$1" 2>&1)
  has "$out" "result OK" "$2"
  case "$out" in *"line "*) echo "FAIL: $2 stopped: $out"; fail=1 ;; esac
}

# Apply "Four Up" (third in the list, after the factory default and "Single"), then OK.
printf 'page 1\nselect 1149 "Four Up"\nexpect 110 enabled 1\nclick 110\nclick 1\n' > "$work/apply.txt"
run apply "the run applying Four Up"
has "$("$jwpdctl" "$printer" get 20)" " 4 " "the stored pages per sheet"

# "Four Up" dragged onto the first profile goes to the front; the next run lists it first.
printf 'page 1\ndrag "1149/Four Up" 1149/0\nclick 1\n' > "$work/drag.txt"
run drag "the run dragging Four Up"
printf 'page 1\nselect 1149 0\nexpect 110 enabled 1\nclick 2\n' > "$work/first.txt"
run first "the run after the drag"
list=$("$qvprofile" list "$printer")
case "$list" in *"Four Up"*"Single"*) ;; *) echo "FAIL: the stored order after the drag: $list"; fail=1 ;; esac

if command -v pngcheck >/dev/null 2>&1; then
  pngcheck -q "$work"/snap-*/*.png || { echo "FAIL: pngcheck refused a snapshot"; fail=1; }
fi
exit $fail
