#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest; with the
# default preset it then runs every fuzz harness for 15 s (scripts/fuzz.sh).
# Usage: scripts/test.sh [PRESET]   (PRESET: default, sanitize or clang)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/build.sh "$preset"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
ctest --preset "$preset" -j "$jobs"
if [ "$preset" = default ]; then
  bash scripts/fuzz.sh 15
fi
