#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs the benchmark with repetitions, then prints the median of every case and the
# ratios our goals are stated in. The same again from a build with the extended numbers in
# software (build-soft/ beside the tiers' build-test/, else BUILD_DIR-soft), for the cost of a
# whole chain there.
# Usage: bench/run.sh [REPETITIONS] [BUILD_DIR] [MIN_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

repetitions=${1:-10}
build=${2:-$TARVEL_TEST_BUILD}
min_time=${3:-0.1}

tarvel_build_benchmarks "$build" tarvel-bench >/dev/null
# Its software twin: the tiers' own, or BUILD_DIR-soft beside another folder.
if [ "$build" = "$TARVEL_TEST_BUILD" ]; then
  soft=$TARVEL_SOFT_BUILD soft_options=("${TARVEL_SOFT_OPTIONS[@]}")
else
  soft=$build-soft soft_options=(-DTARVEL_BENCHMARKS=ON -DTARVEL_SOFT_EXTENDED=ON)
fi
tarvel_build "$soft" "${soft_options[@]}" -- tarvel-bench >/dev/null

json=$(mktemp)
soft_json=$(mktemp)
trap 'rm -f "$json" "$soft_json"' EXIT
# Repetitions are interleaved in random order, so that a change in the machine's load falls on
# both sides of a pair alike.
run() {
  "$1/bench/tarvel-bench" --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$2" --benchmark_out_format=json "${@:3}" >/dev/null
}
run "$build" "$json"
run "$soft" "$soft_json" --benchmark_filter='FormCreate|glibc-chain|FloatToStr'

python3 - "$json" "$soft_json" <<'PY'
import json, sys

data = json.load(open(sys.argv[1]))
scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
median = {}
count = {}
def read(benchmarks, prefix=""):
    for b in benchmarks:
        if b.get("aggregate_name") == "median":
            median[prefix + b["run_name"]] = b["cpu_time"] * scale[b["time_unit"]]
        if b.get("aggregate_name") == "mean" and "items_per_second" in b:
            count[prefix + b["run_name"]] = (b["items_per_second"] * b["cpu_time"] *
                                             scale[b["time_unit"]] / 1e9)
read(data["benchmarks"])
# The software build's cases, named soft-CASE.
read(json.load(open(sys.argv[2]))["benchmarks"], "soft-")

ctx = data["context"]
print(f"{ctx['num_cpus']} cpus at {ctx['mhz_per_cpu']} MHz, {len(median)} cases, "
      f"median of {data['benchmarks'][0].get('repetitions', '?')} repetitions")

typical = ["20", "100", "12.5", "0.333333333333333", "1e3", "random"]
missed = []

def per_item(name):
    return median[name] / round(count.get(name, 1.0))

def table(title, ours, glibc, cases, goal=True):
    print(f"\n{title}")
    print(f"  {'case':<22}{ours + ' ns':>16}{glibc + ' ns':>16}{'ratio':>8}")
    for case in cases:
        a, b = f"{ours}/{case}", f"{glibc}/{case}"
        if a not in median or b not in median:
            continue
        ratio = median[a] / median[b]
        verdict = ""
        if goal:
            verdict = "  met" if ratio <= 1 else "  MISSED"
            if ratio > 1:
                missed.append(f"{a} / {b} = {ratio:.2f}")
        print(f"  {case:<22}{per_item(a):>16.1f}{per_item(b):>16.1f}{ratio:>8.2f}{verdict}")

table("Reading typical texts: StrToFloat / strtold, goal <= 1", "StrToFloat", "strtold", typical)
table("Writing at precision 3: FloatToStrF / snprintf %.3Lg, goal <= 1",
      "FloatToStrF3", "snprintf3", typical)
table("Writing at precision 15: FloatToStr / snprintf %.15Lg, goal <= 1",
      "FloatToStr", "snprintf15", typical)
table("Full chain: FormCreate / the same chain on strtold and snprintf, goal <= 1",
      "FormCreate", "glibc-chain", ["designed", "typical"])
table("Full chain in software: FormCreate of the software build / the x87 chain on strtold "
      "and snprintf, goal <= 1", "soft-FormCreate", "glibc-chain", ["designed", "typical"])
table("Full chain in software / on the x87 (for comparison)", "soft-FormCreate", "FormCreate",
      ["designed", "typical"], goal=False)
table("Writing at precision 15 in software / on the x87 (for comparison)", "soft-FloatToStr",
      "FloatToStr", typical + ["1e4932"], goal=False)

# One operation, ns each: the x87, our software, and the compiler's software binary128 that
# glibc's long double is where there is no x87.
print("\nOne operation: x87, software, software binary128; goal software <= binary128")
print(f"  {'operation':<22}{'x87 ns':>16}{'software ns':>16}{'binary128 ns':>16}{'ratio':>8}")
for op in ["add", "sub", "mul", "div", "less"]:
    cells = [per_item(f"{t}/{op}") if f"{t}/{op}" in median else float("nan")
             for t in ["x87", "software", "binary128"]]
    ratio = cells[1] / cells[2]
    verdict = "  met" if ratio <= 1 else "  MISSED"
    if ratio > 1:
        missed.append(f"software/{op} / binary128/{op} = {ratio:.2f}")
    print(f"  {op:<22}{cells[0]:>16.1f}{cells[1]:>16.1f}{cells[2]:>16.1f}{ratio:>8.2f}{verdict}")

extremes = ["255-chars", "1e-4950", "1e4932", "exp-5-digits", "exp-250-digits",
            "exp-minus-5-digits", "exp-minus-250-digits"]
table("Reading extreme texts (for comparison)", "StrToFloat", "strtold", extremes, goal=False)
table("Writing extreme values at precision 3 (for comparison)", "FloatToStrF3", "snprintf3",
      extremes, goal=False)
table("Writing extreme values at precision 15 (for comparison)", "FloatToStr", "snprintf15",
      extremes, goal=False)

# The value of an exponent costs nothing: only its digits are scanned, and a text has at most
# 255 characters, so no extreme text may take longer than the longest mantissa.
print("\nExponent digits: the time is bounded by the longest text, whatever the exponent")
longest = median["StrToFloat/255-chars"]
for sign in ["", "minus-"]:
    short, long_ = median[f"StrToFloat/exp-{sign}5-digits"], median[f"StrToFloat/exp-{sign}250-digits"]
    bounded = long_ <= longest
    print(f"  exponent {'-' if sign else '+'}: 5 digits {short:.1f} ns, 250 digits {long_:.1f} ns, "
          f"ratio {long_ / short:.2f}, {(long_ - short) / 245:.2f} ns per extra digit; "
          f"255-character text {longest:.1f} ns: {'met' if bounded else 'MISSED'}")
    if not bounded:
        missed.append(f"StrToFloat/exp-{sign}250-digits above StrToFloat/255-chars")
for case in ["1e4932", "1e-4950"]:
    t = median[f"StrToFloat/{case}"]
    print(f"  {case}: {t:.1f} ns: {'met' if t <= longest else 'MISSED'}")
    if t > longest:
        missed.append(f"StrToFloat/{case} above StrToFloat/255-chars")

print("\nGoals: " + ("all met" if not missed else "missed: " + "; ".join(missed)))
PY
