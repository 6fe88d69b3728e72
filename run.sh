#!/usr/bin/env bash
# Prints a document through the driver into a file, then draws the file's pages as pictures.
# The print host qvprint plays the document through the graphics library QWUC31RT as an
# application and the spooler would; the demo printer's output module writes the printer
# stream. Sets up first when the build is missing. Every argument goes to qvprint: with none,
# the built-in sample document is printed into build/sample.prn.
#
#   ./run.sh                                  the sample into build/sample.prn, its pages
#                                             into build/sample-pages/page-N.png
#   ./run.sh -o out.prn doc.qvd               a document description of your own (qvprint --help)
#   ./run.sh --pdl pdf -o out.pdf doc.qvd     in another output language (pclxl, pcl5c, pcl5e, pdf)
#
# The pictures of OUT.EXT go into OUT-pages/ beside it: a PCL XL or PCL5 stream is drawn by
# pcldump --render, a PDF by pdftoppm. QV_BUILD_DIR (default build) chooses the build; QV_ROOT
# and QV_DRIVER_DIR default to that build's root/ and driver/ folders, which the build's tools
# use too.
set -euo pipefail
for a in "$@"; do
  [ "$a" = -- ] && break
  case "$a" in
    -h|--help)
      cat <<'USAGE'
usage: ./run.sh [QVPRINT OPTIONS] [DOCUMENT]

Prints DOCUMENT (a document description; the built-in sample when none is given) through the
driver with build/bin/qvprint into FILE (-o FILE; default build/sample.prn), then draws the
file's pages into FILE-pages/page-N.png (pcldump --render for PCL XL and PCL5, pdftoppm for
PDF; N as wide as the page count, page-01.png on from 10 pages), saying each page as it is
drawn. Sets up the packages and the build first when build/ lacks them.

  ./run.sh                                 the sample, its pages into build/sample-pages/
  ./run.sh -o out.prn doc.qvd              a document of your own
  ./run.sh --pdl pdf -o out.pdf doc.qvd    this job in another language (pclxl, pcl5c, pcl5e, pdf)
  ./run.sh --set '3 2' -o two.prn doc.qvd  a setting of this job only (jwpdctl --help names them)

Every option goes to qvprint (build/bin/qvprint --help lists them and the document format);
--list, --install, --sample, --reference, --to-port and --version run qvprint alone. --pdl and
--set are the job's own: the printer keeps its settings. QV_BUILD_DIR (default build) chooses
the build; QV_ROOT (default build/root, the store the tools use too) and QV_DRIVER_DIR
(default build/driver) say where the printers and the driver files are.
USAGE
      exit 0 ;;
  esac
done
# Documents and output files are named from where run.sh is started; the build is found
# beside run.sh.
top="$(cd "$(dirname "$0")" && pwd)"
name="${QV_BUILD_DIR:-build}"
case "$name" in /*) build="$name" ;; *) build="$top/$name" ;; esac
if [ ! -x "$build/bin/qvprint" ] || [ ! -x "$build/bin/pcldump" ] || [ ! -f "$build/driver/QWUC31RT.so" ] ||
   [ ! -f "$build/driver/QWFS31RT.so" ] || [ ! -f "$build/driver/QWXL31RT.so" ]; then
  if [ "$name" != build ]; then
    echo "run.sh: $name is not built (qvprint, pcldump, QWUC31RT, QWFS31RT and QWXL31RT are needed)" >&2
    exit 1
  fi
  echo "run.sh: first run: installing the packages and building the driver and its tools into $name/" >&2
  (cd "$top" && ./setup.sh --printing)
fi

export QV_ROOT="${QV_ROOT:-$build/root}"
export QV_DRIVER_DIR="${QV_DRIVER_DIR:-$build/driver}"

# Options that print no file of their own go to qvprint as they are.
for a in "$@"; do
  [ "$a" = -- ] && break
  case "$a" in
    --list|--sample|--install|--reference|--reference=*|--to-port|--version) exec "$build/bin/qvprint" "$@" ;;
  esac
done

# The output file: the one given with -o (or --output), else build/sample.prn.
out=""
prev=""
for a in "$@"; do
  [ "$a" = -- ] && break
  case "$prev" in -o|--output) out="$a" ;; esac
  case "$a" in --output=*) out="${a#--output=}" ;; -o?*) out="${a#-o}" ;; esac
  prev="$a"
done
if [ "$out" = - ]; then
  echo "run.sh: -o -: the pictures are drawn from a file; give -o FILE (build/bin/qvprint -o - writes to standard output)" >&2
  exit 2
fi
args=("$@")
if [ -z "$out" ]; then
  out="$build/sample.prn"
  args=(-o "$out" "${args[@]}")
fi

"$build/bin/qvprint" "${args[@]}"
out="$(realpath "$out")"
echo "run.sh: printed into $out"

# The pictures: OUT-pages/page-1.png, page-2.png ... (page-01.png on from 10 pages: the
# numbers as wide as the page count's, as pcldump, pdftoppm and qvprint --reference number
# them); pictures of an earlier print go first. Each page is said as it is drawn.
base="$(basename "$out")"
stem="${base%.*}"
pages="$(dirname "$out")/${stem:-$base}-pages"
mkdir -p "$pages"
rm -f "$pages"/page-*.png
if [ "$(head -c 5 "$out")" = "%PDF-" ]; then
  if ! command -v pdftoppm >/dev/null; then
    echo "run.sh: no pdftoppm to draw the PDF's pages (poppler-utils; ./setup.sh --deps-only installs it)" >&2
    exit 1
  fi
  # pdftoppm says "PAGE LAST FILE" for each page it has drawn.
  if ! pdftoppm -r 150 -png -progress "$out" "$pages/page" 2>&1 >/dev/null |
    while read -r n last file; do
      case "$n$last" in
        "" | *[!0-9]*) echo "$n $last $file" >&2 ;;
        *) echo "run.sh: page $n of $last drawn" >&2 ;;
      esac
    done; then
    echo "run.sh: pdftoppm cannot draw the pages of $out" >&2
    exit 1
  fi
else
  "$build/bin/pcldump" --render "$pages" "$out" >/dev/null ||
    { echo "run.sh: pcldump cannot draw the pages of $out" >&2; exit 1; }
fi
count=$(find "$pages" -maxdepth 1 -name 'page-*.png' | wc -l)
first=$(cd "$pages" && ls page-*.png 2>/dev/null | sort | head -1)
echo "run.sh: $count page picture(s) in $pages/ (${first:-none} ...)"
