#!/bin/sh
# qvsheet --dialog pdl on the demo colour printer set to PDF: "PDF Options" opens from the PDF
# module's templates with its own texts, Cancel keeps the setup block, "Compress data" turned
# off reads back, the "Security Settings" dialog opened from it stores AES 128 with a user
# password, and the PDF the printer then writes opens in qpdf with that password only. In
# German (the language set with jwpdctl) the three dialogs show German texts that fit their
# controls. Every snapshot must be a valid PNG.
# usage: pdf_dialogs.sh QVPRINT QVSHEET DRIVER_DIR JWPDCTL
set -u
qvprint=$1 qvsheet=$2 jwpdctl=$4
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
sheet_start
# The whole built driver directory, not a copy of some of its libraries.
sheet_link_driver "$3"
export ASAN_OPTIONS=detect_leaks=0
"$qvprint" --install --module QWPD31RT.DLL --pdl pdf >"$work/install.txt" 2>&1 ||
  { echo "FAIL: qvprint --install: $(cat "$work/install.txt")"; exit 1; }

dialog() {  # name script-text
  printf '%s\n' "$2" > "$work/$1.txt"
  timeout 60 "$qvsheet" --headless --printer "$printer" --dialog pdl --script "$work/$1.txt" \
    --snapshot "$work/shots-$1" --print-geometry 2>&1
}

out=$(dialog cancel 'expect 1049 checked true
expect 1047 text &Embed fonts
expect 1050 enabled false
click 1049
click 1048
press Cancel')
has "$out" "module QWPD31RT.dll" "the PDF module"
has "$out" "window 0x0 PDF Settings" "the PDF Options title"
has "$out" "result Cancel" "Cancel"
out=$(dialog compress 'expect 1049 checked true
click 1049
press OK')
has "$out" "result OK" "OK"
out=$(dialog compress-again 'expect 1049 checked false
expect 1048 checked false
press Cancel')
has "$out" "result Cancel" "compress off reads back"

# Security on, then AES 128 with the user password abcd in "Security Settings".
out=$(dialog security 'click 1048
expect 1050 enabled true
press 1050
wait "Security Settings"
select 1063 2
click 1052
click 1053
type abcd
click 1061
type abcd
press OK
wait "PDF Settings"
expect 1048 checked true
press OK')
has "$out" "result OK" "the security settings"

if command -v qpdf >/dev/null 2>&1; then
  "$qvprint" -o "$work/out.pdf" >"$work/print.txt" 2>&1 || { echo "FAIL: printing: $(cat "$work/print.txt")"; fail=1; }
  qpdf --password=abcd --check "$work/out.pdf" >"$work/check.txt" 2>&1 ||
    { echo "FAIL: qpdf refuses the password: $(cat "$work/check.txt")"; fail=1; }
  has "$(qpdf --password=abcd --show-encryption "$work/out.pdf" 2>&1)" "AESv2" "AES 128"
  if qpdf --check "$work/out.pdf" >"$work/nopass.txt" 2>&1; then
    echo "FAIL: qpdf opens the PDF without the password"; fail=1
  fi
else
  echo "qpdf is not installed: the printed PDF is not checked"
fi

# German: the module's German table (it was an empty placeholder: the dialogs showed English).
"$jwpdctl" "$printer" set 3203 0x407 save >"$work/german.txt" 2>&1 || { echo "FAIL: jwpdctl: $(cat "$work/german.txt")"; fail=1; }
out=$(dialog german 'expect 1047 text Schriften &einbetten
fits
press 1050
wait "Sicherheitseinstellungen"
expect 1052 text &Kennwort zum Öffnen des Dokuments erforderlich
fits
press 2
wait "PDF-Einstellungen"
click 1070
press 1051
wait "Einstellungen für Drucken und Speichern"
fits
press 2
press 2')
has "$out" "window 0x0 PDF-Einstellungen" "the German title"
has "$out" "result Cancel" "the German dialogs"

n=$(ls "$work"/shots-*/*.png 2>/dev/null | wc -l)
[ "$n" -ge 8 ] || { echo "FAIL: $n snapshots"; fail=1; }
sheet_pngcheck "$work"/shots-*/*.png
exit $fail
