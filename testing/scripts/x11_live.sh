# Shared by the tests that show a window on an X11 display of their own (Xvfb) and drive it with
# xdotool. Source it, set $work to the test's scratch folder, and put x11_cleanup in the EXIT trap;
# the program under test runs in the background with its pid in $qv.

# Exits 77 (skipped) when a tool the live tests need is missing.
x11_require_tools() {
  for tool in Xvfb xdotool xwd convert compare; do
    command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# Starts Xvfb on a display of its own and exports DISPLAY once the server takes connections. The
# server takes the first free display number itself (its lock files make that safe), so tests
# running at once, here or in other trees on the machine, never share a display: a click or key
# on another test's display reaches the wrong window.
x11_start() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  x11_server=$!
  i=0
  until grep -q '^[0-9][0-9]*$' "$work/display"; do
    i=$((i + 1)); { [ $i -gt 100 ] || ! kill -0 $x11_server 2>/dev/null; } && { echo "SKIP: Xvfb did not start"; exit 77; }
    sleep 0.1
  done
  export DISPLAY=":$(cat "$work/display")"
}

# For a test over the whole built driver directory DIR, not a copy of some of its libraries:
# sheet_start's scratch store (source sheet_lib.sh too), DIR linked as its driver directory, the
# clean-up at exit, and the demo printers installed by QVPRINT.
x11_driver_start() {  # DIR QVPRINT
  sheet_start
  sheet_link_driver "$1"
  export ASAN_OPTIONS=detect_leaks=0
  qv=
  trap x11_cleanup EXIT
  "$2" --install >"$work/install.txt" 2>&1 || { echo "FAIL: qvprint --install: $(cat "$work/install.txt")"; exit 1; }
}

# Waits for the geometry lines qvsheet writes to OUT and sets x11_window to its X11 window. A
# program started in the background opens OUT itself, after the shell went on: remove an OUT an
# earlier run left before starting the next, or its lines are read as the new window's.
x11_wait_window() {
  i=0
  until grep -q "^control 1 " "$1" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: no window came up: $(cat "$1")"; exit 1; }
    sleep 0.1
  done
  x11_window=$(sed -n 's/^window \(0x[0-9A-Fa-f]*\) .*/\1/p' "$1" | head -1)
  [ "$x11_window" != "0x0" ] || { echo "FAIL: the window has no X11 window"; exit 1; }
}

# Clicks the centre of control ID where the geometry lines in OUT place it: x11_click OUT ID.
x11_click() {
  set -- $(awk -v id="$2" '$1 == "control" && $2 == id { print int($4 + $6 / 2), int($5 + $7 / 2); exit }' "$1")
  xdotool mousemove "$1" "$2" click 1
}

# Prints how many pixels of the window as X11 shows it differ from the picture PNG ("0": none).
x11_differing_pixels() {
  xwd -silent -id "$x11_window" -out "$work/shown.xwd" && convert "$work/shown.xwd" "$work/shown.png" &&
    compare -metric AE "$work/shown.png" "$1" null: 2>&1
}

# Waits until the program $qv has ended and sets x11_rc to its exit code; a program still running
# after 30 seconds fails the test with MESSAGE.
x11_wait_exit() {
  i=0
  while kill -0 "$qv" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: $1"; exit 1; }
    sleep 0.1
  done
  wait "$qv"
  x11_rc=$?
  qv=
}

x11_cleanup() {
  [ -n "${qv:-}" ] && kill "$qv" 2>/dev/null
  [ -n "${x11_server:-}" ] && kill "$x11_server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
