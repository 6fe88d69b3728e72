#!/bin/sh
# qvprint from the command line: bad descriptions name the file and the line and leave no
# output file; --install then --list shows the demo printers; the sample prints through the
# recorder; reference pages are PNGs; what could pass unnoticed is said; --to-port hands the
# job to the printer's port.
# usage: cli.sh QVPRINT RECORDER SAMPLE
set -u
qvprint=$1 recorder=$2 sample=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
fail=0
mkfifo "$work/fifo.png"

# description | expected part of the message
while IFS='|' read -r text want; do
  printf "$text" > "$work/bad.qvd"
  want=$(printf '%s' "$want" | sed "s|FIFOPATH|$work/fifo.png|")
  # A FIFO named as an image must not block the job: the timeout catches a hang.
  msg=$(timeout 60 "$qvprint" --driver "$recorder" -o "$work/out.bin" "$work/bad.qvd" 2>&1)
  rc=$?
  case "$msg" in
    *"$want"*) ;;
    *) echo "FAIL: '$text' gave '$msg', wanted '$want'"; fail=1 ;;
  esac
  [ $rc -eq 1 ] || { echo "FAIL: '$text' exit $rc"; fail=1; }
  [ -e "$work/out.bin" ] && { echo "FAIL: '$text' left an output file"; fail=1; }
done <<'CASES'
page A4\nbogus 1\n|bad.qvd: line 2: unknown command "bogus"
line 1 2 3\n|line 1: usage: line
\n\nellipse 5 5 1 1\n|line 3: rectangle must have right > left
page A4\nimage missing.png 0 0\n|bad.qvd: line 2: cannot open
|bad.qvd: line 1: the description has no page and no drawing command
\n# nothing\n|bad.qvd: line 3: the description has no page and no drawing command
page A4\nimage fifo.png 0 0\n|bad.qvd: line 2: FIFOPATH is not a regular file
page A4\nbo\033]0;t\007gus 1\n|bad.qvd: line 2: unknown command "bo\x1B]0;t\x07gus"
page A4\ntext 1 1 "a\377b"\n|bad.qvd: line 2: text is not valid UTF-8: "a\xFFb"
CASES

# An empty store lists nothing and says how the demo printers are installed.
QV_ROOT="$work/empty" "$qvprint" --list >"$work/list.out" 2>"$work/list.err" || { echo "FAIL: --list on an empty store failed"; fail=1; }
[ ! -s "$work/list.out" ] || { echo "FAIL: --list on an empty store listed $(cat "$work/list.out")"; fail=1; }
grep -q "qvprint --install installs the demo printers" "$work/list.err" ||
  { echo "FAIL: --list on an empty store said '$(cat "$work/list.err")'"; fail=1; }
"$qvprint" --install || { echo "FAIL: --install"; fail=1; }
# A port goes with the install, and an unknown one is refused by name.
msg=$("$qvprint" --port 'C:\jobs\out.prn' "$sample" 2>&1)
[ $? -eq 2 ] && case "$msg" in *"--port goes with --install"*) true ;; *) false ;; esac ||
  { echo "FAIL: --port without --install gave '$msg'"; fail=1; }
# --grey draws the reference in grey: without --reference it would be lost unseen.
msg=$("$qvprint" --grey "$sample" 2>&1)
[ $? -eq 2 ] && case "$msg" in *"--grey goes with --reference"*) true ;; *) false ;; esac ||
  { echo "FAIL: --grey without --reference gave '$msg'"; fail=1; }
msg=$("$qvprint" --install --port LPT9: 2>&1)
[ $? -eq 1 ] && case "$msg" in *"no port LPT9:"*) true ;; *) false ;; esac ||
  { echo "FAIL: an unknown port gave '$msg'"; fail=1; }
# A socket port a job cannot go to is refused at the install, named, with what it lacks.
msg=$("$qvprint" --install --printer RX2065 --port 'socket://127.0.0.1:' 2>&1)
[ $? -eq 1 ] && case "$msg" in *"the port socket://127.0.0.1: cannot take jobs: it has no port number"*) true ;; *) false ;; esac ||
  { echo "FAIL: a socket port without a number gave '$msg'"; fail=1; }
list=$("$qvprint" --list | sort | tr '\n' ';')
[ "$list" = "QW 7655C MFP;QW Universal Driver;RX2065;" ] || { echo "FAIL: --list gave '$list'"; fail=1; }

# The library is copied into the driver directory whole, never through a link planted where a
# temporary copy could go.
echo victim >"$work/victim"
ln -s "$work/victim" "$QV_DRIVER_DIR/$(basename "$recorder").tmp"
QV_RECORDING_LOG="$work/calls.log" "$qvprint" --printer RX2065 --driver "$recorder" -o "$work/job.bin" "$sample" \
  || { echo "FAIL: printing the sample"; fail=1; }
[ "$(cat "$work/victim")" = victim ] || { echo "FAIL: the library copy wrote through a planted link"; fail=1; }
cmp -s "$recorder" "$QV_DRIVER_DIR/$(basename "$recorder")" || { echo "FAIL: the library copy differs"; fail=1; }
order=$(cut -d' ' -f1 "$work/calls.log" |
  grep -E '^Drv(EnableDriver|EnablePDEV|CompletePDEV|ResetPDEV|EnableSurface|StartDoc|StartPage|SendPage|EndDoc|DisableSurface|DisablePDEV|DisableDriver)$' |
  tr '\n' ' ')
# The sample's second page is letter landscape after A4 portrait: the device is reset between.
want="DrvEnableDriver DrvEnablePDEV DrvCompletePDEV DrvEnableSurface DrvStartDoc DrvStartPage DrvSendPage \
DrvEnablePDEV DrvCompletePDEV DrvResetPDEV DrvEnableSurface DrvDisableSurface DrvDisablePDEV DrvStartDoc \
DrvStartPage DrvSendPage DrvEndDoc DrvDisableSurface DrvDisablePDEV DrvDisableDriver "
[ "$order" = "$want" ] || { echo "FAIL: call order '$order'"; fail=1; }
[ -e "$work/job.bin" ] || { echo "FAIL: no job file"; fail=1; }
"$qvprint" --help | grep -q "clip rect" || { echo "FAIL: --help lacks the format"; fail=1; }
# A reader that stops early (pagecheck greps the help for --sheets with grep -q) must not make
# qvprint die of a closed pipe: its help is written at once.
i=0
while [ $i -lt 20 ]; do
  status=$( { "$qvprint" --help; echo $? >"$work/help.rc"; } | head -c 1 >/dev/null; cat "$work/help.rc")
  [ "$status" = 0 ] || { echo "FAIL: qvprint --help into a pipe closed early exits $status"; fail=1; break; }
  i=$((i + 1))
done
"$qvprint" --help | grep -q -- "--sheets" || { echo "FAIL: --help does not name --sheets"; fail=1; }

# --to-port hands the job to the printer's port: the demo printers' FILE: takes none without a
# file name, and the job fails; --to-port and -o together are a usage error.
msg=$("$qvprint" --printer RX2065 --driver "$recorder" --to-port "$sample" 2>&1)
rc=$?
[ $rc -eq 1 ] && case "$msg" in *"StartDocPrinter failed"*) true ;; *) false ;; esac ||
  { echo "FAIL: --to-port on FILE: gave $rc '$msg'"; fail=1; }
"$qvprint" --to-port -o "$work/x.bin" >/dev/null 2>&1
rc=$?
[ $rc -eq 2 ] || { echo "FAIL: --to-port with -o exit $rc"; fail=1; }

exit $fail
