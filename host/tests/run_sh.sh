#!/bin/sh
# The README's first command prints the sample through the built driver and draws its pages:
# run.sh with this build, a fresh store and a driver directory of its own, a copy of the
# build's, which holds the driver and no test module (build.driver_directory checks it): run.sh
# needs none. Then a document of one's own in PDF, with no module named: the demo printer has
# every output module its model offers.
# usage: run_sh.sh SOURCE_DIR BINARY_DIR
set -u
src=$1 bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/driver"
cp "$bin"/driver/*.so "$work/driver/" || exit 1
build=$(realpath --relative-to="$src" "$bin")
fail=0
run() {
  QV_BUILD_DIR="$build" QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver" "$src/run.sh" "$@" 2>&1
}
has() {  # text wanted what
  case "$1" in *"$2"*) ;; *) echo "FAIL: $3 lacks '$2': $1"; fail=1 ;; esac
}

# The sample: a PCL XL stream inside its PJL job, which reads back, and a picture of each of
# its two pages.
out=$(run -o "$work/sample.prn") || { echo "FAIL: run.sh: $out"; exit 1; }
has "$out" "printed into $work/sample.prn" "what run.sh says"
has "$out" "2 page picture(s) in $work/sample-pages/ (page-1.png ...)" "what run.sh says"
has "$out" "pcldump: page 2 drawn" "what run.sh says"
grep -aq ') HP-PCL XL' "$work/sample.prn" || { echo "FAIL: the sample is not a PCL XL stream"; fail=1; }
"$bin/bin/pcldump" "$work/sample.prn" >/dev/null || { echo "FAIL: the PCL XL stream does not read back"; fail=1; }
for n in 1 2; do
  [ -s "$work/sample-pages/page-$n.png" ] || { echo "FAIL: no picture of page $n"; fail=1; }
done
[ ! -e "$work/sample-pages/page-3.png" ] || { echo "FAIL: a picture of a third page"; fail=1; }
if command -v pngcheck >/dev/null 2>&1; then
  pngcheck -q "$work"/sample-pages/*.png || { echo "FAIL: pngcheck refused a page picture"; fail=1; }
fi

# A document of one's own as PDF (the four sample pages and six blank ones): qpdf accepts the
# file, and pdftoppm's pictures are numbered as pcldump and qvprint --reference number them, as
# wide as the page count; each page is said as it is drawn. The pictures of the earlier print of
# the same name go first. Names are taken from where run.sh is started.
{ cat "$src/data/samples/pages.qvd"; for n in 5 6 7 8 9 10; do echo "page A4 portrait"; done; } >"$work/doc.qvd" || exit 1
mkdir -p "$work/out-pages" && : > "$work/out-pages/page-7.png"
out=$(cd "$work" && run --pdl pdf -o out.pdf doc.qvd) || { echo "FAIL: run.sh --pdl pdf: $out"; exit 1; }
has "$out" "printed into $work/out.pdf" "what run.sh --pdl pdf says"
has "$out" "10 page picture(s) in $work/out-pages/ (page-01.png ...)" "what run.sh --pdl pdf says"
has "$out" "run.sh: page 10 of 10 drawn" "what run.sh --pdl pdf says"
if command -v qpdf >/dev/null 2>&1; then
  qpdf --check "$work/out.pdf" >/dev/null || { echo "FAIL: qpdf refuses the PDF"; fail=1; }
fi
for n in 01 02 03 04 05 06 07 08 09 10; do
  [ -s "$work/out-pages/page-$n.png" ] || { echo "FAIL: no picture of PDF page $n"; fail=1; }
done
[ ! -e "$work/out-pages/page-7.png" ] || { echo "FAIL: an old picture is left"; fail=1; }

# The mono demo printer prints PCL5e without a module named.
out=$(run --printer RX2065 --pdl pcl5e -o "$work/mono.prn") || { echo "FAIL: run.sh on RX2065: $out"; fail=1; }
has "$out" "page picture(s) in $work/mono-pages/" "what run.sh says for RX2065"
exit $fail
