#!/bin/sh
# The dialogs, message boxes and common dialogs of the demo printers' sheets live on an X11
# display (Xvfb). Each is opened as a person opens it, by an xdotool click on its button (or tab,
# or drop-down list) in the live sheet or dialog, twice: the first time Escape closes it, the
# second time a click on its OK button. While it is open its X11 window is shown above its
# owner's and has the keyboard; once it is closed the owner has the keyboard back, and Escape
# closes the owner, down to the sheet, which ends with Cancel. Skipped (exit 77) without Xvfb,
# xdotool, xwd or ImageMagick.
# usage: dialogs_live.sh GROUP QVPRINT QVSHEET DRIVER_DIR (GROUP: the rows below it runs)
set -u
group=$1 qvprint=$2 qvsheet=$3
. "$(dirname "$0")/../../../../../testing/scripts/x11_live.sh"
. "$(dirname "$0")/../../../../../testing/scripts/sheet_lib.sh"
x11_require_tools
x11_driver_start "$4" "$qvprint"
x11_start
# A command file for the file dialog to choose, where it first looks.
printf '@PJL COMMENT prologue\r\n' >"$QV_ROOT/c/Windows/System32/prologue.txt"

# group|printer|sheet|script before the person acts ('\n' between steps)|opener|caption|owners|typed
# The opener is a control id, tab:TEXT (leaving the page for that tab) or list:ID (the drop-down
# list ID given the keyboard by a click, its first then its last item chosen with Home and End).
# Owners: how many windows Escape closes after the dialog, down to the sheet. Typed: what is
# typed before OK.
rows='basic|QW 7655C MFP|--document|page 2|1339|Page Sizes|1
basic|QW 7655C MFP|--document|page 2|30001|Profiles|1
basic|QW 7655C MFP|--document|page 2|30000|About|1
layout|QW 7655C MFP|--document|page 3|1693|Gutter|1
layout|QW 7655C MFP|--document|page 3\nclick 21507|1339|Poster Settings|1
imaging|QW 7655C MFP|--document|page 5|3017|Font Settings|1
imaging|QW 7655C MFP|--document|page 5|3018|Graphics Settings|1
imaging|QW 7655C MFP|--document|page 5\nselect 1692 Custom...|1693|Custom Quality Settings|1
imaging|QW 7655C MFP|--document|page 5\nselect 1692 Custom...|1079|LeanTone|1
imaging|QW 7655C MFP|--document|page 5|list:1080|Color Correction|1
imaging|RX2065|--document|page 4|list:1077|Adjustment Settings|1
job|QW 7655C MFP|--document|page 7\nclick 1476|1736|Barcode Options|1
job|QW 7655C MFP|--document|page 7\nclick 1461|tab:Basic|Job name|1
advanced|QW 7655C MFP|--document|page 8|5051|Prologue/Epilogue|1
advanced|QW 7655C MFP|--document|page 8|5057|Watermark|1
advanced|QW 7655C MFP|--document|page 8\nclick 5051|106|Add Embedded Braxol file|2|prologue.txt
device|QW 7655C MFP|--device|page 1|1417|Administrator Settings|1
device|QW 7655C MFP|--device|page 1|1339|User Settings|1
device|QW 7655C MFP|--device|page 1|1341|PDL Settings|1
device|QW 7655C MFP|--device|page 1|1340|Compatibility Settings|1'

# The number of "window" lines for CAPTION in the output so far.
windows_of() { grep -c "^window 0x[0-9A-Fa-f]* $1\$" "$work/out.txt"; }
# Waits (up to 30 seconds, as for the first window) until CAPTION has more than N "window"
# lines, then sets $shown to its X11 window.
wait_for() {  # caption n what
  i=0
  until [ "$(windows_of "$1")" -gt "$2" ]; do
    i=$((i + 1)); [ $i -gt 300 ] && { echo "FAIL: $3: \"$1\" did not wait for the person: $(tail -5 "$work/out.txt")"; return 1; }
    sleep 0.1
  done
  shown=$(grep "^window 0x[0-9A-Fa-f]* $1\$" "$work/out.txt" | tail -1 | cut -d' ' -f2)
  [ "$shown" != "0x0" ] || { echo "FAIL: $3: \"$1\" has no X11 window"; return 1; }
}
# The X11 windows on the screen, top first.
stacking() { xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) ".*/\1/p'; }
# The window of $shown is mapped above OWNER's and has the keyboard.
check_on_top() {  # owner what
  shown=$(printf '0x%x' "$shown") owner=$(printf '0x%x' "$1")
  xwininfo -id "$shown" 2>/dev/null | grep -q "IsViewable" || { echo "FAIL: $2: its window is not on the screen"; fail=1; }
  top=$(stacking | grep -n -e "^$shown\$" -e "^$owner\$" | head -1 | cut -d: -f2)
  [ "$top" = "$shown" ] || { echo "FAIL: $2: its window is not above its owner's: $(stacking | tr '\n' ' ')"; fail=1; }
  has_keyboard "$shown" "$2"
}
has_keyboard() {  # window what
  # (xdotool fails when the keyboard follows the pointer, that is on no window of ours.)
  focus=$(printf '0x%x' "$(xdotool getwindowfocus 2>/dev/null || echo 0)")
  [ "$focus" = "$1" ] || { echo "FAIL: $2: the keyboard is on $focus, not on $1"; fail=1; }
}
# The centre of control ID in the last lines that place it.
centre_of() { awk -v id="$1" '$1 == "control" && $2 == id { at = int($4 + $6 / 2) " " int($5 + $7 / 2) } END { print at }' "$work/out.txt"; }
tab_centre() {
  awk -v t="$1" '$1 == "tab" { n = $8; for (i = 9; i <= NF; ++i) n = n " " $i; if (n == t) at = int($4 + $6 / 2) " " int($5 + $7 / 2) } END { print at }' "$work/out.txt"
}
# The centre of the opener in the last lines that place it (none yet: empty).
place_of() {  # opener
  case "$1" in
    tab:*) tab_centre "${1#tab:}" ;;
    list:*) centre_of "${1#list:}" ;;
    *) centre_of "$1" ;;
  esac
}
# Waits until the script is through: OPENER is placed (a dialog the script opens places its
# controls once it waits for the person) and the lines have stopped coming for a second. A
# loaded machine may take seconds for a step, and the lines of a step still running would be
# read as the answer to the person's first key.
wait_script() {  # opener
  i=0 quiet=0 size=-1
  until { [ -n "$(place_of "$1")" ] && [ $quiet -ge 10 ]; } || [ $i -gt 300 ]; do
    now=$(wc -c <"$work/out.txt")
    [ "$now" = "$size" ] && quiet=$((quiet + 1)) || quiet=0
    size=$now i=$((i + 1))
    sleep 0.1
  done
}
# Opens the dialog as a person does.
open_it() {  # opener
  at=$(place_of "$1")
  [ -n "$at" ] || { echo "FAIL: $what: nothing places $1"; return 1; }
  xdotool mousemove $at click 1
  case "$1" in list:*) xdotool key Escape Home End ;; esac
}

