#!/bin/sh
# The Security Watermark page in the printing preferences of the demo printer (PCL XL output,
# the module installed), opened from the Advanced tab's module button, by script and headless:
# an empty section shows "[None]" with the page choice disabled; the first default is listed as
# "Confidential 1" and cannot be deleted; a letter typed into the page list is undone; leaving
# with an empty list is refused with its message and the page stays; what OK stored is read
# back with jwpdctl. Selecting forces 100 % scaling, deselecting in the same sheet puts back
# the 150 % in force before. Add, a name clashing in letter case only, a default's name, Edit
# keeping its name, Delete, and a thirtieth definition that disables Add. Every snapshot is a
# valid PNG.
# usage: swpage_sheet.sh QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
qvsheet=$1 qvprint=$2 jwpdctl=$3
shift 3
. "$(dirname "$0")/../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --module QWSW31RT.DLL --pdl pclxl

sheet() {  # name script-file [more qvsheet arguments]
  name=$1 script=$2
  shift 2
  timeout 120 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$script" \
    --snapshot "$work/shots/$name" "$@" 2>&1
}
settings() { "$jwpdctl" "$printer" "$@" 2>&1; }
# Script lines adding a definition through the Add dialog: name, line 1 user defined with a text.
add() {  # name
  printf '%s\n' 'press 2546' 'wait "Add Security Watermark"' 'click 2554' 'key Home' 'key Shift+End' "type \"$1\"" \
    'select 2570 "User defined"' 'click 2566' 'key Home' 'key Shift+End' 'type Secret' 'press OK'
}

# The page over an all-zero section; the first default; the page list.
has "$(settings set 21 150 save)" "saved" "150 % scaling"
printf '%s\n' 'page 8' 'click 5060' 'wait "Security Watermark"' 'expect 2524 text "[None]"' \
  'expect 2541 enabled 0' 'expect 2552 enabled 0' 'expect 2529 enabled 0' 'expect 2525 enabled 0' \
  'expect 2547 enabled 0' 'expect 2546 enabled 1' \
  'select 2524 "Confidential 1"' 'expect 2524 text "Confidential 1"' 'expect 2541 enabled 1' 'expect 2547 enabled 0' \
  'expect 2525 enabled 1' 'click 2552' 'expect 2529 enabled 1' 'type 1x' 'expect 2529 text 1' 'key Backspace' \
  'press 1' 'wait "Security Watermark"' 'expect 65535 text "Please enter your specified pages."' 'press OK' \
  'expect 2552 checked 1' 'expect 2524 text "Confidential 1"' 'type 2-3' 'press 1' 'press 1' > "$work/pages.txt"
out=$(sheet pages "$work/pages.txt")
has "$out" "result OK" "the run choosing the first default"
# On, pages listed (3), the name "Confidential 1" (its first bytes), the list "2-3" at byte 88.
has "$(settings get 120 /24)" "JWPD_ID_SWMARK_SELECTION: 1 1 3 1718513475 1852138601 1818323316 12576 0 " \
  "the stored selection"
has "$(settings get 120 /24)" " 3353906 0" "the stored page list"
has "$(settings get 21)" "JWPD_ID_SCALING: 1 100 " "the scaling forced by the selection"

# Deselected in the sheet that selected it: the scaling in force before comes back.
has "$(settings set 120 0 0 set 21 150 save)" "saved" "no selection, 150 % scaling"
printf '%s\n' 'page 8' 'click 5060' 'select 2524 "Confidential 1"' 'press 1' \
  'click 5060' 'expect 2524 text "Confidential 1"' 'select 2524 "[None]"' 'expect 2541 enabled 0' 'press 1' \
  'press 1' > "$work/restore.txt"
out=$(sheet restore "$work/restore.txt")
has "$out" "result OK" "the run selecting and deselecting"
has "$(settings get 120)" "JWPD_ID_SWMARK_SELECTION: 1 0 0 " "the selection switched off"
has "$(settings get 21)" "JWPD_ID_SCALING: 1 150 " "the scaling put back"

# The list: Add; a clash in letter case only (8027, Cancel returns to the dialog); a default's
# name (8026, the dialog again); Edit keeping the name stays in place; Delete with Yes.
{
  printf '%s\n' 'page 8' 'click 5060'
  add Mine
  printf '%s\n' 'expect 2524 text Mine' 'expect 2547 enabled 1' 'expect 2541 enabled 1'
  add MINE
  printf '%s\n' 'wait "Security Watermark"' \
    'expect 65535 text "A custom Security Watermark with this name already exists. Do you want to replace the existing Security Watermark?"' \
    'press Cancel' 'wait "Edit Security Watermark"' 'expect 2554 text MINE' 'press Cancel'
  add "confidential 1"
  printf '%s\n' 'wait "Security Watermark"' \
    'expect 65535 text "A default Security Watermark with this name already exists. You must use another name."' \
    'press OK' 'wait "Edit Security Watermark"' 'press Cancel' \
    'select 2524 Mine' 'press 2525' 'wait "Edit Security Watermark"' 'expect 2554 text Mine' 'click 2566' \
    'key Home' 'key Shift+End' 'type Secret2' 'press OK' 'select 2524 5' 'expect 2524 text Mine' \
    'press 1' 'press 1'
} > "$work/list.txt"
out=$(sheet list "$work/list.txt")
has "$out" "result OK" "the run editing the list"
has "$(settings get 120)" "JWPD_ID_SWMARK_SELECTION: 1 1 0 1701734733" "the selection of Mine"
# The stored definition the selection names, edited in place: qvsheet --dialog swmark shows it.
printf '%s\n' 'wait "Edit Security Watermark"' 'expect 2554 text Mine' 'expect 2554 enabled 1' \
  'expect 2566 text Secret2' 'press Cancel' > "$work/named.txt"
out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --dialog swmark --script "$work/named.txt" 2>&1)
has "$out" "result Cancel" "the Edit dialog over the stored definition"

# Delete, Yes: "[None]" and the page choice disabled; then up to thirty definitions.
{
  printf '%s\n' 'page 8' 'click 5060' 'expect 2524 text Mine' 'press 2547' 'wait "Security Watermark"' \
    'expect 65535 text "Are you sure you want to delete the selected item?"' 'press Yes' \
    'expect 2524 text "[None]"' 'expect 2541 enabled 0' 'expect 2547 enabled 0'
  n=1
  while [ $n -le 26 ]; do
    printf '%s\n' 'expect 2546 enabled 1'
    add "N$n"
    n=$((n + 1))
  done
  printf '%s\n' 'expect 2524 text N26' 'expect 2546 enabled 0' 'press 1' 'press 1'
} > "$work/thirty.txt"
out=$(timeout 300 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/thirty.txt" 2>&1)
has "$out" "result OK" "the run adding up to thirty definitions"

[ -f "$work/shots/pages/step-03.png" ] || { echo "FAIL: no snapshot of the page"; fail=1; }
sheet_pngcheck "$work"/shots/*/*.png
exit $fail
