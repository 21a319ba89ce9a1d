#!/usr/bin/env bash
# Builds the libFuzzer harnesses (preset "fuzz": clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a bounded time on its seed
# corpus (made from our fixtures and examples) and its saved regression inputs.
#
# Usage: scripts/fuzz.sh [SECONDS] [HARNESS...]
#   SECONDS   time per harness (default 15)
#   HARNESS   e.g. fuzz_ede (default: every fuzz/fuzz_*.cpp)
# Environment:
#   KT_FUZZ_CORPUS=DIR  keep each harness's corpus in DIR/<harness> between runs
#                       (default: a temporary folder, removed at the end)
#   KT_FUZZ_NICE=N      run the harnesses under "nice -n N" (default 0)
#
# A harness that crashes or breaks one of its checks stops the script with status 1;
# the input is kept in build-fuzz/crashes/. Once the fault is fixed, save the input
# in fuzz/regressions/<harness>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
shift || true

bash scripts/install-deps.sh
cmake --preset fuzz >/dev/null

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do
    name=$(basename "$f" .cpp)
    [ "$name" = fuzz_support ] || harnesses+=("$name")
  done
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build --preset fuzz -j "$jobs" --target "${harnesses[@]}" kt30418-cli >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
separator=$'\n----8<----\n'
cli=build-fuzz/src/cli/kt30418-cli

# Configuration folders of our own: the fixtures and the example.
project_dirs() {
  find tests/fixtures examples -name ParGen.xml -printf '%h\n' 2>/dev/null | sort -u
}

# Fills folder $2 with the seeds of harness $1.
make_seeds() {
  local harness=$1 out=$2 n=0 dir
  if [ -d "fuzz/seeds/$harness" ]; then
    cp fuzz/seeds/"$harness"/* "$out"/
  fi
  case $harness in
    fuzz_language)
      find src/core/texts data tests/fixtures/texts -name '*.lng' -exec cp {} "$out"/ \; \
        2>/dev/null || true ;;
    fuzz_ede)
      find examples tests/fixtures -name '*.csv' -exec cp {} "$out"/ \; 2>/dev/null || true
      # Third-party samples beside the repository, when present (read only).
      if [ -d ../shared/fixtures ]; then
        find ../shared/fixtures -type f -size -1M \( -iname '*.csv' -o -iname '*.txt' \) \
          -exec cp {} "$out"/ \; 2>/dev/null || true
      fi ;;
    fuzz_comm_settings)
      find tests/fixtures examples -name ParGen.xml -o -path '*comm_settings/*.xml' |
        while read -r f; do n=$((n + 1)); cp "$f" "$out/seed-$n"; done ;;
    fuzz_access_tables)
      find tests/fixtures examples -name BACnet_Master_Access.xml |
        while read -r f; do n=$((n + 1)); cp "$f" "$out/seed-$n"; done ;;
    fuzz_compile)
      project_dirs | while read -r dir; do
        n=$((n + 1))
        {
          cat "$dir/ParGen.xml"
          printf '%s' "$separator"
          if [ -f "$dir/BACnet_Master_Access.xml" ]; then cat "$dir/BACnet_Master_Access.xml"; fi
        } >"$out/seed-$n"
      done ;;
    fuzz_inspect)
      project_dirs | while read -r dir; do
        n=$((n + 1))
        mkdir -p "$work/project-$n"
        cp "$dir"/*.xml "$work/project-$n"/
        if "$cli" compile "$work/project-$n" >/dev/null 2>&1; then
          {
            cat "$work/project-$n/bin/bank1.bin"
            printf '%s' "$separator"
            cat "$work/project-$n/bin/bank2.bin"
          } >"$out/seed-$n"
        fi
      done ;;
    fuzz_family)
      KT_FUZZ_WRITE_SEEDS="$out" "build-fuzz/fuzz/$harness" >/dev/null 2>&1 || true ;;
  esac
  return 0
}

failed=0
printf '%-20s %8s %12s %10s  %s\n' harness seconds executions corpus result
for harness in "${harnesses[@]}"; do
  seeds="$work/$harness.seeds"
  mkdir -p "$seeds"
  make_seeds "$harness" "$seeds"
  corpus="$work/$harness.corpus"
  [ -n "${KT_FUZZ_CORPUS:-}" ] && corpus="$KT_FUZZ_CORPUS/$harness"
  mkdir -p "$corpus" build-fuzz/crashes
  dirs=("$corpus" "$seeds")
  [ -d "fuzz/regressions/$harness" ] && dirs+=("fuzz/regressions/$harness")
  log="$work/$harness.log"
  status=0
  nice -n "${KT_FUZZ_NICE:-0}" "build-fuzz/fuzz/$harness" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/$harness-" "${dirs[@]}" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  units=$(find "$corpus" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    result=ok
  else
    result="FAILED (status $status)"
    failed=1
  fi
  printf '%-20s %8s %12s %10s  %s\n' "$harness" "$seconds" "${execs:-?}" "$units" "$result"
  if [ "$status" -ne 0 ]; then
    grep -E 'ERROR|property broken|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
  fi
done
exit "$failed"
