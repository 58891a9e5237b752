#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs what building and running need, builds the program and starts it.
# Warnings do not stop this build (./test.sh keeps them as errors), so a newer compiler's new
# warning never keeps a user from the program.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run
exec build-run/velmora/velmora "$@"
