#!/bin/sh
# setup.sh --printing asks only for what printing and its pictures need (no test, benchmark or
# SNMP packages), never stops a running snmpd, and configures a new build without the tests
# and benchmarks, whose packages it did not install. Run on a copy of setup.sh with stand-ins
# for dpkg-query, pgrep and cmake (the whole setup is not run: it would stop this machine's
# snmpd service). And test.sh, the README's second command, installs what the tests need
# (setup.sh --deps-only) before it configures.
# usage: setup_printing.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree" "$work/fake"
cp "$src/setup.sh" "$work/tree/"
# Every package is installed; snmpd runs; cmake writes down how it was called.
cat >"$work/fake/dpkg-query" <<'FAKE'
#!/bin/sh
for a in "$@"; do last=$a; done
echo "$last" >>"$LOG_DIR/queried"
printf 'install ok installed'
FAKE
cat >"$work/fake/pgrep" <<'FAKE'
#!/bin/sh
exit 0
FAKE
cat >"$work/fake/cmake" <<'FAKE'
#!/bin/sh
echo "cmake $*" >>"$LOG_DIR/cmake"
FAKE
chmod +x "$work/fake/"*
fail=0
export LOG_DIR="$work"

PATH="$work/fake:$PATH" "$work/tree/setup.sh" --printing >"$work/out" 2>&1 || { echo "FAIL: setup.sh --printing: $(cat "$work/out")"; fail=1; }
for p in snmpd libsnmp-dev libgtest-dev libbenchmark-dev xvfb; do
  ! grep -qx "$p" "$work/queried" || { echo "FAIL: --printing asked for $p"; fail=1; }
done
for p in cmake libcairo2-dev nlohmann-json3-dev poppler-utils libxcb1-dev libxcb-keysyms1-dev; do
  grep -qx "$p" "$work/queried" || { echo "FAIL: --printing did not ask for $p"; fail=1; }
done
! grep -q snmpd "$work/out" || { echo "FAIL: --printing spoke of snmpd: $(cat "$work/out")"; fail=1; }
grep -q -- "-DQV_BUILD_TESTS=OFF" "$work/cmake" || { echo "FAIL: --printing configured the tests: $(cat "$work/cmake")"; fail=1; }
grep -q -- "--target printing" "$work/cmake" || { echo "FAIL: --printing built more than printing"; fail=1; }

# test.sh on a machine that only ./run.sh set up: the packages come before the configure.
cp "$src/test.sh" "$work/tree/"
cat >"$work/tree/setup.sh" <<'FAKE'
#!/bin/sh
echo "setup.sh $*" >>"$LOG_DIR/order"
FAKE
cat >"$work/fake/cmake" <<'FAKE'
#!/bin/sh
echo "cmake $1" >>"$LOG_DIR/order"
FAKE
cat >"$work/fake/ctest" <<'FAKE'
#!/bin/sh
echo "ctest $*" >>"$LOG_DIR/order"
FAKE
chmod +x "$work/tree/setup.sh" "$work/fake/"*
PATH="$work/fake:$PATH" "$work/tree/test.sh" -R tools. >"$work/out" 2>&1 || { echo "FAIL: test.sh: $(cat "$work/out")"; fail=1; }
first=$(head -1 "$work/order")
[ "$first" = "setup.sh --deps-only" ] || { echo "FAIL: test.sh did not install its packages first: $(cat "$work/order")"; fail=1; }
grep -q -- "^ctest .*-R tools\.$" "$work/order" || { echo "FAIL: test.sh did not hand its arguments to ctest: $(cat "$work/order")"; fail=1; }

exit $fail
