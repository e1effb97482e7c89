#!/usr/bin/env python3
"""Whole conversion of a large face set against the two speed-of-light loops, side by side.

Builds ../shared/bench/limits/scan_floats.cpp and fmt_floats.cpp into a scratch folder (they
are never copied into this repository), then runs, alternating, as whole processes:

  (a) vr2tarn -i WORLD -o /dev/null        the conversion (reading, parsing, writing)
  (b) scan_floats WORLD                    every number of the world through std::from_chars
  (c) fmt_floats tochars 4 /dev/null       the 4 M floats the scene file carries, to_chars fixed 6

and prints for each the medians of wall time and CPU time (user + system) and the peak
resident memory, then the ratio (a) / ((b) + (c)) and (a)'s peak against the world's size.
Standard error of the conversion is discarded.

    python3 bench/convert_compare.py --vr2tarn build/vr2tarn --world /tmp/worlds/mesh_1m.wrl \\
        [--runs 7] [--scratch /tmp/convert-compare]

The world comes from ../shared/bench/gen_worlds.py (--only mesh --out DIR).
"""
import argparse
import os
import statistics

from bench_support import build_limit, measure


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vr2tarn", required=True, help="path of the vr2tarn program (a Release build)")
    parser.add_argument("--world", required=True, help="world file, e.g. mesh_1m.wrl")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--scratch", default="/tmp/convert-compare")
    args = parser.parse_args()

    os.makedirs(args.scratch, exist_ok=True)
    scan = build_limit(args.scratch, "scan_floats")
    fmt = build_limit(args.scratch, "fmt_floats")
    commands = {"(a) conversion": [args.vr2tarn, "-i", args.world, "-o", "/dev/null"],
                "(b) scan_floats": [scan, args.world],
                "(c) fmt_floats tochars 4": [fmt, "tochars", "4", "/dev/null"]}
    results = {name: [] for name in commands}
    for _ in range(args.runs):
        for name, command in commands.items():
            results[name].append(measure(command)[:3])

    size_mib = os.path.getsize(args.world) / 1048576.0
    print("world %s: %.1f MiB, %d runs each (medians)" % (args.world, size_mib, args.runs))
    medians = {}
    for name, rows in results.items():
        wall = statistics.median(r[0] for r in rows)
        cpu = statistics.median(r[1] for r in rows)
        peak = max(r[2] for r in rows) / 1024.0
        medians[name] = (wall, cpu, peak)
        print("  %-26s wall %.3f s  cpu %.3f s  peak %6.1f MiB" % (name, wall, cpu, peak))
    a = medians["(a) conversion"]
    b = medians["(b) scan_floats"]
    c = medians["(c) fmt_floats tochars 4"]
    print("  (a) / ((b) + (c)): wall %.2fx, cpu %.2fx" % (a[0] / (b[0] + c[0]), a[1] / (b[1] + c[1])))
    print("  (a) peak / world size: %.2f" % (a[2] / size_mib))


if __name__ == "__main__":
    main()
