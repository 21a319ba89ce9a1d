#!/usr/bin/env bash
# Screenshots of the dialog windows with realistic contents, in a real X server
# (Xvfb): every screenshot program of the window tests runs once and saves its
# pictures ("Set Communication" for BACnet/IP and MS/TP, "Set BACnet Access" read
# and write tab, the EDE import window, and the table windows of the other models:
# Modbus master RTU and TCP, KNX, SNMP traps, CAN receive and transmit, CANopen SDO
# server, SDO client and PDO, DeviceNet network and byte offsets, NMEA 2000 and J1939
# receive and transmit, DMX default values).
# Whole screens with a window on them, on a laptop screen (1366 x 768) and on a
# full HD screen at scale 2 (small-screen-*.png): "Set Communication" for
# BACnet/IP and MS/TP, the BACnet access window, the EDE import window's summary
# after an import that left an object out, and the SNMP trap window in German.
# The main window in English, German and a language with 40 % longer texts, and
# the update window after a check that found the device (127.0.0.1) and one that
# did not, come from the shell folder's screenshot program; every window in those
# three languages (texts-fit-*.png) from the texts-fit test.
# Usage: scripts/screenshot-windows.sh [OUTPUT_DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-.}")
build=${2:-build}
programs=("$build"/tests/ui/test_ui_*_screenshot_test "$build"/tests/ui/test_ui_shell_texts_fit_test)
small="$build"/tests/ui/test_ui_shell_small_screen_screenshot_test
[ -x "${programs[0]}" ] || { echo "no screenshot programs in $build: build first (bash scripts/build.sh)" >&2; exit 1; }
if ! command -v xvfb-run >/dev/null; then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
fi
mkdir -p "$out"
for program in "${programs[@]}"; do
  [ "$program" = "$small" ] || [ ! -x "$program" ] && continue
  KT_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x1000x24" \
    "$program" -silent
done
if [ -x "$small" ]; then
  for screen in "1366x768 1" "1920x1080 2"; do
    set -- $screen
    KT_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$2 \
      xvfb-run -a -s "-screen 0 $1x24" "$small" -silent
  done
fi
echo "saved in $out:"; ls "$out"/*.png
