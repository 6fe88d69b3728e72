#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, then builds the driver
# (RelWithDebInfo) into build/. With --deps-only it installs and stops; with --printing it
# builds only the driver, the print host and the tools (the first ./run.sh), not the tests,
# benchmarks and fuzz targets.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libjpeg-dev libsqlite3-dev libxml2-dev libssl-dev
  libfreetype-dev libfontconfig-dev libcairo2-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation
  libjpeg-turbo-progs openssl libxml2-utils pngcheck python3-pil imagemagick
  jpeginfo libtiff-tools netpbm libtiff-dev python3-fonttools fonttools gettext
  fonts-ipafont-gothic
  libxcb1-dev libxcb-keysyms1-dev xvfb xdotool x11-apps x11-utils
  qpdf poppler-utils mupdf-tools ghostscript time
  snmp snmpd libsnmp-dev sqlite3 libmagickwand-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
      echo "setup.sh: missing packages (${missing[*]}) and no root or sudo to install them" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The tests run their own snmpd on a loopback port; the packaged service is not wanted.
if [ -x /etc/init.d/snmpd ] && pgrep -x snmpd >/dev/null 2>&1; then
  ${sudo:-} /etc/init.d/snmpd stop >/dev/null 2>&1 || true
fi

[ "${1:-}" = "--deps-only" ] && exit 0
target=()
[ "${1:-}" = "--printing" ] && target=(--target printing)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build "${target[@]}"
echo "setup.sh: built into build/ (driver libraries in build/driver/)"
