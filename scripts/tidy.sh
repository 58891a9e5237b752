#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs clang-tidy with the repository's .clang-tidy over the project's own sources (not Qt's
# generated ones), on the compile commands of the dev build; any finding fails.
#   scripts/tidy.sh [build folder]     (default build/, configured and built first)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh test
build="${1:-build}"
if [ "$build" = build ]; then
  cmake --preset dev >/dev/null
  # The build makes the headers that moc and the icon tool generate.
  cmake --build --preset dev
fi
jobs=$(nproc)
dirs='(core|files|assets|ui|tools|tests|bench|fuzz)'
run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="^$root/$dirs/" "^$root/$dirs/" \
  >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
  echo "clang-tidy found faults; the whole report is in $build/clang-tidy.log" >&2
  exit 1
}
echo "clang-tidy: no findings"
