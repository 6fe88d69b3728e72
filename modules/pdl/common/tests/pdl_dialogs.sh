#!/bin/sh
# qvsheet --dialog pdl over the demo colour printer, in each of its three PCL languages: the
# output module's settings dialog opens from its own templates with the resource library's
# texts, a scripted click and OK reach the printer's setup block (PCL XL read back through the
# settings API), Cancel changes nothing, and every snapshot is a valid PNG.
# usage: pdl_dialogs.sh QVPRINT QVSHEET JWPDCTL DRIVER_DIR
set -u
qvprint=$1 qvsheet=$2 jwpdctl=$3
. "$(dirname "$0")/../../../../testing/scripts/sheet_lib.sh"
sheet_start
# The whole built driver directory, not a copy of some of its libraries.
sheet_link_driver "$4"
export ASAN_OPTIONS=detect_leaks=0
"$qvprint" --install >"$work/install.txt" 2>&1 || { echo "FAIL: qvprint --install: $(cat "$work/install.txt")"; exit 1; }

options() { "$jwpdctl" "$printer" get 3302 0 12 /5 2>&1; }
dialog() {  # name script-text
  printf '%s\n' "$2" > "$work/$1.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --dialog pdl --script "$work/$1.txt" \
    --snapshot "$work/shots-$1" --print-geometry 2>&1
}

# PCL XL: skip blank pages is on by the model's default; Cancel keeps it, OK turns it off and
# media-type switching with it.
before=$(options)
has "$before" "JWPD_ID_PDL_OPTIONS: 1 0 12 1 0 0" "the options as installed"
out=$(dialog xl-cancel 'expect 1001 checked true
expect 1001 text Skip printing blank pages
expect 1529 enabled false
click 1001
click 1524
press Cancel')
has "$out" "module QWXL31RT.dll" "PCL XL"
has "$out" "result Cancel" "PCL XL Cancel"
has "$out" "window 0x0 PCL XL Settings" "the PCL XL title"
has "$(options)" "JWPD_ID_PDL_OPTIONS: 1 0 12 1 0 0" "the options after Cancel"
out=$(dialog xl-ok 'click 1001
click 1524
expect 1001 checked false
press OK')
has "$out" "result OK" "PCL XL OK"
has "$(options)" "JWPD_ID_PDL_OPTIONS: 1 0 12 0 1 0" "the options after OK"

# PCL5c and PCL5e: "Print Text as Black" in a frame named for it, the dialog titled after its
# language as the PCL XL one is.
for lang in 1:QW5C31RT:PCL5c 2:QW5E31RT:PCL5e; do
  code=${lang%%:*} rest=${lang#*:}
  module=${rest%%:*} name=${rest#*:}
  "$jwpdctl" "$printer" set 3300 "$code" save >/dev/null 2>&1 || { echo "FAIL: cannot choose language $code"; fail=1; }
  out=$(dialog "$module" 'expect 1523 text Print Text as Black
expect 1277 text Text
expect 1523 checked false
fits
click 1523
press OK')
  has "$out" "module $module.dll" "language $code"
  has "$out" "window 0x0 $name Settings" "the $name title"
  has "$out" "result OK" "$module OK"
  out=$(dialog "$module-again" 'expect 1523 checked true
press Cancel')
  has "$out" "result Cancel" "$module: the saved state reads back"
done

n=$(ls "$work"/shots-*/*.png 2>/dev/null | wc -l)
[ "$n" -ge 12 ] || { echo "FAIL: $n snapshots"; fail=1; }
sheet_pngcheck "$work"/shots-*/*.png
exit $fail
