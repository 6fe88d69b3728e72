#!/bin/sh
# The Imaging tab in the printing preferences of the demo printer, whose PCL XL record offers
# High quality, Proof, Draft and the custom quality. A first run chooses Draft and Black & White and presses OK:
# the settings API reads both back from the stored defaults. A second run, with the
# black-and-white lock and a settings password stored, unlocks with the right password, chooses
# colour and presses OK, while the stored setup block keeps its lock. Every snapshot is a valid
# PNG.
# usage: imaging_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models"

sheet() {  # name script [--user-default]
  printf '%s' "$2" > "$work/$1.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document ${3:-} \
    --script "$work/$1.txt" --snapshot "$work/$1" --print-geometry 2>&1
}

# Draft (data 2) and Black & White (data 2) on the Imaging page.
out=$(sheet draft "page 5
expect 1692 enabled true
expect 1692 count 4
select 1692 Draft
select 1128 \"Black & White\"
click 1
" --user-default)
has "$out" "result OK" "the run choosing Draft and Black & White"
# The model's Draft prints at 1200 dpi with image refinement and toner-saving level 1.
has "$("$jwpdctl" "$printer" get 40)" "JWPD_ID_PRINT_QUALITY: 1 0 1 1 " "the stored quality"
has "$("$jwpdctl" "$printer" get 50)" "JWPD_ID_COLOR_MODE: 1 2 " "the stored colour mode"

# The black-and-white lock with a settings password: the unlock opens colour for this
# document's sheet (an application's, where one unlock reaches the colour lock).
"$jwpdctl" "$printer" set 3114 s:opensesame set 3121 1 save >/dev/null || { echo "FAIL: jwpdctl could not lock"; fail=1; }
out=$(sheet unlock "page 5
expect 1128 enabled false
click 9999
click 1061
type opensesame
click 1
expect 1128 enabled true
select 1128 \"Color (CMYK)\"
click 1
")
has "$out" "result OK" "the run unlocking"
has "$("$jwpdctl" "$printer" get 3121)" "JWPD_ID_LOCK_SECURITY_SETTINGS_BLACK_NWHITE: 1 1" "the stored lock"

# The mono demo printer offers High quality, Proof and the custom quality.
printf 'page 4\nexpect 1692 count 3\nselect 1692 Custom...\nexpect 1693 enabled true\nexpect 1079 enabled true\n' > "$work/mono.txt"
out=$(timeout 60 "$qvsheet" --headless --printer RX2065 --models "$models" --document --script "$work/mono.txt" 2>&1)
passed "$out" "the mono printer's quality list"

sheet_pngcheck "$work"/draft/*.png "$work"/unlock/*.png
exit $fail
