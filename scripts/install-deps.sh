#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test the configurator.
# Idempotent: does nothing (and prints nothing) when all packages are present.
# With --package: only what building the Debian package needs (no test device).
set -euo pipefail
package_only=
[ "${1:-}" = --package ] && package_only=1

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-svg-dev
  libpugixml-dev libcurl4-openssl-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  tftpd-hpa iproute2 iputils-ping
  xvfb xauth groff-base desktop-file-utils file
  hyperfine time
  poppler-utils
  clang libclang-rt-14-dev
)
# Node.js and npm run the BACnet/IP test device (tests/bacnet_device). A Node.js
# that is already installed (with its npm) is kept.
if [ -z "$package_only" ] && { ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; }; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=
  if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
  fi
  export DEBIAN_FRONTEND=noninteractive
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The test device's npm packages, exactly as pinned in its package-lock.json, into
# tests/bacnet_device/node_modules (ignored by git and the build).
device_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/bacnet_device"
if [ -z "$package_only" ] && { [ ! -f "$device_dir/node_modules/.package-lock.json" ] ||
   [ "$device_dir/package-lock.json" -nt "$device_dir/node_modules/.package-lock.json" ]; }; then
  echo "Installing the test device's npm packages"
  (cd "$device_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
