# The parts the administrator dialogs' sheet runs share; each run sources it after reading its
# arguments (qvsheet, qvprint, jwpdctl) and calls sheet_start with the driver libraries.

models=$(dirname "$0")/../../../../../../data/models

# A work folder, removed at the end, with the driver libraries in it.
sheet_start() {  # DRIVER_LIBRARY...
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export QV_DRIVER_DIR="$work/driver"
  mkdir -p "$QV_DRIVER_DIR"
  cp "$@" "$QV_DRIVER_DIR/" || exit 1
  fail=0
}

# A printer store of its own (QV_ROOT, with its drive C:) whose demo printers come from a copy
# of the models with one of them changed by a sed expression, which must leave the line CHECK.
# The models are in $sheet_models.
sheet_install() {  # ROOT MODEL SED CHECK
  export QV_ROOT="$work/$1"
  sheet_models="$work/$1-models"
  mkdir -p "$QV_ROOT/c" "$sheet_models"
  cp "$models"/* "$sheet_models/" || exit 1
  iconv -f UTF-16 -t UTF-8 "$models/$2" | sed "$3" > "$work/$1.txt" || exit 1
  grep -q "$4" "$work/$1.txt" || { echo "FAIL: the model copy was not changed"; exit 1; }
  (printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$work/$1.txt") > "$sheet_models/$2"
  "$qvprint" --install --models "$sheet_models" >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }
}

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}
lacks() {  # text unwanted what
  case "$1" in *"$2"*) echo "FAIL: $3 has '$2': $1"; fail=1 ;; esac
}
# Every step of a run passed: a failing one names its line after "qvsheet:".
passed() {  # output what
  case "$1" in *"qvsheet:"*) echo "FAIL: $2: $1"; fail=1 ;; esac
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
