#!/usr/bin/env bash
# Builds the driver with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs every test through CTest. clang is preferred so that the fuzz targets build too.
# The packages the build and the tests need are installed first when some are missing (as
# ./setup.sh --deps-only does), so that it runs on a machine that only ./run.sh set up.
# Arguments go to ctest (./test.sh -R tools. runs some of the tests).
set -euo pipefail
cd "$(dirname "$0")"

./setup.sh --deps-only

compiler=()
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi

# Benchmarks are measured in the release tree (./setup.sh builds them); timings of instrumented
# code say nothing, so the sanitizer tree leaves them out.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF "${compiler[@]}"
cmake --build build-asan

# The leak checker's reading of a dlopen()ed module's thread-local block takes some block
# addresses for an old C library's layout and crashes; the blocks of those modules are not scanned.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$(nproc)" "$@"
