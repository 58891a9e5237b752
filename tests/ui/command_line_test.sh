#!/bin/sh
# SPDX-License-Identifier: MIT
# The program answers its command line without any display: help, version, Qt's own options let
# through, and a wrong option refused with the usage.
#   command_line_test.sh <velmora executable> <version>
set -u
program="$1"
version="$2"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# arguments | exit code | stdout or stderr | a line that must be there (grep -x pattern)
while IFS='|' read -r arguments code stream line; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" $arguments \
    >"$out" 2>"$err"
  got=$?
  [ "$got" -eq "$code" ] || fail "velmora $arguments exits $got, not $code: $(cat "$err")"
  file="$out"
  [ "$stream" = stderr ] && file="$err"
  grep -qx -- "$line" "$file" || fail "velmora $arguments: no line '$line' in $stream: $(cat "$file")"
  if [ "$code" -eq 0 ] && [ -s "$err" ]; then fail "velmora $arguments writes to stderr: $(cat "$err")"; fi
done <<CASES
--help|0|stdout|Usage: .*velmora \[options\]
-h|0|stdout|  -v, --version  .*
--version|0|stdout|velmora $version
-v|0|stdout|velmora $version
-platform offscreen --version|0|stdout|velmora $version
-style=fusion -reverse -h|0|stdout|  -h, --help .*
--bogus|1|stderr|Unknown option 'bogus'.
--bogus|1|stderr|Usage: .*velmora \[options\]
-x|1|stderr|Unknown option 'x'.
--version=2|1|stderr|Usage: .*velmora \[options\]
CASES

[ "$failures" -eq 0 ] || exit 1
echo "passed"
