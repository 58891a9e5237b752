#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the program and starts it.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
# The same options as test.sh, so switching between the two rebuilds nothing.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON >/dev/null
cmake --build build --target velmora
exec build/velmora/velmora
