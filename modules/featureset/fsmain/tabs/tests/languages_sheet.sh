#!/bin/sh
# The colour demo printer's document sheet with the printer's own language set (jwpdctl's 3203):
# the strip names the tabs in that language, and every text of every tab fits its control. One
# qvsheet run a language, its pages in turn.
# usage: languages_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models"

# A language and its tab titles from Quick Print to Advanced.
walk() {  # language titles...
  language=$1
  shift
  "$jwpdctl" "$printer" set 3203 "$language" save >/dev/null || { echo "FAIL: jwpdctl could not set $language"; fail=1; }
  script="$work/$language.txt"
  : > "$script"
  page=1
  for title in "$@"; do
    printf 'page %d\nexpect 12320 text "%s"\nfits\n' "$page" "$title" >> "$script"
    page=$((page + 1))
  done
  out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --script "$script" 2>&1)
  passed "$out" "language $language"
  ran "$out" "language $language"
}

walk 1031 Schnelldruck Grundlagen Layout Endbearbeitung Bildbearbeitung "Veröffentlichen" Auftrag Erweitert
walk 1036 "Impression rapide" "De base" "Mise en page" Finition Imagerie Publication Travail "Avancé"
walk 2058 "Impresión rápida" "Básico" "Diseño" Acabado Imagen "Publicación" Trabajo Avanzado
walk 16 "Stampa rapida" Base Layout Finitura Immagine Pubblicazione Lavoro Avanzate
exit $fail
