#!/bin/sh
# The long form of the host.repeat_pages test: sample.qvd's two pages repeated to 40 pages,
# printed RUNS times (default 20) in PCL XL, PCL5c and PDF; every run must give the same job
# (PJL time stamp apart) and every page must decode as the lone page.
# usage: bench/repeat_pages.sh [BUILD_DIR] [RUNS]   (from the project's root)
set -u
build=${1:-build} runs=${2:-20}
exec sh host/tests/repeat_pages.sh "$build/bin/qvprint" "$build/bin/pcldump" data/samples "$build/driver" "$runs"
