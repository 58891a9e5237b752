#!/bin/sh
# SPDX-License-Identifier: MIT
# Formats every tracked C++ file with clang-format 14 and the repository's .clang-format.
#   scripts/format.sh          rewrites the files in place
#   scripts/format.sh check    changes nothing; lists what is not formatted and fails
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh test
# Another version formats some constructs differently; the tree is formatted with 14.
format=clang-format-14
case "${1:-apply}" in
  apply) git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" -i ;;
  check)
    git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run -Werror || {
      echo "Not formatted; scripts/format.sh formats them" >&2
      exit 1
    }
    echo "clang-format: every C++ file is formatted" ;;
  *) echo "usage: $0 [check]" >&2; exit 2 ;;
esac
