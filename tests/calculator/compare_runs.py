#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole runs of two headless drivers compared byte for byte: every golden script, then random
scenarios, each through both, the output, the complaints and the exit status. The drivers are
commands, split as a shell splits them, so that one may run under an emulator:

    compare_runs.py build/tarvel-headless build-soft/tarvel-headless
    compare_runs.py build/tarvel-headless "qemu-aarch64 -L /usr/aarch64-linux-gnu arm64/tarvel-headless"

A scenario starts the program, then edits boxes with texts of every kind (short and long
numbers, ties at three and fifteen digits, values at the edges of the range and beyond, texts
that are no number), finishes their editing, clicks the check box, and dumps every box and
record, whose bits show any difference. The first scenario that differs is written to a file
in the temporary folder, whose name is printed.

With --per-run N, each driver run takes N scenarios one after another, as a person goes on
with the boxes as the scenario before left them: a driver under an emulator then starts once
for N scenarios, which saves most of the time there. A difference is then reported for the N
scenarios together.
"""

import argparse
import concurrent.futures
import glob
import os
import random
import shlex
import subprocess
import sys
import tempfile

INPUTS = ["eNikBaseConz", "eNikBaseConzDest", "eNikBasePG", "eFlvPG", "eFlvConz", "eNullBasePG",
          "eNullBasePGQual", "eNullBaseVGQual", "eNullBaseFlow", "eNullBaseMix", "eMixAmt"]
RESULTS = ["eNikBaseVG", "eNikVol", "eMixNik", "eNullFlow", "eMixPG"]
RECORDS = ["NIKREC", "FLVREC", "NULLREC", "MIXREC"]
FIXED = ["", "abc", "1,5", " 7 ", "1e", "inf", "-0", "0", "100", "-5", "150", "1.125", "999.5",
         "0.0000099999", "2.675", "1.005", "1e4932", "1.18973149535723e4932", "-1e5000",
         "1e-4951", "3.6e-4951", "1e-4940", "18446744073709551615", "18446744073709551616",
         "0.333333333333333", "99.9999999999999999", "1e20", "123456789012345678"]


def digits(rng, n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def number_text(rng):
    kind = rng.randrange(10)
    if kind == 0:
        return rng.choice(FIXED)
    sign = rng.choice(["", "", "", "-", "+"])
    if kind <= 4:  # what a user types
        text = str(rng.randrange(0, 200 if kind < 4 else 100000))
        if rng.random() < 0.6:
            text += "." + digits(rng, rng.randrange(1, 5))
        return sign + text
    if kind == 5:  # long mantissas, beyond 2^64
        whole = digits(rng, rng.randrange(1, 40))
        return sign + whole + "." + digits(rng, rng.randrange(0, 40))
    if kind == 6:  # ties and near ties at 3 and 15 digits
        body = digits(rng, rng.choice([2, 14])) + rng.choice(["5", "49999999", "50000001"])
        return sign + body[0] + "." + body[1:] + "e" + str(rng.randrange(-8, 20))
    exponent = rng.choice([rng.randrange(-30, 31), rng.randrange(4900, 4960),
                           -rng.randrange(4900, 4960), rng.randrange(-320, 320)])
    return sign + digits(rng, rng.randrange(1, 20)) + rng.choice(["", "."]) + \
        rng.choice(["e", "E"]) + str(exponent)


def scenario(rng):
    lines = ["create"]
    for _ in range(rng.randrange(5, 30)):
        action = rng.random()
        if action < 0.75:
            box = rng.choice(INPUTS)
            lines.append(f"set {box} {number_text(rng)}")
            lines.append(f"done {box}")
        elif action < 0.82:
            lines.append("click cbNullCan")
        elif action < 0.86:
            lines.append(f"done {rng.choice(RESULTS)}")
        elif action < 0.9:
            lines.append("show")
        else:
            names = rng.sample(INPUTS + RESULTS + RECORDS, rng.randrange(1, 4))
            lines.append("dump " + " ".join(names))
    lines.append("dump")
    return "\n".join(lines) + "\n"


def run(command, script):
    result = subprocess.run(command, input=script.encode(), capture_output=True, check=False)
    return result.returncode, result.stdout, result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("reference")
    parser.add_argument("candidate")
    parser.add_argument("--scenarios", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=20270102)
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--per-run", type=int, default=1)
    args = parser.parse_args()
    reference, candidate = shlex.split(args.reference), shlex.split(args.candidate)

    golden = sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                           "golden", "*.script")))
    scripts = []
    for path in golden:
        with open(path, encoding="utf-8") as f:
            scripts.append((os.path.basename(path), f.read()))
    rng = random.Random(args.seed)
    random_scripts = [scenario(rng) for _ in range(args.scenarios)]
    for first in range(0, args.scenarios, args.per_run):
        group = random_scripts[first:first + args.per_run]
        name = f"scenario {first}" if len(group) == 1 else \
            f"scenarios {first} to {first + len(group) - 1}"
        scripts.append((name, "".join(group)))

    def compare(item):
        name, script = item
        return name, script, run(reference, script) == run(candidate, script)

    differing = []
    lines = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, script, same in pool.map(compare, scripts):
            lines += script.count("\n")
            if not same:
                differing.append((name, script))
    print(f"compared {len(golden)} golden scripts and {args.scenarios} random scenarios "
          f"({lines} lines): {len(differing)} differ")
    if differing:
        name, script = differing[0]
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", prefix="compare-runs-",
                                         suffix=".script", delete=False) as f:
            f.write(script)
        print(f"first difference: {name}, written to {f.name}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
