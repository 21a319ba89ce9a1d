#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
if [ -x build/src/app/kt30418 ]; then
  exec build/src/app/kt30418 "$@"
fi
exec build/src/cli/kt30418-cli --help
