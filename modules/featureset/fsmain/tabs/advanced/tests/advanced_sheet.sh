#!/bin/sh
# The Advanced tab in the printing preferences of the demo printer, its model given the EMF
# spooling box. The demo printer's output language (kind 11) offers no EMF spooling: the box
# stays out of reach, OK is accepted and the settings API reads EMF spooling as before. Every
# snapshot is a valid PNG.
# usage: advanced_sheet.sh MODELS QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
work=$(mktemp -d)
[ -n "${QV_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$@" "$QV_DRIVER_DIR/" || exit 1
cp -r "$models" "$work/models" || exit 1
# The description is UTF-16 with CR LF lines.
iconv -f UTF-16 -t UTF-8 "$models/qw7655c.mds" |
  sed 's/^\(SupportStatusMonitor=1\)\(\r\{0,1\}\)$/\1\2\nEMFcheckBox=1\2/' |
  iconv -f UTF-8 -t UTF-16 > "$work/models/qw7655c.mds" || { echo "FAIL: the model could not be changed"; exit 1; }
fail=0
printer="QW 7655C MFP"
"$qvprint" --install --models "$work/models" >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}

run() {  # name script-lines
  printf "$2" > "$work/$1.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --document --user-default --script "$work/$1.txt" \
    --snapshot "$work/$1" 2>&1
}
before=$("$jwpdctl" "$printer" get 130)
out=$(run page 'page 8\nexpect 1921 enabled 0\nexpect 1921 checked 0\nclick 1\n')
has "$out" "result OK" "the run on the Advanced tab"
has "$out" "Advanced" "the sheet's pages"
after=$("$jwpdctl" "$printer" get 130)
[ "$before" = "$after" ] || { echo "FAIL: EMF spooling changed: $before / $after"; fail=1; }
has "$after" "JWPD_ID_EMFSPOOLING: 1 0" "EMF spooling after OK"

if command -v pngcheck >/dev/null 2>&1; then
  pngcheck -q "$work"/page/*.png || { echo "FAIL: pngcheck refused a snapshot"; fail=1; }
fi
exit $fail
