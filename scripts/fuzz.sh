#!/usr/bin/env bash
# Builds the conversions' fuzz target with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs it for a bounded time from the seed
# corpus. Fails on a crash, a hang, a sanitizer report or a broken property.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build-fuzz
sanitizers=(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_TESTS=OFF -DTARVEL_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="${sanitizers[*]}" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  >/dev/null
cmake --build "$build" --target tarvel-fuzz -j"$(nproc)"

# New inputs go to the build's own corpus; the seeds in fuzz/corpus stay as they are. The
# fuzzer's running commentary goes to a log, shown when it fails.
mkdir -p "$build/corpus" "$build/artifacts"
log="$build/fuzz.log"
if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/tarvel-fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
  -max_len=512 -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
  -dict=fuzz/conversions.dict "$build/corpus" fuzz/corpus >"$log" 2>&1; then
  tail -n 80 "$log"
  echo "fuzzing: FAILED; the input that broke it is in $build/artifacts/, the log in $log"
  exit 1
fi
grep -E '^(Done|stat::)' "$log"
echo "fuzzing: ok"
