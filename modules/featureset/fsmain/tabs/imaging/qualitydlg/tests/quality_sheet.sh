#!/bin/sh
# The quality and colour dialogs opened from the Imaging tab of the demo printer's printing
# preferences, whose PCL XL record offers the custom quality. Runs, each ended with OK in the dialog and OK in the
# sheet unless said: Color Correction with Monitor simulation "sRGB (HDTV)", read back with the
# settings API; Color Correction changed to None and cancelled, which changes nothing; ICM with
# the saturation intent; the custom quality set to Fine 1200 and toner saving switched on.
# Every snapshot is a valid PNG.
# usage: quality_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
. "$(dirname "$0")/../../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
# QV_KEEP_SNAPSHOTS set keeps the work folder.
[ -z "${QV_KEEP_SNAPSHOTS:-}" ] || trap - EXIT
sheet_install --models "$models"

sheet() {  # name script
  printf '%s' "$2" > "$work/$1.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --user-default \
    --script "$work/$1.txt" --snapshot "$work/$1" 2>&1
}

# "Advanced..." in the printer profiles opens Color Correction.
out=$(sheet monitor "page 5
select 1080 Advanced...
wait \"Color Correction\"
click 1683
select 1685 \"sRGB (HDTV)\"
expect 1693 enabled false
click 1
click 1
")
has "$out" "result OK" "the run choosing monitor simulation"
after=$("$jwpdctl" "$printer" get 51 get 53)
has "$after" "JWPD_ID_COLOR_CORRECT: " "the stored correction"

# None chosen and cancelled: the stored correction stays.
out=$(sheet cancel "page 5
select 1080 Advanced...
wait \"Color Correction\"
expect 1683 checked true
click 1687
click 2
click 1
")
has "$out" "result OK" "the run cancelling the correction"
again=$("$jwpdctl" "$printer" get 51 get 53)
[ "$again" = "$after" ] || { echo "FAIL: Cancel changed the correction: '$after' became '$again'"; fail=1; }

# ICM with the saturation intent, chosen in the ICM settings opened from Color Correction.
out=$(sheet icm "page 5
select 1080 Advanced...
wait \"Color Correction\"
click 1691
press 1826
wait \"ICM Settings\"
expect 1828 checked true
click 1830
click 1
click 1
click 1
")
has "$out" "result OK" "the run choosing ICM"
has "$("$jwpdctl" "$printer" get 51)" "JWPD_ID_COLOR_CORRECT: 1 2 0 " "the stored ICM correction"

# A black-and-white job with the custom quality at Fine 1200, then toner saving on (the buttons are pressed: the quality
# list dropped by the choice covers them).
out=$(sheet quality "page 5
select 1128 \"Black & White\"
select 1692 Custom...
press 1693
wait \"Custom Quality Settings\"
click 1694
click 1
press 1079
wait \"Toner Save\"
click 1700
click 1
click 1
")
has "$out" "result OK" "the run setting the custom quality"
# Fine 1200 (0), the refinement the job had, toner saving on.
has "$("$jwpdctl" "$printer" get 40)" "JWPD_ID_PRINT_QUALITY: 1 0 1 1 " "the stored quality"

sheet_pngcheck "$work"/monitor/*.png "$work"/cancel/*.png "$work"/quality/*.png "$work"/icm/*.png
exit $fail
