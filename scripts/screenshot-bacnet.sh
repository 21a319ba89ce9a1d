#!/usr/bin/env bash
# Screenshots of "Set BACnet Access" (read and write tab) and of the EDE import
# window with realistic tables, in a real X server (Xvfb).
# Usage: scripts/screenshot-bacnet.sh [OUTPUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-.}")
build=${2:-build}
program="$build/tests/ui/test_ui_bacnet_access_screenshot_test"
[ -x "$program" ] || { echo "missing $program: build first (bash scripts/build.sh)" >&2; exit 1; }
if ! command -v xvfb-run >/dev/null; then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
fi
mkdir -p "$out"
KT_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
  "$program" -silent
echo "saved $out/bacnet-access-read.png $out/bacnet-access-write.png $out/import-ede.png"
