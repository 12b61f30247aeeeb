#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C or C++ source of the project is not formatted with clang-format. The sources
# are found without git, so that a release tarball is checked as well as a clone. Left out:
# version control folders, the build folders at the top (build*, which git ignores too) and
# any other build tree (a folder holding a CMakeCache.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
find . -type d \( -name .git -o -path './build*' -o -exec test -e '{}/CMakeCache.txt' \; \) \
  -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
  sort -z | xargs -0 -r clang-format --dry-run --Werror
echo "formatting: ok"