runs=0
# Group keys: the sheet's keys as a person presses them. Ctrl+PageDown and Ctrl+Tab show the next
# page, Ctrl+Shift+Tab and Ctrl+PageUp the previous one: a click where the page the keys chose
# has its button (Gutter on Layout, Page Sizes on Basic) opens that button's dialog.
if [ "$group" = keys ]; then
  runs=1
  sheet_caption="QW 7655C MFP Properties"
  printf 'page 3\npage 2\n' >"$work/script.txt"
  "$qvsheet" --printer "QW 7655C MFP" --document --script "$work/script.txt" --print-geometry >"$work/out.txt" 2>&1 &
  qv=$!
  x11_wait_window "$work/out.txt"
  wait_script 1339
  gutter=$(centre_of 1693) sizes=$(centre_of 1339)
  what="the sheet's keys"
  for step in "ctrl+Next|$gutter|Gutter" "ctrl+shift+Tab|$sizes|Page Sizes" "ctrl+Tab|$gutter|Gutter" "ctrl+Prior|$sizes|Page Sizes"; do
    IFS='|' read -r keys at caption <<EOF
$step
EOF
    before=$(windows_of "$caption") back=$(windows_of "$sheet_caption")
    xdotool key "$keys"
    sleep 0.3
    xdotool mousemove $at click 1
    wait_for "$caption" "$before" "$what: $keys" || { fail=1; break; }
    xdotool key Escape
    wait_for "$sheet_caption" "$back" "$what: $keys" || { fail=1; break; }
  done
  xdotool key Escape
  x11_wait_exit "$what: Escape did not close the sheet"
fi
blanks=$IFS
IFS='
'
for row in $rows; do
  IFS=$blanks
  IFS='|' read -r g printer sheet script opener caption owners typed <<EOF
$row
EOF
  [ "$g" = "$group" ] || continue
  runs=$((runs + 1))
  what="$printer $sheet $caption"
  printf "$script\n" >"$work/script.txt"
  rm -f "$work/out.txt"
  "$qvsheet" --printer "$printer" $sheet --script "$work/script.txt" --print-geometry >"$work/out.txt" 2>&1 &
  qv=$!
  x11_wait_window "$work/out.txt"
  wait_script "$opener"
  # The owner: the window that waited last before the person acts.
  owner_caption=$(sed -n 's/^window 0x[0-9A-Fa-f]* //p' "$work/out.txt" | tail -1)
  owner=$(grep "^window 0x[0-9A-Fa-f]* $owner_caption\$" "$work/out.txt" | tail -1 | cut -d' ' -f2)
  for close in Escape OK; do
    before=$(windows_of "$caption") back=$(windows_of "$owner_caption")
    open_it "$opener" || { fail=1; break; }
    wait_for "$caption" "$before" "$what" || { fail=1; break; }
    check_on_top "$owner" "$what"
    dialog=$shown
    if [ $close = Escape ]; then
      xdotool key Escape
    else
      [ -z "$typed" ] || xdotool type "$typed"
      at=$(centre_of 1)
      xdotool mousemove $at click 1
    fi
    wait_for "$owner_caption" "$back" "$what after $close" || { fail=1; break; }
    xwininfo -id "$dialog" >/dev/null 2>&1 && { echo "FAIL: $what: $close left its window on the screen"; fail=1; }
    has_keyboard "$(printf '0x%x' "$owner")" "$what after $close"
  done
  n=0
  while [ $n -lt "$owners" ] && kill -0 "$qv" 2>/dev/null; do
    xdotool key Escape
    n=$((n + 1))
    sleep 0.5
  done
  x11_wait_exit "$what: Escape did not close the sheet"
  grep -q "^result Cancel$" "$work/out.txt" || { echo "FAIL: $what: the sheet did not end with Cancel: $(tail -5 "$work/out.txt")"; fail=1; }
done
[ $runs -gt 0 ] || { echo "FAIL: no row in group $group"; fail=1; }
exit $fail
