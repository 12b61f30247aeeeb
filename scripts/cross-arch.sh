#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator on Debian's other architectures, from this amd64 machine: for each, builds the
# calculator, the headless driver and their tests without the window (-DTARVEL_WINDOW=OFF) with
# Debian's cross compiler, warnings as errors, and GoogleTest from Debian's source of it
# (/usr/src/googletest); runs under qemu-user the unit tests, the golden scripts and the fuzz
# corpus replays (ctest, each program through CMAKE_CROSSCOMPILING_EMULATOR); then the golden
# scripts and 3000 random scenarios of the headless driver, 100 to a run, whose output must be
# the same bytes as that of the amd64 build (tests/calculator/compare_runs.py). i386 runs on an
# emulated Pentium II, which has no
# SSE, as Debian's i386 baseline allows. One line per architecture with its times; a failed
# architecture's folder and log stay in build-cross/.
#   scripts/cross-arch.sh [ARCH...]   default: arm64 armhf armel ppc64el s390x riscv64 i386
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd -P)
jobs=$(nproc)
out=build-cross

# Debian architecture: GNU triplet, CMake's processor name, qemu-user's emulator and its options.
declare -A triplet=([arm64]=aarch64-linux-gnu [armhf]=arm-linux-gnueabihf [armel]=arm-linux-gnueabi
  [ppc64el]=powerpc64le-linux-gnu [s390x]=s390x-linux-gnu [riscv64]=riscv64-linux-gnu
  [i386]=i686-linux-gnu)
declare -A processor=([arm64]=aarch64 [armhf]=arm [armel]=arm [ppc64el]=ppc64le [s390x]=s390x
  [riscv64]=riscv64 [i386]=i686)
declare -A emulator=([arm64]=qemu-aarch64 [armhf]=qemu-arm [armel]=qemu-arm [ppc64el]=qemu-ppc64le
  [s390x]=qemu-s390x [riscv64]=qemu-riscv64 [i386]="qemu-i386 -cpu pentium2")

arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(arm64 armhf armel ppc64el s390x riscv64 i386)
for arch in "${arches[@]}"; do
  if [ -z "${triplet[$arch]:-}" ]; then
    echo "usage: $0 [ARCH...]; ARCH one of: ${!triplet[*]}" >&2
    exit 2
  fi
  for tool in "${triplet[$arch]}-g++" "${emulator[$arch]%% *}"; do
    command -v "$tool" >/dev/null || { echo "cross-arch: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  done
done

mkdir -p "$out"
start=$SECONDS

# The reference: the amd64 build of the same tree, on the x87.
begin=$SECONDS
log=$out/amd64.log
if ! { cmake -S . -B "$out/amd64" -DTARVEL_WINDOW=OFF -DBUILD_TESTING=OFF -DTARVEL_WERROR=ON &&
  cmake --build "$out/amd64" -j"$jobs" --target tarvel-headless; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "cross-arch: the amd64 reference build failed; its log: $log" >&2
  exit 1
fi
echo "cross-arch: amd64 reference built in $((SECONDS - begin)) s"

failed=0
for arch in "${arches[@]}"; do
  host=${triplet[$arch]}
  dir=$out/$arch
  log=$out/$arch.log
  # qemu-user finds the architecture's C and C++ libraries in the cross compiler's folder.
  read -ra run <<<"${emulator[$arch]}"
  run+=(-L "/usr/$host")
  cross=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="${processor[$arch]}"
    -DCMAKE_C_COMPILER="$host-gcc" -DCMAKE_CXX_COMPILER="$host-g++"
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(IFS=';' && echo "${run[*]}")")
  rm -rf "$dir"
  begin=$SECONDS
  step=build
  if {
    cmake -S /usr/src/googletest -B "$dir/googletest" "${cross[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$top/$dir/googletest/installed" &&
      cmake --build "$dir/googletest" -j"$jobs" && cmake --install "$dir/googletest" &&
      cmake -S . -B "$dir/tarvel" "${cross[@]}" -DTARVEL_WINDOW=OFF -DTARVEL_WERROR=ON \
        -DGTest_DIR="$top/$dir/googletest/installed/lib/cmake/GTest" &&
      cmake --build "$dir/tarvel" -j"$jobs"
  } >"$log" 2>&1 && build_time=$((SECONDS - begin)) && begin=$SECONDS && step=tests &&
    ctest --test-dir "$dir/tarvel" -j"$jobs" --output-on-failure >>"$log" 2>&1 &&
    tests=$(grep -E '^[0-9]+% tests passed' "$log") && test_time=$((SECONDS - begin)) &&
    begin=$SECONDS && step=scenarios &&
    (cd "$dir" && "$top/tests/calculator/compare_runs.py" --jobs "$jobs" --per-run 100 \
      "$top/$out/amd64/tarvel-headless" "${run[*]} $top/$dir/tarvel/tarvel-headless") \
      >>"$log" 2>&1; then
    printf 'cross-arch: %-8s ok in %4d s: build %d s, %s in %d s, %s in %d s\n' "$arch" \
      $((build_time + test_time + SECONDS - begin)) "$build_time" "$tests" "$test_time" \
      "$(sed -n 's/^compared \(.*\): 0 differ$/\1 as on amd64/p' "$log")" $((SECONDS - begin))
    rm -rf "$dir" "$log"
    continue
  fi
  [ "$step" != scenarios ] || tail -n 2 "$log" >&2
  echo "cross-arch: $arch FAILED at $step; see $log" >&2
  failed=1
done
[ "$failed" -ne 0 ] || rm -rf "$out"
echo "cross-arch: ${#arches[@]} architectures in $((SECONDS - start)) s"
exit "$failed"
