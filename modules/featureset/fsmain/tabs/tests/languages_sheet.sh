#!/bin/sh
# The colour demo printer's document sheet with the printer's own language set (jwpdctl's 3203):
# the strip names the tabs in that language, each tab within the strip, and every text of every
# tab fits its control; then
# the dialogs the Basic, Layout, Imaging and Job tabs open come up under their captions in that
# language, their texts fitting too. One qvsheet run a language, its pages and dialogs in turn.
# usage: languages_sheet.sh MODELS_DIR QVSHEET QVPRINT JWPDCTL DRIVER_LIBRARY...
set -u
models=$1 qvsheet=$2 qvprint=$3 jwpdctl=$4
shift 4
[ -f "$models/qw7655c.mds" ] || { echo "FAIL: no demo models in '$models'"; exit 1; }
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
sheet_start "$@"
sheet_install --models "$models"
# PCL XL, whose Imaging tab offers the Fonts button.
"$jwpdctl" "$printer" set 3300 0 save >/dev/null || { echo "FAIL: jwpdctl could not choose PCL XL"; fail=1; }

# The sheet's caption, which the dialogs go back to.
sheet="$printer Properties"
# The page and the steps that open each dialog, in the order of the captions walk is given.
opens="2|click 1339
3|click 1693
3|click 21507\nclick 1339
5|click 3017
5|click 3018
7|click 1476\nclick 1736"

# A language, its tab titles from Quick Print to Advanced, then its dialogs' captions.
walk() {  # language dialogs titles...  (dialogs: the captions, "|" between them)
  language=$1 dialogs=$2
  shift 2
  "$jwpdctl" "$printer" set 3203 "$language" save >/dev/null || { echo "FAIL: jwpdctl could not set $language"; fail=1; }
  script="$work/$language.txt"
  : > "$script"
  page=1
  for title in "$@"; do
    printf 'page %d\nexpect 12320 text "%s"\nfits\n' "$page" "$title" >> "$script"
    page=$((page + 1))
  done
  n=1
  printf '%s\n' "$opens" | while IFS='|' read -r tab steps; do
    caption=$(printf '%s\n' "$dialogs" | cut -d'|' -f$n)
    printf "page %d\n$steps\nwait \"%s\"\nfits\nkey Escape\nwait \"%s\"\n" "$tab" "$caption" "$sheet" >> "$script"
    n=$((n + 1))
  done
  out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --models "$models" --document --script "$script" \
    --print-geometry 2>&1)
  passed "$out" "language $language"
  ran "$out" "language $language"
  # The strip's right edge and the tab that ends furthest right, as the sheet first stands.
  beyond=$(printf '%s\n' "$out" | awk '$1 == "control" && $2 == 12320 && !edge { edge = $4 + $6 }
    $1 == "tab" && $2 == 12320 && $4 + $6 > end { end = $4 + $6; last = $0 }
    END { if (!edge || end > edge) print last " past the strip'"'"'s edge " edge }')
  [ -z "$beyond" ] || { echo "FAIL: language $language: $beyond"; fail=1; }
}

walk 1031 "Seitenformate|Bundsteg|Poster-Einstellungen|Schriftarteinstellungen|Grafikeinstellungen|Barcode-Optionen" \
  Schnelldruck Basis Layout Endbearbeitung Bildbearbeitung "Veröffentlichen" Auftrag Erweitert
walk 1036 "Formats de page|Gouttière|Paramètres de l'affiche|Paramètres des polices|Paramètres graphiques|Options du code-barres" \
  "Impression rapide" "De base" "Mise en page" Finition Imagerie Publication Travail "Avancé"
walk 2058 "Tamaños de página|Medianil|Configuración de póster|Configuración de fuentes|Configuración de gráficos|Opciones del código de barras" \
  "Impresión rápida" "Básico" "Diseño" Acabado Imagen "Publicación" Trabajo Avanzado
walk 16 "Formati pagina|Margine di rilegatura|Impostazioni poster|Impostazioni font|Impostazioni grafica|Opzioni codice a barre" \
  "Stampa rapida" Base Layout Finitura Immagine Pubblicazione Lavoro Avanzate
exit $fail
