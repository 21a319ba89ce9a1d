#!/usr/bin/env bash
# Screenshots of "Set Communication" for BACnet/IP and for BACnet MS/TP,
# in a real X server (Xvfb).
# Usage: scripts/screenshot-comm.sh [OUTPUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-.}")
build=${2:-build}
program="$build/tests/ui/test_ui_comm_settings_screenshot_test"
[ -x "$program" ] || { echo "missing $program: build first (bash scripts/build.sh)" >&2; exit 1; }
if ! command -v xvfb-run >/dev/null; then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
fi
mkdir -p "$out"
KT_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 800x1000x24" \
  "$program" -silent
echo "saved $out/communication-ip.png $out/communication-mstp.png"
