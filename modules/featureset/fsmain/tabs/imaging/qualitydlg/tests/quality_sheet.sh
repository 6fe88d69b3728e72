#!/bin/sh
# The quality and colour dialogs opened from the Imaging tab of the demo colour printer's printing
# preferences, whose PCL XL record offers the custom quality, by the colour user interface the
# model has: COLOR_UI 4 is the demo model's own, any other value runs on a copy of the demo
# models with that ColorUIType. Every run ends with OK in the dialog and OK in the sheet unless
# said, and every snapshot is a valid PNG.
# With the colour user interface (4): ICM with the saturation intent, where monitor simulation is
# not offered; None chosen over it and cancelled, which changes nothing; a black-and-white job at
# Fine 1200, whose toner saving the colour interface does not offer.
# With an older interface (1): Color Correction with Monitor simulation "sRGB (HDTV)", read back
# with the settings API; None chosen and cancelled; the custom quality at Fine 1200 with toner
# saving switched on.
# usage: quality_sheet.sh MODELS_DIR COLOR_UI QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 colorui=$2 qvsheet=$3 qvprint=$4 jwpdctl=$5
shift 5
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
. "$(dirname "$0")/../../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
# QV_KEEP_SNAPSHOTS set keeps the work folder.
[ -z "${QV_KEEP_SNAPSHOTS:-}" ] || trap - EXIT
if [ "$colorui" != 4 ]; then
  mkdir -p "$work/models"
  cp "$models"/* "$work/models/" || exit 1
  iconv -f UTF-16 -t UTF-8 "$models/qw7655c.mds" | sed "s/^ColorUIType=4\r*\$/ColorUIType=$colorui\r/" > "$work/qw.txt" ||
    exit 1
  grep -q "^ColorUIType=$colorui" "$work/qw.txt" || { echo "FAIL: the model copy was not changed"; exit 1; }
  (printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$work/qw.txt") > "$work/models/qw7655c.mds"
  models="$work/models"
fi
sheet_install --models "$models"

sheet() {  # name script
  printf '%s' "$2" > "$work/$1.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --user-default \
    --script "$work/$1.txt" --snapshot "$work/$1" 2>&1
}

# None chosen over the stored correction and cancelled: the stored correction stays.
cancelled() {  # the button of the stored correction
  before=$("$jwpdctl" "$printer" get 51 get 53)
  out=$(sheet cancel "page 5
select 1080 Advanced...
wait \"Color Correction\"
expect $1 checked true
click 1687
click 2
click 1
")
  has "$out" "result OK" "the run cancelling the correction"
  again=$("$jwpdctl" "$printer" get 51 get 53)
  [ "$again" = "$before" ] || { echo "FAIL: Cancel changed the correction: '$before' became '$again'"; fail=1; }
}

# A black-and-white job with the custom quality at Fine 1200, then the toner-saving dialog's
# steps (the buttons are pressed: the quality list dropped by the choice covers them); the
# stored quality is Fine 1200 (0), the refinement the job had and the toner saving.
custom_quality() {  # toner-steps stored-quality
  out=$(sheet quality "page 5
select 1128 \"Black & White\"
select 1692 Custom...
press 1693
wait \"Custom Quality Settings\"
click 1694
click 1
press 1079
wait \"LeanTone\"
$1
click 1
click 1
")
  has "$out" "result OK" "the run setting the custom quality"
  has "$("$jwpdctl" "$printer" get 40)" "JWPD_ID_PRINT_QUALITY: $2 " "the stored quality"
}

if [ "$colorui" = 4 ]; then
  # ICM with the saturation intent, chosen in the ICM settings opened from Color Correction; the
  # colour interface leaves monitor simulation out.
  out=$(sheet icm "page 5
select 1080 Advanced...
wait \"Color Correction\"
expect 1683 enabled false
expect 1685 enabled false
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
  cancelled 1691
  # The colour interface offers no toner saving: its dialog shows it off, and it stays off.
  custom_quality "expect 1700 enabled false
expect 1699 checked true" "1 0 1 0"
  sheet_pngcheck "$work"/icm/*.png "$work"/cancel/*.png "$work"/quality/*.png
  exit $fail
fi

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
has "$("$jwpdctl" "$printer" get 51 get 53)" "JWPD_ID_COLOR_CORRECT: " "the stored correction"
cancelled 1683
custom_quality "click 1700" "1 0 1 1"
sheet_pngcheck "$work"/monitor/*.png "$work"/cancel/*.png "$work"/quality/*.png
exit $fail
