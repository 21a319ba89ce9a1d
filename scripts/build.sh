#!/usr/bin/env bash
# Installs what is missing, configures and builds. Usage: scripts/build.sh [PRESET]
# PRESET is "default" (build/) or "sanitize" (build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
bash scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build --preset "$preset" -j "$jobs"
