# The parts the administrator dialogs' sheet runs share, on top of the sheet scripts' own
# library; each run sources it after reading its arguments (qvsheet, qvprint, jwpdctl) and calls
# sheet_start with the driver libraries.

. "$(dirname "$0")/../../../../../../testing/scripts/sheet_lib.sh"
models=$(dirname "$0")/../../../../../../data/models

# A printer store of its own (QV_ROOT, with its drive C:) whose demo printers come from a copy
# of the models with one of them changed by a sed expression, which must leave the line CHECK.
# The models are in $sheet_models.
sheet_store() {  # ROOT MODEL SED CHECK
  export QV_ROOT="$work/$1"
  sheet_models="$work/$1-models"
  mkdir -p "$QV_ROOT/c" "$sheet_models"
  cp "$models"/* "$sheet_models/" || exit 1
  iconv -f UTF-16 -t UTF-8 "$models/$2" | sed "$3" > "$work/$1.txt" || exit 1
  grep -q "$4" "$work/$1.txt" || { echo "FAIL: the model copy was not changed"; exit 1; }
  (printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$work/$1.txt") > "$sheet_models/$2"
  sheet_install --models "$sheet_models"
}

# A run of $printer's sheet (its Device Settings tab, or what $sheet_open names); every step
# must pass.
sheet() {  # name script [qvsheet options]
  name=$1 script=$2
  shift 2
  printf "$script" > "$work/$name.txt"
  out=$(timeout 60 "$qvsheet" --headless --printer "$printer" --models "$sheet_models" \
    ${sheet_open:---device} --script "$work/$name.txt" "$@" 2>&1)
  passed "$out" "$name"
}
# The printer's user-ID list, as the settings API lists it.
stored() { "$jwpdctl" "$printer" get 3116 2>&1; }
