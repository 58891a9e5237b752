#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 60).
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
SECONDS_EACH="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for f in build-fuzz/fuzz/fuzz_*; do
  [ -f "$f" ] && [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "== $name (${SECONDS_EACH}s)"
  seeds=""
  [ -d "fuzz/seeds/$name" ] && seeds="fuzz/seeds/$name"
  # shellcheck disable=SC2086
  if ! "$f" -max_total_time="$SECONDS_EACH" "$corpus" $seeds >"build-fuzz/$name.log" 2>&1; then
    tail -40 "build-fuzz/$name.log"
    echo "$name found a fault" >&2
    exit 1
  fi
  tail -1 "build-fuzz/$name.log"
done
