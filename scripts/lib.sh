# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the tiers and the tools share, sourced from the top of the source tree: a build folder
# for each set of options, and a desktop to show the window on.

# One build folder for each set of options, so that no script builds with options another one
# left in a shared CMake cache:
#   build/       the program as a user builds it, warnings never errors (scripts/run.sh,
#                scripts/screenshot.sh)
#   build-test/  the fast and window tiers and the benchmarks: warnings as errors, with the
#                benchmarks
#   build-soft/  the same with the extended numbers in software (the fast tier, bench/run.sh)
#   build-asan/  the release tier's build with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-fuzz/ and build-matrix/ belong to scripts/fuzz.sh and scripts/build-matrix.sh.
TARVEL_USER_BUILD=build
TARVEL_USER_OPTIONS=(-DTARVEL_WERROR=OFF)
TARVEL_TEST_BUILD=build-test
TARVEL_TEST_OPTIONS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEL_WERROR=ON -DTARVEL_BENCHMARKS=ON)
TARVEL_SOFT_BUILD=build-soft
TARVEL_SOFT_OPTIONS=("${TARVEL_TEST_OPTIONS[@]}" -DTARVEL_SOFT_EXTENDED=ON)
TARVEL_ASAN_BUILD=build-asan
TARVEL_ASAN_OPTIONS=(-DCMAKE_BUILD_TYPE=Debug -DTARVEL_WERROR=ON -DTARVEL_SANITIZE=ON)

# tarvel_build DIR [CMAKE_OPTION...] [-- TARGET...]
# Configures DIR with the options and builds it, or only the targets named.
tarvel_build() {
  local dir=$1 options=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -eq 0 ] || shift
  cmake -S . -B "$dir" "${options[@]}"
  cmake --build "$dir" -j"$(nproc)" ${1:+--target "$@"}
}

# tarvel_build_for_tests: the build of the fast and window tiers, in build-test/.
tarvel_build_for_tests() {
  tarvel_build "$TARVEL_TEST_BUILD" "${TARVEL_TEST_OPTIONS[@]}"
}

# tarvel_build_benchmarks DIR TARGET...: the benchmarks' targets, in the tiers' build folder
# with its options or in another one with the benchmarks added (a new folder is
# RelWithDebInfo, an existing one keeps its type).
tarvel_build_benchmarks() {
  local dir=$1
  shift
  if [ "$dir" = "$TARVEL_TEST_BUILD" ]; then
    tarvel_build "$dir" "${TARVEL_TEST_OPTIONS[@]}" -- "$@"
  else
    tarvel_build "$dir" -DTARVEL_BENCHMARKS=ON -- "$@"
  fi
}

TARVEL_DESKTOP_PIDS=()

# tarvel_desktop_start WORK [--theme NAME] [--dpi N] [--font 'FACE SIZE'] [--no-window-manager]
# Starts a desktop to show the window on, and waits until each part of it is there: Xvfb on a
# display no other server uses (1920 x 1080; the screen's resolution follows --dpi), exported
# as DISPLAY; for a theme, resolution or font, xsettingsd announcing them (Net/ThemeName,
# Xft/DPI, Gtk/FontName) as a desktop's settings daemon does; then openbox, unless told not
# to. WORK is a folder for their settings and logs. tarvel_desktop_stop ends them.
tarvel_desktop_start() {
  local work=$1 settings=() resolution=() window_manager=openbox
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      --theme) settings+=("Net/ThemeName \"$2\"") && shift 2 ;;
      --dpi) settings+=("Xft/DPI $(($2 * 1024))") && resolution=(-dpi "$2") && shift 2 ;;
      --font) settings+=("Gtk/FontName \"$2\"") && shift 2 ;;
      --no-window-manager) window_manager= && shift ;;
      *) echo "tarvel_desktop_start: unknown option $1" >&2 && return 2 ;;
    esac
  done

  # Xvfb writes the display number it took to descriptor 3 once it accepts clients.
  # -noreset: the server keeps its state between clients, as a desktop's server does.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 "${resolution[@]}" -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/xvfb.log" &
  TARVEL_DESKTOP_PIDS+=($!)
  if ! timeout 10 bash -c 'until [ -s "$1" ]; do sleep 0.05; done' _ "$work/display"; then
    cat "$work/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=:$(head -n 1 "$work/display")
  export DISPLAY

  if [ ${#settings[@]} -gt 0 ]; then
    printf '%s\n' "${settings[@]}" >"$work/xsettingsd.conf"
    xsettingsd --config "$work/xsettingsd.conf" 2>"$work/xsettingsd.log" &
    TARVEL_DESKTOP_PIDS+=($!)
    # Programs started from now on must find the settings from their start.
    if ! timeout 10 bash -c 'until grep -q "Took ownership" "$1"; do sleep 0.05; done' _ \
      "$work/xsettingsd.log"; then
      cat "$work/xsettingsd.log" >&2
      echo "xsettingsd did not announce the settings" >&2
      return 1
    fi
  fi

  if [ -n "$window_manager" ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    TARVEL_DESKTOP_PIDS+=($!)
    if ! timeout 10 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
      grep -q "window id"; do sleep 0.1; done'; then
      cat "$work/openbox.log" >&2
      echo "openbox did not manage the screen" >&2
      return 1
    fi
  fi
}

# tarvel_desktop_stop: ends what tarvel_desktop_start started, and any process added to
# TARVEL_DESKTOP_PIDS after it, the last started first.
tarvel_desktop_stop() {
  local i
  for ((i = ${#TARVEL_DESKTOP_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${TARVEL_DESKTOP_PIDS[i]}" 2>/dev/null || true
    timeout 5 tail --pid="${TARVEL_DESKTOP_PIDS[i]}" -f /dev/null ||
      kill -KILL "${TARVEL_DESKTOP_PIDS[i]}" 2>/dev/null || true
  done
  TARVEL_DESKTOP_PIDS=()
}
