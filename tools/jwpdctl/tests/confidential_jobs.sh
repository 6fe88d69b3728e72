#!/bin/sh
# A job that carries the user login's password is written owner-only under umask 022, a job
# without it follows the umask; the settings are made with jwpdctl, the jobs printed through
# the built driver (the build's driver directory) into files the spooler puts in place.
# usage: confidential_jobs.sh JWPDCTL QVPRINT
set -u
jwpdctl=$1 qvprint=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root"
mkdir -p "$QV_ROOT"
fail=0
p="QW 7655C MFP"
umask 022

mode() { stat -c %a "$1"; }

"$qvprint" --install >/dev/null || { echo "FAIL: qvprint --install"; exit 1; }
"$qvprint" --printer "$p" -o "$work/plain.prn" >/dev/null 2>&1 || { echo "FAIL: a plain job did not print"; fail=1; }
[ "$(mode "$work/plain.prn")" = 644 ] || { echo "FAIL: a plain job is $(mode "$work/plain.prn"), not 644"; fail=1; }

"$jwpdctl" "$p" set 3100 1 set 3128 s:alice set 3129 s:loginpw save >/dev/null ||
  { echo "FAIL: the user login could not be set"; exit 1; }
"$qvprint" --printer "$p" -o "$work/login.prn" >/dev/null 2>&1 || { echo "FAIL: the login job did not print"; fail=1; }
grep -q 'VLOGINPWD="loginpw"' "$work/login.prn" || { echo "FAIL: the login job carries no password"; fail=1; }
[ "$(mode "$work/login.prn")" = 600 ] || { echo "FAIL: the login job is $(mode "$work/login.prn"), not 600"; fail=1; }
exit $fail
