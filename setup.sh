#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, then builds the driver
# (RelWithDebInfo) into build/. With --deps-only it installs and stops; with --printing it
# installs only what printing, the page pictures and the live windows need and builds only the
# driver, the hosts and the tools (the first ./run.sh), not the tests, benchmarks and fuzz
# targets. ./test.sh runs it with --deps-only.
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-}"
case "$mode" in
  ""|--deps-only|--printing) ;;
  -h|--help)
    echo "usage: ./setup.sh [--deps-only | --printing]"
    echo "  (none)       install every package the build and the tests need, build all of build/"
    echo "  --deps-only  install those packages and stop"
    echo "  --printing   install what printing, its page pictures and the live windows need, build"
    echo "               the driver, the hosts and the tools (what ./run.sh needs)"
    exit 0 ;;
  *) echo "setup.sh: unknown option $mode; ./setup.sh --help lists them" >&2; exit 2 ;;
esac

# What the driver, the hosts and the tools build from (libxcb: the live windows), and what draws
# a PDF's pages.
printing=(
  build-essential cmake ninja-build ccache pkg-config
  zlib1g-dev libpng-dev libjpeg-dev libsqlite3-dev libxml2-dev libssl-dev
  libfreetype-dev libfontconfig-dev libcairo2-dev nlohmann-json3-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-ipafont-gothic
  poppler-utils libxcb1-dev libxcb-keysyms1-dev
)
# What the tests, the benchmarks, the live tests and the fuzz targets add (the live windows'
# libraries are in the printing set: qvsheet shows its windows when DISPLAY is set).
testing=(
  clang libclang-rt-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg-turbo-progs openssl libxml2-utils pngcheck python3-pil imagemagick
  jpeginfo libtiff-tools netpbm libtiff-dev python3-fonttools fonttools gettext
  xvfb xdotool x11-apps x11-utils
  qpdf mupdf-tools ghostscript time
  snmp snmpd libsnmp-dev sqlite3 libmagickwand-dev
)
packages=("${printing[@]}")
[ "$mode" = --printing ] || packages+=("${testing[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
      echo "setup.sh: missing packages (${missing[*]}) and no root or sudo to install them" >&2
      exit 1
    fi
  fi
  echo "setup.sh: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The tests run their own snmpd on a loopback port, which a running packaged service would
# hold; printing alone leaves the service as it is.
if [ "$mode" != --printing ] && [ -x /etc/init.d/snmpd ] && pgrep -x snmpd >/dev/null 2>&1; then
  echo "setup.sh: stopping the running snmpd service: the tests run their own agent on its port" >&2
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then sudo="sudo"; fi
  $sudo /etc/init.d/snmpd stop >/dev/null 2>&1 || echo "setup.sh: snmpd could not be stopped" >&2
fi

[ "$mode" = --deps-only ] && exit 0
options=()
target=()
if [ "$mode" = --printing ]; then
  target=(--target printing)
  # A build configured before keeps its choices; a new one leaves out what needs the test packages.
  [ -f build/CMakeCache.txt ] || options=(-DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF)
else
  options=(-DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=ON)
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
cmake --build build "${target[@]}"
echo "setup.sh: built into build/ (driver libraries in build/driver/)"
