#!/bin/sh
# SPDX-License-Identifier: MIT
# The sound tests under ThreadSanitizer: the bell plays on a worker thread beside the windows.
# Builds into build-tsan/ and runs the sound test program on Qt's offscreen platform.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target ui_sound_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
# ThreadSanitizer's memory layout needs the address space without the kernel's widest
# randomisation; setarch -R turns it off for this one program where the kernel allows it.
run=""
if setarch "$(uname -m)" -R true 2>/dev/null; then run="setarch $(uname -m) -R"; fi
QT_QPA_PLATFORM=offscreen $run build-tsan/tests/ui/ui_sound_tests
