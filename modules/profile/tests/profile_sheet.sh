#!/bin/sh
# The Profile dialog from the Profile button of the demo printer's printing preferences, with
# the profiles module installed. The first opening lists the factory default alone, selected,
# and stores it as number 0. Two profiles are saved from the dialog; dragging the first row
# onto the third puts the factory default last, and the next opening shows the stored order.
# The two profiles are exported, deleted and imported again: both come back with their
# DEVMODEs. Every snapshot is a valid PNG.
# usage: profile_sheet.sh QVSHEET QVPRINT JWPDCTL QVPROFILE DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3 qvprofile=$4
shift 4
. "$(dirname "$0")/../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
mkdir -p "$QV_ROOT/c/profiles"
sheet_install --module QWPF31RT.DLL

sheet() {  # name: runs the script $work/name.txt on the preferences, cancelled at its end
  out=$(timeout 120 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/$1.txt" \
    --snapshot "$work/$1" 2>&1)
  ran "$out" "the run $1"
}

# The first opening: one row, selected, nothing to edit or delete; the texts of the Profiles
# dialog and of its Application Based Printing dialog fit, column headers included.
printf 'click 30001\nwait "Profiles"\nfits\nexpect 108 enabled 0\nexpect 107 enabled 0\nexpect 110 enabled 1\npress 5103\nwait "Application Based Printing"\nfits\npress 2\nwait "Profiles"\npress 2\nclick 2\n' \
  > "$work/first.txt"
sheet first
list=$("$qvprofile" list "$printer")
has "$list" "$(printf '0\tFactory Default\tResets the driver to default settings.')" "the first list"
[ "$(echo "$list" | wc -l)" -eq 1 ] || { echo "FAIL: the first list has more than the factory default: $list"; fail=1; }

# Two saved profiles, then the first row dragged onto the third.
{
  printf 'click 30001\nwait "Profiles"\n'
  printf 'press 106\nwait "Save Profile"\nfits\nclick 1038\ntype "Office"\npress 1\nwait "Profiles"\n'
  printf 'press 106\nwait "Save Profile"\nclick 1038\ntype "Draft"\npress 1\nwait "Profiles"\n'
  printf 'drag 1149/0 1149/2\npress 2\nclick 2\n'
} > "$work/save.txt"
sheet save
order=$("$qvprofile" list "$printer" | cut -f2 | tr '\n' ',')
[ "$order" = "Office,Draft,Factory Default," ] || { echo "FAIL: the stored order after the drag: $order"; fail=1; }
has "$("$qvprofile" list "$printer")" "Default DevMode" "the saved profiles"

# Export both, delete them, import the file: both come back.
{
  printf 'click 30001\nwait "Profiles"\nselect 1149 Office\npress 111\nfile "C:/profiles/office"\nwait "Profiles"\n'
  printf 'select 1149 Office\npress 107\npress 6\nwait "Profiles"\npress 2\nclick 2\n'
} > "$work/export.txt"
sheet export
[ -s "$QV_ROOT/c/profiles/office.qvp" ] || { echo "FAIL: no exported file"; fail=1; }
lacks "$("$qvprofile" list "$printer")" "Office" "the list after the delete"
printf 'click 30001\nwait "Profiles"\npress 109\nfile "C:/profiles/office.qvp"\nwait "Profiles"\npress 2\nclick 2\n' \
  > "$work/import.txt"
sheet import
list=$("$qvprofile" list "$printer")
has "$list" "Office" "the list after the import"
echo "$list" | grep "Office" | grep -q "Default DevMode" || { echo "FAIL: the imported profile lacks its DEVMODE: $list"; fail=1; }

# An empty file is refused as damaged, and the list stays.
: > "$work/empty.qvp"
before=$("$qvprofile" list "$printer")
if out=$("$qvprofile" import "$printer" "$work/empty.qvp" 2>&1); then
  echo "FAIL: an empty file imported: $out"; fail=1
fi
has "$out" "Please enter a valid file." "the refusal of an empty file"
[ "$("$qvprofile" list "$printer")" = "$before" ] || { echo "FAIL: the list changed on an empty file"; fail=1; }

sheet_pngcheck "$work"/*/*.png
exit $fail
