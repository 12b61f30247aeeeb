#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tarvel from scratch with several compilers, build types and sets of flags, warnings as
# errors, and runs each build's ordinary (non-window) tests. Prints one line a build and fails
# when any build or test failed; a failed build's folder and log stay in build-matrix/.
#
# Usage: scripts/build-matrix.sh [--all | COMPILER:TYPE:FLAGS...]
#   (default)  g++ Release with Debian's flags, and clang Debug: the test command runs these
#   --all      g++ and clang, each build type (Debug, Release, RelWithDebInfo, MinSizeRel),
#              each with no flags of its own and with Debian's flags: 16 builds
#   COMPILER:TYPE:FLAGS  the builds named, such as gcc:MinSizeRel:debian (COMPILER gcc or
#              clang, FLAGS plain or debian)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
root=build-matrix
usage() {
  echo "usage: $0 [--all | COMPILER:TYPE:FLAGS...]" >&2
  exit 2
}
builds=()
if [ $# -eq 0 ]; then
  builds=("gcc Release debian" "clang Debug plain")
elif [ "$1" = --all ]; then
  [ $# -eq 1 ] || usage
  for type in Debug Release RelWithDebInfo MinSizeRel; do
    for compiler in gcc clang; do
      builds+=("$compiler $type plain" "$compiler $type debian")
    done
  done
else
  for build in "$@"; do
    [[ $build =~ ^(gcc|clang):(Debug|Release|RelWithDebInfo|MinSizeRel):(plain|debian)$ ]] ||
      usage
    builds+=("${build//:/ }")
  done
fi

# The flags Debian builds its packages with, every hardening feature on. CMake reads no
# CPPFLAGS, so they go with the compiler flags, as debhelper passes them.
debian_flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }

mkdir -p "$root"
failed=0
for build in "${builds[@]}"; do
  read -r compiler type flags <<<"$build"
  dir=$root/$compiler-$type-$flags
  log=$dir.log
  rm -rf "$dir"
  if [ "$compiler" = gcc ]; then cc=gcc cxx=g++; else cc=clang cxx=clang++; fi
  cflags= cxxflags= ldflags=
  if [ "$flags" = debian ]; then
    cflags="$(debian_flag CFLAGS) $(debian_flag CPPFLAGS)"
    cxxflags="$(debian_flag CXXFLAGS) $(debian_flag CPPFLAGS)"
    ldflags=$(debian_flag LDFLAGS)
  fi
  start=$SECONDS
  step=configure
  if CC=$cc CXX=$cxx CFLAGS=$cflags CXXFLAGS=$cxxflags LDFLAGS=$ldflags \
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DTARVEL_WERROR=ON \
    -DTARVEL_BENCHMARKS=ON >"$log" 2>&1 &&
    step=build && cmake --build "$dir" -j"$jobs" >>"$log" 2>&1 &&
    step=test && ctest --test-dir "$dir" -LE gui -j"$jobs" --output-on-failure >>"$log" 2>&1; then
    summary=$(grep -E '^[0-9]+% tests passed' "$log" || true)
    printf '%-6s %-15s %-7s ok      %4d s  %s\n' "$compiler" "$type" "$flags" \
      $((SECONDS - start)) "$summary"
    rm -rf "$dir" "$log"
  else
    printf '%-6s %-15s %-7s FAILED  %4d s  at %s, see %s\n' "$compiler" "$type" "$flags" \
      $((SECONDS - start)) "$step" "$log"
    failed=1
  fi
done
exit "$failed"
