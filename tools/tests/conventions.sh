#!/bin/sh
# The command line is one for every tool: a printer the store lacks is named alike by each, a
# message says what is wrong with what, - is standard input or output, --opt=value and -- are
# taken, and the help says what the commands take.
# usage: conventions.sh SOURCE_DIR BIN_DIR DRIVER_DIR
set -u
src=$1 bin=$2 driver=$3
work=$(mktemp -d)
moved=
trap 'rm -rf "$work" ${moved:+"$moved"}' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$driver"
fail=0
"$bin/qvprint" --install >/dev/null || { echo "FAIL: --install"; exit 1; }
p="QW 7655C MFP"

# expect RC WANT WHAT COMMAND...: COMMAND exits RC with WANT in what it says on standard error.
expect() {
  rc=$1 want=$2 what=$3
  shift 3
  "$@" >"$work/out" 2>"$work/err" </dev/null
  got=$?
  [ "$got" -eq "$rc" ] || { echo "FAIL: $what exited $got, not $rc: $(head -c 300 "$work/err")"; fail=1; }
  grep -qF -- "$want" "$work/err" || { echo "FAIL: $what said '$(head -c 300 "$work/err")', not '$want'"; fail=1; }
}

# One printer the store lacks, one message.
none='printer "No Such": no such printer; qvprint --list names the installed ones'
printf 'page\n' >"$work/script.txt"
expect 1 "qvprint: $none" "qvprint on a missing printer" "$bin/qvprint" --printer "No Such" -o "$work/x.prn"
expect 1 "jwpdctl: $none" "jwpdctl on a missing printer" "$bin/jwpdctl" "No Such" get 1
expect 1 "qvprofile: $none" "qvprofile on a missing printer" "$bin/qvprofile" list "No Such"
expect 1 "qvticket: $none" "qvticket on a missing printer" "$bin/qvticket" "No Such" caps
expect 1 "devconfig: $none" "devconfig on a missing printer" "$bin/devconfig" "No Such" probe
expect 1 "qvsheet: $none" "qvsheet on a missing printer" \
  "$bin/qvsheet" --headless --printer "No Such" --document --script "$work/script.txt"
! grep -q "no window was waiting" "$work/err" || { echo "FAIL: qvsheet blamed its script"; fail=1; }

# What is wrong, with what.
echo junk >"$work/junk.qvp"
expect 1 "qvprofile: $work/junk.qvp: " "qvprofile import of a damaged file" "$bin/qvprofile" import "$p" "$work/junk.qvp"
expect 2 "qvticket: unknown command frob" "qvticket with an unknown command" "$bin/qvticket" "$p" frob
expect 1 "rctool: $work/junk.qvp: " "rctool check of a damaged file" "$bin/rctool" check "$work/junk.qvp"
expect 2 "rctool: unknown command frob" "rctool with an unknown command" "$bin/rctool" frob
expect 1 "asks for a file name for each job" "qvprint --to-port on the FILE: port" "$bin/qvprint" --to-port
expect 2 "pcldump: --canvas needs a value" "pcldump with an option lacking its value" "$bin/pcldump" --canvas

# A language no printer prints is a usage error; one the printer's model lacks is refused with
# the ones it offers, even with the language's module installed.
expect 2 "qvprint: --pdl takes pclxl, pcl5c, pcl5e or pdf, not 'frob'" "qvprint --pdl frob" \
  "$bin/qvprint" --pdl frob -o "$work/x.prn"
offers='printer "RX2065": its model does not print pdf; choose pclxl or pcl5e'
expect 1 "qvprint: $offers" "qvprint --install --pdl pdf on RX2065" "$bin/qvprint" --install --printer RX2065 --pdl pdf
"$bin/qvprint" --install --printer RX2065 --module QWPD31RT.DLL >/dev/null 2>&1
expect 1 "qvprint: $offers" "a PDF job on RX2065" "$bin/qvprint" --printer RX2065 --pdl pdf -o "$work/x.pdf"
[ ! -e "$work/x.pdf" ] || { echo "FAIL: RX2065 printed PDF"; fail=1; }

