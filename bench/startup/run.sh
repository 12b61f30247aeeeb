#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and recalculation of the real window, side by side with the yardstick window in C
# (bench/startup/minimal_window.c), timed from outside by bench/startup/watch.c on a private
# Xvfb. The two programs alternate in every round; the figures are medians of per-round ratios.
#
# Usage: bench/startup/run.sh [ROUNDS] [BUILD_DIR]
#   ROUNDS            rounds of each kind (default 21)
#   CALLGRIND_ROUNDS  rounds under callgrind (default ROUNDS; counts barely vary, so fewer do)
#   ENTERS            recalculations measured in each launch (default 5; their median counts)
#   THEME, DPI        a GTK 2 theme and a resolution for both programs, announced by xsettingsd
#                     as a desktop's settings daemon does (default: GTK's own theme, 96 dpi)
#
# The yardstick answers Enter by setting all 20 result boxes; tarvel runs the box's chain, which
# changes fewer texts (9 for the null base's PG share; 7, one a label's caption, for the nicotine
# target), so its side repaints less.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/lib.sh

rounds=${1:-21}
build=${2:-$TARVEL_TEST_BUILD}
callgrind_rounds=${CALLGRIND_ROUNDS:-$rounds}
enters=${ENTERS:-5}
theme=${THEME:-}
dpi=${DPI:-}

tarvel_build_benchmarks "$build" tarvel tarvel-minimal-window tarvel-watch >/dev/null

real=$(realpath "$build/tarvel")
minimal=$(realpath "$build/bench/startup/tarvel-minimal-window")
watch=$(realpath "$build/bench/startup/tarvel-watch")

work=$(mktemp -d)
cleanup() {
  tarvel_desktop_stop
  rm -rf "$work"
}
trap cleanup EXIT
look=()
[ -z "$theme" ] || look+=(--theme "$theme")
[ -z "$dpi" ] || look+=(--dpi "$dpi")
tarvel_desktop_start "$work" --no-window-manager "${look[@]}"

