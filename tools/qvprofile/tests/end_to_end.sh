#!/bin/sh
# qvprofile over the demo printers that qvprint installs: profiles come in from a file written
# from the file layout, go out again as the independent reader accepts them field by field,
# and into the other demo printer with its repairs. The sample prints the same with the
# profiles module installed.
# usage: end_to_end.sh QVPROFILE QVPRINT QVP_READER MAKE_PROFILES QWPF31RT_SO
set -u
qvprofile=$1 qvprint=$2 reader=$3 make=$4 module=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root"
: "${QV_DRIVER_DIR:?}"
mkdir -p "$QV_ROOT"
fail=0
colour="QW 7655C MFP" mono="RX2065"
py=/usr/bin/python3
[ -x "$py" ] || { echo "SKIP: /usr/bin/python3 is not installed"; exit 0; }

# The value of a profile's DWORD item in the reader's output: item FIELDS PROFILE TAG.
item() {
  n=$(echo "$1" | sed -n "s/^profiles\.$2\.dword_items\.\([0-9]*\)\.0=$3\$/\1/p" | head -1)
  [ -n "$n" ] && echo "$1" | sed -n "s/^profiles\.$2\.dword_items\.$n\.1=//p"
}

"$qvprint" --install >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }
"$qvprofile" --help | grep -q "qvprofile export PRINTER FILE" || { echo "FAIL: --help"; fail=1; }
for args in "" "bogus" "list" "export x" "import x" "dump a b" "show x" "show x y --lang 0"; do
  "$qvprofile" $args >/dev/null 2>&1
  [ $? -eq 2 ] || { echo "FAIL: '$args' is a usage error"; fail=1; }
done

"$py" "$make" "$work/seed.qvp" || exit 1
out=$("$qvprofile" import --yes "$colour" "$work/seed.qvp") || { echo "FAIL: import seed: $out"; fail=1; }
case "$out" in *'imported "Big"'*'imported "Cards"'*) ;; *) echo "FAIL: import said '$out'"; fail=1 ;; esac
list=$("$qvprofile" list "$colour")
case "$list" in *"1	Big	posters	JwCPSCount"*) echo "FAIL: Big got Cards' values: $list"; fail=1 ;; esac
case "$list" in *"2	Cards	index cards	JwCPSCount, JwCPSData, Default DevMode"*) ;; *) echo "FAIL: list '$list'"; fail=1 ;; esac

# The settings a profile holds, as the profile dialogs list them.
show=$("$qvprofile" show "$colour" Big) || { echo "FAIL: show Big"; fail=1; }
case "$show" in "[ Description ]	"*"posters	"*"[ Basic Settings ]	"*"Resolution:	"*"[ Custom Settings ]	"*) ;;
  *) echo "FAIL: show '$show'"; fail=1 ;; esac
"$qvprofile" show "$colour" Nobody >/dev/null 2>&1
[ $? -eq 1 ] || { echo "FAIL: show of a profile the printer lacks"; fail=1; }

"$qvprofile" export "$colour" "$work/two.qvp" >/dev/null || { echo "FAIL: export"; fail=1; }
fields=$("$py" "$reader" "$work/two.qvp") || { echo "FAIL: the reader refused the export"; fail=1; }
for want in "count=2" "model=QW 7655C MFP" "profiles.0.name=Big" "profiles.0.description=posters" \
    "profiles.0.icon=2" "profiles.0.colour=65280" "profiles.0.model=QW 7655C MFP" \
    "profiles.1.name=Cards" "profiles.1.values.0.name=JwCPSCount" "profiles.1.values.1.name=JwCPSData" \
    "profiles.1.setup.0.name=_Setup"; do
  echo "$fields" | grep -qx "$want" || { echo "FAIL: the export lacks '$want'"; fail=1; }