# - is standard output and input, --opt=value and -- are taken.
cp "$src/data/samples/text.qvd" "$work/-doc.qvd"
"$bin/qvprint" --output=- -- "$work/-doc.qvd" >"$work/stdout.prn" 2>"$work/err" ||
  { echo "FAIL: --output=- -- -doc.qvd: $(cat "$work/err")"; fail=1; }
grep -aq ') HP-PCL XL' "$work/stdout.prn" || { echo "FAIL: -o - wrote no stream to standard output"; fail=1; }
[ ! -e ./- ] || { echo "FAIL: -o - wrote a file named -"; fail=1; rm -f ./-; }
(cd "$work" && "$bin/qvprint" -o piped.prn - <"$src/data/samples/text.qvd") 2>"$work/err" ||
  { echo "FAIL: a document on standard input: $(cat "$work/err")"; fail=1; }
# The same job but for the clock in its name.
unclocked() { LC_ALL=C sed -e 's/ [0-9]\{6\} [0-9]\{6\}"/"/g' "$1"; }
unclocked "$work/piped.prn" >"$work/piped.cut"
unclocked "$work/stdout.prn" >"$work/stdout.cut"
cmp -s "$work/piped.cut" "$work/stdout.cut" || { echo "FAIL: the piped document printed otherwise"; fail=1; }
"$bin/pcldump" - <"$work/stdout.prn" >"$work/dump.txt" 2>"$work/err" || { echo "FAIL: pcldump -: $(cat "$work/err")"; fail=1; }
"$bin/pcldump" "$work/stdout.prn" | cmp -s - "$work/dump.txt" || { echo "FAIL: pcldump - read otherwise"; fail=1; }
"$bin/jwpdctl" --driver=QWFS31RT.DLL "$p" get 3 >/dev/null 2>"$work/err" ||
  { echo "FAIL: jwpdctl --driver=DLL: $(cat "$work/err")"; fail=1; }
"$bin/qvprofile" export "$p" - >"$work/exported.qvp" 2>"$work/err" && [ "$(head -c 3 "$work/exported.qvp")" = QVP ] ||
  { echo "FAIL: qvprofile export to standard output: $(cat "$work/err")"; fail=1; }

# A build copied elsewhere keeps its store and driver directory beside its programs, as
# run.sh keeps them beside itself: a program with none named uses its own build's.
moved=$(mktemp -d -p "$(dirname "$bin")")
mkdir "$moved/bin" "$moved/lib" "$moved/driver"
for f in "$bin/qvprint" "$bin/jwpdctl"; do ln "$f" "$moved/bin/" 2>/dev/null || cp "$f" "$moved/bin/"; done
ln "$bin/../lib/libqvplatform.so" "$moved/lib/" 2>/dev/null || cp "$bin/../lib/libqvplatform.so" "$moved/lib/"
for f in "$driver"/*; do ln -s "$f" "$moved/driver/"; done
(unset QV_ROOT QV_DRIVER_DIR; "$moved/bin/qvprint" --install >"$work/out" 2>&1 &&
  "$moved/bin/jwpdctl" "$p" get 3 >>"$work/out" 2>&1) || { echo "FAIL: the copied build: $(cat "$work/out")"; fail=1; }
[ -d "$moved/root" ] || { echo "FAIL: the copied build's programs did not keep their store beside them"; fail=1; }

# The help of the settings names the common ids and what they take; run.sh has a usage of its own.
"$bin/jwpdctl" --help >"$work/help" || { echo "FAIL: jwpdctl --help"; fail=1; }
grep -q "Common settings" "$work/help" && grep -q "1 simplex, 2 long edge, 3 short edge" "$work/help" ||
  { echo "FAIL: jwpdctl --help names no common setting with its values"; fail=1; }
# Each common setting's values say what they mean: colour mode, quality, booklet, job storage.
for meaning in "0 colour, 2 black and white" "0 1200 dpi" "1 booklet bound on the left" "1 proof and hold"; do
  grep -q "$meaning" "$work/help" || { echo "FAIL: jwpdctl --help lacks '$meaning'"; fail=1; }
done
"$src/run.sh" --help >"$work/help" 2>&1 || { echo "FAIL: run.sh --help exited $?"; fail=1; }
grep -q "^usage: ./run.sh" "$work/help" || { echo "FAIL: run.sh --help: $(head -2 "$work/help")"; fail=1; }
exit $fail
