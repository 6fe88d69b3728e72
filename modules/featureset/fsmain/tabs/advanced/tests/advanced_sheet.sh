#!/bin/sh
# The Advanced tab and the Render page in the demo printer's sheets. The model is given the EMF
# spooling box and the printer PCL XL, whose output language offers EMF spooling; a test feature
# module ("Overlay/Underlay") and a second render record (a test render module) are installed
# through the module registry with their own install commands.
# - The settings API switches EMF spooling on; a run clears the box and presses OK: the settings
#   API reads it off.
# - A run presses the test module's button: its page opens in the container dialog, OK closes
#   it, the EMF box is checked again and OK on the sheet stores it.
# - With "Debug" 1 the device sheet has the Render page: the second render record is chosen and
#   OK stores its number in the printer's setup block (read from the printer data store).
# Every snapshot is a valid PNG.
# usage: advanced_sheet.sh MODELS QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
# QV_KEEP set keeps the work folder.
[ -z "${QV_KEEP:-}" ] || trap - EXIT
cp -r "$models" "$work/models" || exit 1
# The description is UTF-16 with CR LF lines.
iconv -f UTF-16 -t UTF-8 "$models/qw7655c.mds" |
  sed 's/^\(SupportStatusMonitor=1\)\(\r\{0,1\}\)$/\1\2\nEMFcheckBox=1\2/' |
  iconv -f UTF-8 -t UTF-16 > "$work/models/qw7655c.mds" || { echo "FAIL: the model could not be changed"; exit 1; }
sheet_install --models "$work/models" --pdl pclxl --module QVSTOVL.DLL --module QVSTRND.DLL

run() {  # name sheet-options script-lines
  printf "$3" > "$work/$1.txt"
  # shellcheck disable=SC2086
  timeout 60 "$qvsheet" --headless --printer "$printer" $2 --script "$work/$1.txt" --snapshot "$work/$1" 2>&1
}

has "$("$jwpdctl" "$printer" set 130 1 save get 130)" "JWPD_ID_EMFSPOOLING: 1 1" "EMF spooling switched on"
out=$(run emf "--document --user-default" 'page 8\nexpect 1921 checked 1\nexpect 1921 enabled 1\nclick 1921\nexpect 1921 checked 0\nclick 1\n')
has "$out" "result OK" "the run clearing EMF spooling"
has "$out" "Advanced" "the sheet's pages"
has "$("$jwpdctl" "$printer" get 130)" "JWPD_ID_EMFSPOOLING: 1 0" "EMF spooling after OK"

out=$(run module "--document --user-default" \
  'page 8\nexpect 1921 checked 0\nclick 5054\nwait "Overlay/Underlay settings"\nclick 1\nclick 1921\nclick 1\n')
has "$out" "result OK" "the run opening the test module's page"
ran "$out" "the run opening the test module's page"
has "$("$jwpdctl" "$printer" get 130)" "JWPD_ID_EMFSPOOLING: 1 1" "EMF spooling after the module's page and OK"

out=$(run render "--device --set Debug=1" \
  'page 2\nexpect 1130 text GDI Rendering Module 2\nclick 1130\nkey Down\nkey Enter\nclick 1\n')
has "$out" "pages Device Settings, Render" "the device sheet with Debug 1"
has "$out" "result OK" "the run choosing the second render record"
if command -v sqlite3 >/dev/null 2>&1; then
  # The setup block's byte 200 holds the number of the chosen "Render%d" record.
  chosen=$(sqlite3 "$QV_ROOT/store.db" "select hex(substr(v.data, 201, 1)) from reg_value v join reg_key k on k.id = v.key
    where k.path like '%\\$printer\\PRINTERDRIVERDATA' and v.name = 'Setup'")
  [ "$chosen" = "02" ] || { echo "FAIL: the setup block names render record '$chosen', not 02"; fail=1; }
fi

sheet_pngcheck "$work"/emf/*.png "$work"/module/*.png "$work"/render/*.png
exit $fail
