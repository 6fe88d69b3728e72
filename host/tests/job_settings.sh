#!/bin/sh
# Settings given for one job (--pdl, --set) go into that job only, as an application's print
# dialog changes the job's DEVMODE: the printer's stored settings, and so the next plain job,
# stay as they were. --install --pdl and jwpdctl ... save are what change the printer.
# usage: job_settings.sh QVPRINT JWPDCTL DRIVER_DIR TEXT_QVD (a document whose PDF outgrows a pipe)
set -u
qvprint=$1 jwpdctl=$2 driver=$3 big=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$driver"
p="QW 7655C MFP"
fail=0

# language FILE: what the job's file is.
language() {
  if [ "$(head -c 5 "$1")" = "%PDF-" ]; then echo pdf
  elif grep -aq ') HP-PCL XL' "$1"; then echo pclxl
  elif grep -aq 'ENTER LANGUAGE *= *PCL' "$1"; then echo pcl5
  else echo unknown; fi
}
expect_language() {  # FILE WANT WHAT
  got=$(language "$1")
  [ "$got" = "$2" ] || { echo "FAIL: $3 printed $got, not $2"; fail=1; }
}

"$qvprint" -o "$work/first.prn" || { echo "FAIL: the first job"; exit 1; }
expect_language "$work/first.prn" pclxl "the first plain job"

# A PDF job, then a plain one: the plain one is in the printer's own language again.
"$qvprint" --pdl pdf -o "$work/job.pdf" || { echo "FAIL: the --pdl pdf job"; fail=1; }
expect_language "$work/job.pdf" pdf "the --pdl pdf job"
"$qvprint" -o "$work/after.prn" || { echo "FAIL: the job after it"; fail=1; }
expect_language "$work/after.prn" pclxl "the plain job after a --pdl pdf job"
"$jwpdctl" "$p" get 3300 | grep -q "get 3300 JWPD_ID_PDL: 1 0 " ||
  { echo "FAIL: the stored language changed: $("$jwpdctl" "$p" get 3300)"; fail=1; }

# A --pdl pdf job killed half way, while its pipe's reader holds it: the job beside it prints
# the printer's own language, the stored language is as it was, and nothing of the killed job
# is left on any disk (the spooler's mark of it goes when the next program opens the store).
mkfifo "$work/slow"
( dd bs=1 count=1 of="$work/first" 2>/dev/null; exec sleep 60 ) <"$work/slow" &
reader=$!
"$qvprint" --pdl pdf -o "$work/slow" "$big" >/dev/null 2>&1 &
job=$!
tries=0
until [ -s "$work/first" ] || [ $tries -ge 600 ]; do sleep 0.1; tries=$((tries + 1)); done
[ -s "$work/first" ] || echo "FAIL: the killed job never reached its pipe"
"$qvprint" -o "$work/beside.prn" || { echo "FAIL: the job beside the --pdl pdf job"; fail=1; }
expect_language "$work/beside.prn" pclxl "the job beside a --pdl pdf job"
kill -9 $job 2>/dev/null || { echo "FAIL: the --pdl pdf job was not running any more (its output too small?)"; fail=1; }
wait $job 2>/dev/null
kill $reader 2>/dev/null
wait $reader 2>/dev/null
"$jwpdctl" "$p" get 3300 | grep -q "get 3300 JWPD_ID_PDL: 1 0 " ||
  { echo "FAIL: a killed --pdl job changed the stored language: $("$jwpdctl" "$p" get 3300)"; fail=1; }
left=$(find "$QV_ROOT" "$work" \( -name '.qvjob-*' -o -name 'qvprint-*.spl' -o -name '*.job' \) -print)
[ -z "$left" ] || { echo "FAIL: the killed job left: $left"; fail=1; }
rm -f "$work/slow" "$work/first"

# Five copies for one job: the job asks for five, the printer's default stays one.
"$qvprint" --set '3 5' -o "$work/five.prn" || { echo "FAIL: --set '3 5'"; fail=1; }
grep -aq '@PJL SET QTY=5' "$work/five.prn" || { echo "FAIL: --set '3 5' did not reach the job"; fail=1; }
"$jwpdctl" "$p" get 3 | grep -q "get 3 JWPD_ID_COPIES: 1 1 " ||
  { echo "FAIL: --set changed the stored copies: $("$jwpdctl" "$p" get 3)"; fail=1; }
"$qvprint" -o "$work/one.prn" && grep -aq '@PJL SET QTY=1' "$work/one.prn" ||
  { echo "FAIL: the plain job after --set '3 5' is not one copy"; fail=1; }
# Settings apply in order, with --opt=value too: the later one wins.
"$qvprint" --set '3 5' --set='3 2' -o "$work/two.prn" && grep -aq '@PJL SET QTY=2' "$work/two.prn" ||
  { echo "FAIL: the later --set did not win"; fail=1; }

# Refused before anything is printed: a printer setting (exit 2, pointing to jwpdctl), values
# the driver refuses (exit 1, its reason), words that are no values (exit 2).
msg=$("$qvprint" --set '3300 7' -o "$work/no.prn" 2>&1)
[ $? -eq 2 ] && case "$msg" in *"a setting of the printer, not of a job; jwpdctl PRINTER set 3300"*) true ;; *) false ;; esac ||
  { echo "FAIL: --set of a printer setting gave '$msg'"; fail=1; }
msg=$("$qvprint" --set '3 0' -o "$work/no.prn" 2>&1)
[ $? -eq 1 ] && case "$msg" in *"--set 3: the driver refused it"*) true ;; *) false ;; esac ||
  { echo "FAIL: --set '3 0' gave '$msg'"; fail=1; }
msg=$("$qvprint" --set '3 five' -o "$work/no.prn" 2>&1)
[ $? -eq 2 ] && case "$msg" in *"not a 32-bit value: five"*) true ;; *) false ;; esac ||
  { echo "FAIL: --set '3 five' gave '$msg'"; fail=1; }
[ ! -e "$work/no.prn" ] || { echo "FAIL: a refused job left a file"; fail=1; }

# The printer's own language is changed by the install's --pdl, and stays.
"$qvprint" --install --pdl pcl5c || { echo "FAIL: --install --pdl pcl5c"; fail=1; }
"$qvprint" -o "$work/stored.prn" || { echo "FAIL: the job after --install --pdl pcl5c"; fail=1; }
expect_language "$work/stored.prn" pcl5 "the plain job after --install --pdl pcl5c"
exit $fail
