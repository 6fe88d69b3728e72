#!/bin/sh
# How CTest runs a test program a suite at a time (cmake/QvTestSuites.cmake and the programs'
# main): one test for each suite, named PROGRAM.SUITE, a suite of disabled cases disabled; a
# suite whose every case was skipped exits 77 (skipped), one with a failing case beside a
# skipped one fails, one with a passing case beside a skipped one passes.
# usage: suite_runs.sh CMAKE SCRIPT PROBE
set -u
cmake=$1 script=$2 probe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
"$cmake" -D PROGRAM="$probe" -D NAME=probe -D WORKING_DIR="$work" -D ENVIRONMENT=A=1 -D OUT="$work/suites.cmake" \
  -P "$script" || { echo "FAIL: the suites could not be listed"; exit 1; }
got=$(sed -n 's/^add_test(\[==\[\([^]]*\)\]==\].*/\1/p' "$work/suites.cmake" | sort | tr '\n' ' ')
want="probe.AllDisabled probe.AllSkipped probe.Passed probe.SkippedAndFailed probe.SkippedAndPassed probe.Values/Param "
[ "$got" = "$want" ] || { echo "FAIL: tests '$got', wanted '$want'"; fail=1; }
disabled=$(grep -c 'DISABLED TRUE' "$work/suites.cmake")
grep -q '^set_tests_properties(\[==\[probe.AllDisabled\]==\].*DISABLED TRUE)$' "$work/suites.cmake" && [ "$disabled" = 1 ] ||
  { echo "FAIL: only the suite of disabled cases is disabled: $(cat "$work/suites.cmake")"; fail=1; }
grep -q "ENVIRONMENT \[==\[A=1\]==\]" "$work/suites.cmake" || { echo "FAIL: no environment in $(head -2 "$work/suites.cmake")"; fail=1; }
# suite|exit status
for row in 'AllSkipped|77' 'SkippedAndPassed|0' 'SkippedAndFailed|1' 'Passed|0' 'Values/Param|0'; do
  suite=${row%|*} want=${row#*|}
  "$probe" "--gtest_filter=$suite.*" >"$work/out.txt" 2>&1
  got=$?
  [ "$got" = "$want" ] || { echo "FAIL: $suite exits $got, wanted $want: $(tail -3 "$work/out.txt")"; fail=1; }
done
exit $fail