done
# The DWORD items of "Big": paper 8 (A3) and 1200 dpi, among the fields that differ.
[ "$(item "$fields" 0 7)" = 8 ] || { echo "FAIL: Big lost A3"; fail=1; }
[ "$(item "$fields" 0 13)" = 1200 ] || { echo "FAIL: Big lost 1200 dpi"; fail=1; }
dump=$("$qvprofile" dump "$work/two.qvp") || { echo "FAIL: dump"; fail=1; }
# An export into a pipe is written as it is, the pipe kept; a folder is refused, named so.
mkfifo "$work/pipe"
cat "$work/pipe" > "$work/from-pipe" &
"$qvprofile" export "$colour" "$work/pipe" >/dev/null || { echo "FAIL: export into a pipe"; fail=1; }
wait
[ -p "$work/pipe" ] || { echo "FAIL: the pipe was replaced by a file"; fail=1; }
cmp -s "$work/from-pipe" "$work/two.qvp" || { echo "FAIL: the pipe did not receive the export"; fail=1; }
mkdir "$work/folder"
msg=$("$qvprofile" export "$colour" "$work/folder" 2>&1)
[ $? -eq 1 ] && case "$msg" in *"it is a folder"*) true ;; *) false ;; esac ||
  { echo "FAIL: an export into a folder said '$msg'"; fail=1; }
case "$dump" in *'profile "Big"'*"item 7 PFDM_PAPERSIZE = 8"*'profile "Cards"'*) ;; *) echo "FAIL: dump '$dump'"; fail=1 ;; esac

# The other printer, on PCL5e (no 1200 dpi there): asked first, then repaired.
"$qvprint" --install --printer "$mono" --pdl pcl5e >/dev/null 2>&1
"$qvprofile" import "$mono" "$work/two.qvp" >/dev/null 2>&1
[ $? -eq 1 ] || { echo "FAIL: another model imported without --yes"; fail=1; }
"$qvprofile" import --yes "$mono" "$work/two.qvp" >/dev/null || { echo "FAIL: import into $mono"; fail=1; }
"$qvprofile" export "$mono" "$work/mono.qvp" Big >/dev/null || { echo "FAIL: export from $mono"; fail=1; }
mono_fields=$("$py" "$reader" "$work/mono.qvp")
# A3 became Letter or A4 (or the printer's default paper: no item); 1200 dpi became 600.
case "$(item "$mono_fields" 0 7)" in ""|1|9) ;; *) echo "FAIL: A3 kept on $mono"; fail=1 ;; esac
case "$(item "$mono_fields" 0 13)" in 1200) echo "FAIL: 1200 dpi kept on $mono"; fail=1 ;; esac

# A damaged file: refused whole, the list as it was.
head -c 900 "$work/two.qvp" > "$work/cut.qvp"
"$qvprofile" dump "$work/cut.qvp" >/dev/null 2>&1
[ $? -eq 1 ] || { echo "FAIL: dump of a cut file"; fail=1; }
before=$("$qvprofile" list "$colour")
"$qvprofile" import --yes "$colour" "$work/cut.qvp" >/dev/null 2>&1
[ $? -eq 1 ] || { echo "FAIL: import of a cut file"; fail=1; }
[ "$("$qvprofile" list "$colour")" = "$before" ] || { echo "FAIL: a refused file changed the list"; fail=1; }

# The sample prints the same with the profiles module installed.
"$qvprint" -o "$work/without.prn" >/dev/null 2>&1 || { echo "FAIL: print without the module"; fail=1; }
"$qvprint" --module QWPF31RT.DLL -o "$work/with.prn" >/dev/null 2>&1 || { echo "FAIL: print with the module"; fail=1; }
# The job names carry the time of printing: that is all the two may differ in.
strip_times() {
  "$py" -c 'import re, sys; sys.stdout.buffer.write(re.sub(rb"( [0-9]{6}) [0-9]{6}\"", rb"\1\"", open(sys.argv[1], "rb").read()))' "$1"
}
strip_times "$work/without.prn" > "$work/without.cmp"
strip_times "$work/with.prn" > "$work/with.cmp"
[ -s "$work/with.cmp" ] && cmp -s "$work/without.cmp" "$work/with.cmp" || { echo "FAIL: the module changed the output"; fail=1; }

[ $fail -eq 0 ] && echo "PASS"
exit $fail