# Both programs start as a user starts them, in the same pinned environment: no arguments, a
# home of their own (its font cache warmed by the first, uncounted launch), no window manager.
mkdir -p "$work/home"
run() { env -i DISPLAY="$DISPLAY" HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
run "$watch" -- "$real" >/dev/null
run "$watch" -- "$minimal" >/dev/null

results="$work/results"
: >"$results"
# Alternate which program goes first, so that drift in the machine's load falls on both alike.
order() { if (($1 % 2 == 0)); then echo "real minimal"; else echo "minimal real"; fi; }
program() { if [ "$1" = real ]; then echo "$real"; else echo "$minimal"; fi; }

echo "start-up: $rounds rounds on $DISPLAY (theme ${theme:-none}, ${dpi:-96} dpi)" >&2
for ((i = 0; i < rounds; i++)); do
  for who in $(order "$i"); do
    line=$(run "$watch" -m "$work/maps.$who" -- "$(program "$who")")
    echo "$who $i $line" >>"$results"
  done
done

# Two boxes: the null base's PG share (its chain writes 13 texts) and the nicotine target (its
# chain writes 11, the caption of the flavour limit among them).
for box in null nik; do
  echo "recalculation in the $box box: $rounds rounds of $enters" >&2
  for ((i = 0; i < rounds; i++)); do
    for who in $(order "$i"); do
      run "$watch" -q 200 -b "$box" -r "$enters" -- "$(program "$who")" | grep '^recalc' |
        sed "s/^recalc/$who $i recalc-$box/" >>"$results"
    done
  done
done

echo "instructions: $callgrind_rounds rounds under callgrind" >&2
for ((i = 0; i < callgrind_rounds; i++)); do
  for who in $(order "$i"); do
    # Callgrind counts from exec until the watcher sees the window drawn and still; SIGTERM
    # then makes it write its totals.
    run "$watch" -q 3000 -s TERM -- valgrind --tool=callgrind \
      --callgrind-out-file="$work/callgrind.$who" "$(program "$who")" >/dev/null 2>&1
    echo "$who $i instructions=$(awk '/^summary:/ {print $2}' "$work/callgrind.$who")" \
      >>"$results"
  done
done

# Objects mapped but not in the program's link closure were loaded at run time (dlopen).
for who in real minimal; do
  ldd "$(program "$who")" | awk '/=>/ {print $3} /^\t\// {print $1}' |
    xargs -r realpath >"$work/ldd.$who"
done

python3 - "$work" <<'PY'
import os, re, statistics, sys

work = sys.argv[1]
rows = {}
for line in open(os.path.join(work, "results")):
    who, rnd, *rest = line.split()
    kind = rest[0] if "=" not in rest[0] else "instructions"
    values = {k: float(v) for k, v in (p.split("=") for p in rest if "=" in p)}
    rows.setdefault((kind, int(rnd)), {}).setdefault(who, []).append(values)

def ratios(kind, key, per_launch=lambda xs: xs[0]):
    out = []
    for (k, _), sides in sorted(rows.items()):
        if k != kind or "real" not in sides or "minimal" not in sides:
            continue
        a = per_launch([v[key] for v in sides["real"]])
        b = per_launch([v[key] for v in sides["minimal"]])
        if b > 0:
            out.append((a, b, a / b))
    return out

missed = []

def report(title, kind, key, goal, unit, per_launch=lambda xs: xs[0]):
    rs = ratios(kind, key, per_launch)
    if not rs:
        print(f"  {title:<40} no data")
        return
    a = statistics.median(r[0] for r in rs)
    b = statistics.median(r[1] for r in rs)
    r = statistics.median(r[2] for r in rs)
    verdict = "met" if r <= goal else "MISSED"
    if r > goal:
        missed.append(title)
    print(f"  {title:<40}{a:>14,.1f}{b:>14,.1f}{r:>8.3f}  goal <= {goal}: {verdict}  "
          f"({len(rs)} rounds, {unit})")

print(f"\n  {'median':<40}{'tarvel':>14}{'minimal':>14}{'ratio':>8}")
report("instructions, exec to drawn and idle", "instructions", "instructions", 1.05, "Ir")
report("wall time, exec to mapped", "startup", "map_ms", 1.07, "ms")
report("wall time, exec to drawn", "startup", "wall_ms", 1.07, "ms")
report("CPU time, exec to drawn and idle", "startup", "cpu_ms", 1.07, "ms")
report("peak resident memory", "startup", "maxrss_kb", 1.06, "kB")
for box in ("null", "nik"):
    report(f"recalculation ({box}), Enter to drawn", f"recalc-{box}", "wall_ms", 1.5, "ms",
           statistics.median)
    report(f"recalculation ({box}), CPU", f"recalc-{box}", "cpu_ms", 1.5, "ms", statistics.median)

def objects(who):
    return [l.strip() for l in open(os.path.join(work, f"maps.{who}"))]

real, minimal = objects("real"), objects("minimal")
extra = len(real) - len(minimal)
verdict = "met" if extra <= 2 else "MISSED"
if extra > 2:
    missed.append("shared objects")
print(f"\n  shared objects mapped: tarvel {len(real)}, minimal {len(minimal)}, "
      f"difference {extra}, goal <= 2: {verdict}")
base = lambda p: os.path.basename(p)
only = sorted(set(map(base, real)) - set(map(base, minimal)))
print(f"  only in tarvel: {', '.join(only) or 'none'}")
for who, mapped in (("tarvel", real), ("minimal", minimal)):
    linked = {os.path.realpath(l.strip()) for l in open(os.path.join(work, "ldd." + (
        "real" if who == "tarvel" else "minimal")))}
    loaded = sorted(p for p in mapped if os.path.realpath(p) not in linked)
    print(f"  loaded at run time by {who}: {', '.join(map(base, loaded)) or 'none'}")

print("\nGoals: " + ("all met" if not missed else "missed: " + "; ".join(missed)))
PY
