#!/usr/bin/env bash
# Runs the fuzz targets of a coverage tree (QV_FUZZ_COVERAGE, see fuzz/README.md) N at a time, each
# into a scratch corpus of its own with its seed corpus read second (so the tree's stays as it is),
# and prints per target the edges reached, the features, the runs made, the seconds and what it
# found (crash-, timeout-, oom- and leak- files, kept beside its log).
#
#   fuzz/run-all.sh [-b BUILD] [-o OUT] [-c EARLIER]... [-j N] [-t SECONDS] [-T SECONDS] [-r] [TARGET[=SECONDS]...]
#
# -b the tree (build-fuzz), -o where runs go (/tmp/qvfuzz), -c an earlier OUT whose corpora the
# runs go on from (read before the seeds; may be given more than once), -j how many at once (5),
# -t seconds a target (120) unless its argument gives its own; no target: all of them. -T the
# seconds one input may take (5; the replay allows 30). -r only prints the table of what OUT
# holds. Every run goes to OUT/<target>/ (log, corpus/, findings, seconds).
set -u
build=build-fuzz out=/tmp/qvfuzz jobs=5 secs=120 unit=5 report_only=0 earlier=()
while getopts b:o:c:j:t:T:r opt; do
  case $opt in
    b) build=$OPTARG ;; o) out=$OPTARG ;; c) earlier+=("$OPTARG") ;; j) jobs=$OPTARG ;;
    t) secs=$OPTARG ;; T) unit=$OPTARG ;; r) report_only=1 ;;
    *) sed -n '7,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Each target and its seed corpus, as CTest replays them: "<n>: Test command: <bin> "-runs=0"
# "<corpus>"", then "Test #<n>: fuzz.<target>".
declare -A seed
[ "$report_only" = 1 ] || while read -r t corpus; do
  seed[$t]=$corpus
done < <(ctest --test-dir "$build" -N -V -R '^fuzz\.' |
         awk -F'"' '/Test command:/ { c = $(NF - 1) } /Test +#[0-9]+: fuzz\./ { sub(/.*: fuzz\./, ""); print $0, c }')

run_one() {  # target seconds
  local dir=$out/$1 start e before=()
  rm -rf "$dir" && mkdir -p "$dir/corpus"
  for e in "${earlier[@]}"; do
    [ -d "$e/$1/corpus" ] && before+=("$e/$1/corpus")
  done
  start=$(date +%s)
  "$build/bin/$1" -timeout="$unit" -rss_limit_mb=2048 -max_total_time="$2" -print_final_stats=1 \
    -close_fd_mask=1 -artifact_prefix="$dir/" "$dir/corpus" "${before[@]}" "${seed[$1]}" > "$dir/log" 2>&1
  echo $(( $(date +%s) - start )) > "$dir/seconds"
}

report() {
  printf '%-28s %7s %7s %11s %5s  %s\n' target cov ft runs s found
  local dir t log cov ft runs found
  for dir in "$out"/*/; do
    t=$(basename "$dir") log=$dir/log
    [ -f "$dir/seconds" ] || continue
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -1)
    [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    found=$(cd "$dir" && ls -d crash-* timeout-* oom-* leak-* 2>/dev/null | tr '\n' ' ')
    printf '%-28s %7s %7s %11s %5s  %s\n' "$t" "${cov:--}" "${ft:--}" "${runs:--}" "$(cat "$dir/seconds")" "${found:-none}"
  done
}

if [ "$report_only" = 0 ]; then
  [ $# -gt 0 ] || set -- "${!seed[@]}"
  for arg in "$@"; do
    t=${arg%%=*} s=$secs
    [ "$arg" = "$t" ] || s=${arg#*=}
    if [ -z "${seed[$t]:-}" ] || [ ! -x "$build/bin/$t" ]; then echo "$t: not built in $build" >&2; continue; fi
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    run_one "$t" "$s" &
  done
  wait
fi
report
