#!/usr/bin/env bash
# Whole-process speed of `import-ede --list` on a generated EDE file of 100,000
# objects (about 12.8 MB), side by side in one run with Python's csv module
# reading the same file, as a user runs both: hyperfine for the wall times
# (10 runs each after warm-up, median and mean), /usr/bin/time for peak memory.
# Usage: scripts/bench-ede-import.sh [BUILD_DIR] [CLI ...]
#   Further CLI paths (e.g. an older build) are measured beside the current one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
cli=("$build/src/cli/kt30418-cli" "$@")
[ -x "${cli[0]}" ] || { echo "no ${cli[0]}: build first (bash scripts/build.sh)" >&2; exit 1; }
if ! command -v hyperfine >/dev/null || [ ! -x /usr/bin/time ]; then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends hyperfine time >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/big.csv"
# Header, marker, captions and 100,000 objects of the usual types (and some the
# gateway does not read), CR LF line ends.
awk 'BEGIN {
  ORS = "\r\n"
  print "# Engineering-Data-Exchange - bench;;;;;;;;;;;;;;;"
  print "PROJECT_NAME;Bench Tower;;;;;;;;;;;;;;"
  print "VERSION_OF_REFERENCEFILE;1;;;;;;;;;;;;;;"
  print "TIMESTAMP_OF_LAST_CHANGE;2026-12-01;;;;;;;;;;;;;;"
  print "AUTHOR_OF_LAST_CHANGE;bench;;;;;;;;;;;;;;"
  print "VERSION_OF_LAYOUT;2.2;;;;;;;;;;;;;;"
  print "#mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;optional;optional;optional;optional;optional;optional;optional;optional;optional"
  print "# keyname;device obj.-instance;object-name;object-type;object-instance;description;present-value-default;min-present-value;max-present-value;settable;supports COV;hi-limit;low-limit;state-text-reference;unit-code;vendor-specific-address"
  split("0 1 2 3 4 5 13 14 19 8 17 45 46 48 20", types, " ")
  for (i = 0; i < 100000; i++) {
    t = types[i % 15 + 1]
    printf "Tower07F%02dZ%05dPoint;7001;Floor %02d Zone %05d Point;%d;%d;Zone point %d of floor %d;20;0;100;%s;Y;24;18;;62;TW7.F%02d.%d\r\n", i % 40, i, i % 40, i, t, i, i, i % 40, (i % 3 ? "N" : "Y"), i % 40, i
  }
}' > "$file"
size=$(stat -c %s "$file")
echo "file: $size bytes, 100,000 objects"
python_csv="python3 -c 'import csv,sys; n=sum(1 for r in csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\"), delimiter=\";\")); print(n)' $file"
commands=()
for c in "${cli[@]}"; do
  commands+=("$c import-ede $file $work --device 10.0.0.1 --list")
done
# hyperfine discards the programs' output (as "> /dev/null" would).
hyperfine --warmup 2 --runs 10 --export-json "$work/times.json" "${commands[@]}" "$python_csv" \
  >/dev/null
python3 - "$work/times.json" "$size" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
size = int(sys.argv[2])
for r in data["results"]:
    median = r["median"]
    print(f"{median*1000:8.1f} ms median ({r['mean']*1000:.1f} mean)  {size/median/1e6:7.1f} MB/s  {r['command'][:70]}")
PY
for c in "${cli[@]}"; do
  peak=$(/usr/bin/time -f %M "$c" import-ede "$file" "$work" --device 10.0.0.1 --list 2>&1 >/dev/null | tail -1)
  echo "peak memory $(( peak / 1024 )) MiB (file $(( size / 1048576 )) MiB): $c"
done
