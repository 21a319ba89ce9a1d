#!/usr/bin/env bash
# Takes a screenshot of the main window in a real X server (Xvfb).
# Usage: scripts/screenshot-main.sh [OUTPUT.png] [BUILD_DIR]
# The program runs on a fresh program folder holding the example configuration,
# opened as the active one, so the picture shows the window as a user sees it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-main-window.png}
build=${2:-build}
program="$build/src/app/kt30418"
[ -x "$program" ] || { echo "missing $program: build first (bash scripts/build.sh)" >&2; exit 1; }

need=()
command -v xvfb-run >/dev/null || need+=(xvfb xauth)
command -v xwd >/dev/null || need+=(x11-apps)
[ -x /usr/bin/convert ] || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

app_dir=$(mktemp -d)
trap 'rm -rf "$app_dir"' EXIT
mkdir -p "$app_dir/PROJECTS"
cp -r examples/Example_Riverside_Office "$app_dir/PROJECTS/"
mkdir -p "$app_dir/PROJECTS/Example_Riverside_Office/bin"
cat > "$app_dir/Trelvan.xml" <<'XML'
<Conf_Settings>
  <lastproj>
    <projectname>Example_Riverside_Office</projectname>
  </lastproj>
</Conf_Settings>
XML

KT30418_APP_DIR="$app_dir" xvfb-run -a -s "-screen 0 860x540x24" bash -c '
  "$1" & pid=$!
  sleep "${KT_SCREENSHOT_DELAY:-3}"
  xwd -root -silent > "$2/screen.xwd"
  kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$(realpath "$program")" "$app_dir"
/usr/bin/convert "xwd:$app_dir/screen.xwd" "png:$out"
echo "saved $out"
