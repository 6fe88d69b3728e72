#!/bin/sh
# jwpdctl over the demo printer that qvprint installs: the API library is loaded by file name
# from the driver directory; what is saved is read back by a new process.
# usage: end_to_end.sh JWPDCTL QVPRINT QWFS31RT_SO
set -u
jwpdctl=$1 qvprint=$2 api=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_ROOT="$work/root" QV_DRIVER_DIR="$work/driver"
mkdir -p "$QV_ROOT" "$QV_DRIVER_DIR"
cp "$api" "$QV_DRIVER_DIR/" || exit 1
fail=0
p="QW 7655C MFP"

"$qvprint" --install || { echo "FAIL: qvprint --install"; exit 1; }

"$jwpdctl" --help | grep -q "3 *JWPD_ID_COPIES *get GetCopies" || { echo "FAIL: --help lists no ids"; fail=1; }
"$jwpdctl" "$p" bogus 1 >/dev/null 2>&1
[ $? -eq 2 ] || { echo "FAIL: an unknown command is a usage error"; fail=1; }

# command line | expected exit status | expected text in the output
while IFS='|' read -r args status want; do
  out=$(eval "\"$jwpdctl\" \"$p\" $args" 2>&1)
  rc=$?
  [ $rc -eq "$status" ] || { echo "FAIL: '$args' exit $rc, wanted $status: $out"; fail=1; }
  case "$out" in
    *"$want"*) ;;
    *) echo "FAIL: '$args' printed '$out', wanted '$want'"; fail=1 ;;
  esac
done <<'CASES'
get 3 /1|0|get 3 JWPD_ID_COPIES: 1 1
set 3 7 save|0|save: saved
get 3 /1|0|get 3 JWPD_ID_COPIES: 1 7
set 3 12 get 3 /1|0|get 3 JWPD_ID_COPIES: 1 12
get 3 /1|0|get 3 JWPD_ID_COPIES: 1 7
set 3 1000|1|set 3 JWPD_ID_COPIES: 0
set 3202 1|1|error 8 JWPD_ERROR_OUT_OF_RANGE
set 3202 2 set 3200 s:Alice save|0|save: saved
get 3200 /s|0|"Alice"
get 3202 /1|0|get 3202 JWPD_ID_UNITS: 1 2
set 3105 s:secret|0|set 3105 JWPD_ID_ADMIN_PASSWORD: 1
set 3109 0|1|error 101 JWPD_ERROR_ADMIN_LOCKED
set 3131 s:wrong set 3109 0|1|error 101 JWPD_ERROR_ADMIN_LOCKED
set 3131 s:secret set 3109 0|0|set 3109 JWPD_ID_JOB_ACCOUNTING: 1
get 3105 s:secret|0|get 3105 JWPD_ID_ADMIN_PASSWORD: 1
set 3105 s:secret set 3109 1 s:1234|0|set 3109 JWPD_ID_JOB_ACCOUNTING: 1
get 49|1|get 49 (not served): 0
set 3129 s:loginpw get 3129 /s|0|(7 characters, not shown)
CASES

# The password is kept protected: its text appears nowhere in the store.
if grep -r -q -a "secret" "$QV_ROOT" 2>/dev/null; then echo "FAIL: the password is stored in clear"; fail=1; fi

[ $fail -eq 0 ] && echo "jwpdctl end to end: ok"
exit $fail
