#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with warnings as errors and runs every test.
#   ./test.sh [preset]     dev (the default, in build/), asan or tsan: CMakePresets.json
set -eu
cd "$(dirname "$0")"
preset="${1:-dev}"
scripts/setup.sh test
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
