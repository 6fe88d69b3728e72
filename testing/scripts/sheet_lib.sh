# Shared by the test scripts that run qvsheet over the demo printers. Source it after reading
# the script's arguments (sheet_install wants $qvprint), then call sheet_start. A script whose
# store or driver directory is laid out otherwise sets its own after sheet_start.

# A scratch work folder, removed at exit, holding a printer store of its own (QV_ROOT) and a
# driver directory (QV_DRIVER_DIR) with the driver libraries copied in; a sheet that brings
# its own --ui library copies none. $fail collects the checks, $printer is the demo printer.
sheet_start() {  # [DRIVER_LIBRARY...]
  work=$(mktemp -d) || exit 1
  trap 'rm -rf "$work"' EXIT
  export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
  mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
  [ $# -eq 0 ] || cp "$@" "$QV_DRIVER_DIR/" || exit 1
  fail=0
  printer="QW 7655C MFP"
}

# The built driver directory DIR, every file of it, as the test's own driver directory: links
# to its files, which the install and the driver replace with files of their own when they
# write (models, model data). The built directory itself stays as built: other tests read it
# at the same time, and pagecheck copies it whole.
sheet_link_driver() {  # DIR
  for f in "$1"/*; do ln -s "$f" "$QV_DRIVER_DIR/" || exit 1; done
}

# The demo printers installed in $QV_ROOT; nothing else can be checked without them.
sheet_install() {  # [qvprint --install options...]
  "$qvprint" --install "$@" >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }
}

has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}
lacks() {  # text unwanted what
  case "$1" in *"$2"*) echo "FAIL: $3 has '$2': $1"; fail=1 ;; esac
}
# The program did not die of a fault the sanitizers caught (their report is in its output).
unharmed() {  # output what
  case "$1" in *"ERROR: AddressSanitizer"* | *"ERROR: LeakSanitizer"* | *"runtime error:"*)
    echo "FAIL: $2 crashed: $1"; fail=1 ;;
  esac
}
# Every step of a run passed: a failing one names its line after "qvsheet:".
passed() {  # output what
  unharmed "$1" "$2"
  case "$1" in *"qvsheet:"*) echo "FAIL: $2: $1"; fail=1 ;; esac
}
# The run went to its end: a step that failed stopped it and named its line.
ran() {  # output what
  unharmed "$1" "$2"
  case "$1" in *"line "*) echo "FAIL: $2 stopped: $1"; fail=1 ;; esac
}

# Every snapshot is a valid PNG, where pngcheck is installed to tell.
sheet_pngcheck() {  # PNG...
  if command -v pngcheck >/dev/null 2>&1; then
    pngcheck -q "$@" || { echo "FAIL: pngcheck refused a snapshot"; fail=1; }
  else
    echo "pngcheck is not installed: the snapshots are not checked"
  fi
}
