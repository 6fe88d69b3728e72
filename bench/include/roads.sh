# Shared by the road scripts (bench/peers/road_vs_gs.sh, bench/memory/long_jobs.sh), sourced with
# $samples (data/samples) and $work (a scratch folder holding the samples' pictures) set.

# Documents of one kind and any number of pages, made of the samples' page bodies in turn.
body() { grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*document[[:space:]]' -e '^[[:space:]]*$' "$samples/$1"; }
for s in text.qvd lines.qvd fills.qvd images.qvd jpeg.qvd; do body "$s" >"$work/body-$s"; done

make_doc() {  # kind pages -> file
  local kind=$1 pages=$2 out="$work/$1-$2.qvd" i=0
  local -a parts
  case "$kind" in
    text) parts=(text.qvd) ;;
    vector) parts=(lines.qvd fills.qvd) ;;
    images) parts=(images.qvd jpeg.qvd) ;;
    *) echo "$(basename "$0"): unknown kind $kind (text, vector or images)" >&2; exit 2 ;;
  esac
  {
    printf 'document "%s, %d pages"\n' "$kind" "$pages"
    while [ $i -lt "$pages" ]; do
      cat "$work/body-${parts[$((i % ${#parts[@]}))]}"
      i=$((i + 1))
    done
  } >"$out"
  echo "$out"
}

# A road: the demo printer, the output language and the module that prints it.
road_printer() { case "$1" in pxlmono|pcl5e) echo "RX2065" ;; *) echo "QW 7655C MFP" ;; esac; }
road_pdl() { case "$1" in pxlmono) echo pclxl ;; *) echo "$1" ;; esac; }
road_module() {
  case "$(road_pdl "$1")" in pclxl) echo QWXL31RT.DLL ;; pcl5e) echo QW5E31RT.DLL ;; pcl5c) echo QW5C31RT.DLL ;; pdf) echo QWPD31RT.DLL ;; esac
}
