#!/usr/bin/env bash
# Installs the build into a fresh folder and checks the installed layout: every
# program where it belongs and answering --version, the data the desktop program
# finds relative to its folder, the menu entry, icons, manual page and completion.
# Usage: check_install.sh BUILD_DIR VERSION WITH_UI(0|1)
set -euo pipefail
build=$1 version=$2 with_ui=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
expect_file() {
  if [ ! -f "$prefix/$1" ]; then
    echo "missing: $1"
    fail=1
  fi
}
expect_file bin/kt30418-cli
expect_file libexec/kt30418/TCP_30418_Update
expect_file share/kt30418/language/English.lng
expect_file share/man/man1/kt30418-cli.1
expect_file share/bash-completion/completions/kt30418-cli
expect_file share/applications/kt30418.desktop
expect_file share/icons/hicolor/scalable/apps/kt30418.svg
# Every language file and flag of the data folder is shipped.
for f in "$(dirname "$0")"/../../data/language/*.lng "$(dirname "$0")"/../../data/language/*.bmp; do
  [ -e "$f" ] && expect_file "share/kt30418/language/$(basename "$f")"
done
if [ "$with_ui" = 1 ]; then
  expect_file bin/kt30418
  for size in 16 24 32 48 64 128 256; do
    expect_file "share/icons/hicolor/${size}x${size}/apps/kt30418.png"
    if command -v file >/dev/null && ! file "$prefix/share/icons/hicolor/${size}x${size}/apps/kt30418.png" | grep -q "$size x $size"; then
      echo "wrong size: ${size}x${size} icon"
      fail=1
    fi
  done
  expect_file libexec/kt30418/kt30418-report-pdf
  # The installed tool finds the installed PDF renderer on its own.
  if ! env -u KT30418_REPORT_PDF "$prefix/bin/kt30418-cli" report \
       "$(dirname "$0")/../../examples/Example_Riverside_Office" --out "$prefix/report.pdf" >/dev/null ||
     [ "$(head -c 5 "$prefix/report.pdf")" != "%PDF-" ]; then
    echo "the installed kt30418-cli does not write a PDF report"
    fail=1
  fi
  out=$("$prefix/bin/kt30418" --version)
  [ "$out" = "kt30418 $version" ] || { echo "kt30418 --version: $out"; fail=1; }
fi
out=$("$prefix/bin/kt30418-cli" --version)
[ "$out" = "kt30418-cli $version" ] || { echo "kt30418-cli --version: $out"; fail=1; }
out=$("$prefix/libexec/kt30418/TCP_30418_Update" --version)
[ "$out" = "TCP_30418_Update $version" ] || { echo "TCP_30418_Update --version: $out"; fail=1; }

# The installed template loads as the built-in table.
if ! diff <("$prefix/bin/kt30418-cli" texts) \
          <("$prefix/bin/kt30418-cli" texts --lang "$prefix/share/kt30418/language/English.lng") >/dev/null; then
  echo "the installed English.lng does not give the built-in texts"
  fail=1
fi
exit $fail
