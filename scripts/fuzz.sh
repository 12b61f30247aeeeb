#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (the conversions, and whole scripts of the headless driver) with
# clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, and runs
# each for a bounded time from its seed corpus. Fails on a crash, a hang, a sanitizer report
# or a broken property.
# Usage: scripts/fuzz.sh [SECONDS]   (default 50, for each target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-50}
build=build-fuzz
sanitizers=(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTARVEL_FUZZ=ON \
  -DTARVEL_WERROR=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="${sanitizers[*]}" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  >/dev/null
cmake --build "$build" --target tarvel-fuzz tarvel-script-fuzz -j"$(nproc)"

# Runs one target. New inputs go to the build's own corpus; the seeds in the repository stay
# as they are. The fuzzer's running commentary goes to a log, shown when it fails.
fuzz() {
  local name=$1 seeds=$2 dict=$3 max_len=$4
  mkdir -p "$build/$name-corpus" "$build/artifacts"
  local log="$build/$name.log"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
    -dict="$dict" "$build/$name-corpus" "$seeds" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "fuzzing $name: FAILED; the input that broke it is in $build/artifacts/, the log in $log"
    exit 1
  fi
  grep -E '^(Done|stat::)' "$log"
  echo "fuzzing $name: ok"
}

fuzz tarvel-fuzz fuzz/corpus fuzz/conversions.dict 512
fuzz tarvel-script-fuzz fuzz/script_corpus fuzz/scripts.dict 4096
