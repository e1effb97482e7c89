#!/usr/bin/env python3
"""Scanner against the bare std::from_chars loop, side by side in one run.

Builds ../shared/bench/limits/scan_floats.cpp into a scratch folder (it is never
copied into this repository), then runs, alternating, `scan_floats WORLD` and
`scanner_bench --once WORLD` as whole processes and prints for each the medians of
wall time and CPU time (user + system), the peak resident memory, MB/s, numbers/s
and the scanner's ratio to the bare loop.

    python3 bench/scanner_compare.py --scanner build-bench/bench/scanner_bench \\
        --world /tmp/worlds/mesh_1m.wrl [--runs 7] [--scratch /tmp/scanner-compare]

The world comes from ../shared/bench/gen_worlds.py (--only mesh --out DIR).
"""
import argparse
import os
import statistics

from bench_support import build_limit, measure


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scanner", required=True, help="path of the scanner_bench program")
    parser.add_argument("--world", required=True, help="world file, e.g. mesh_1m.wrl")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--scratch", default="/tmp/scanner-compare")
    args = parser.parse_args()

    os.makedirs(args.scratch, exist_ok=True)
    bare = build_limit(args.scratch, "scan_floats")

    commands = {"bare from_chars loop": [bare, args.world],
                "scanner": [args.scanner, "--once", args.world]}
    results = {name: [] for name in commands}
    outputs = {}
    for _ in range(args.runs):
        for name, command in commands.items():
            wall, cpu, peak, out = measure(command, capture=True)
            results[name].append((wall, cpu, peak))
            outputs[name] = out

    size_mb = os.path.getsize(args.world) / 1e6
    numbers = int(outputs["scanner"].split("numbers")[1].split()[0])
    print("world %s: %.1f MB, %d numbers, %d runs each (medians)" % (args.world, size_mb, numbers, args.runs))
    medians = {}
    for name, rows in results.items():
        wall = statistics.median(r[0] for r in rows)
        cpu = statistics.median(r[1] for r in rows)
        peak = max(r[2] for r in rows)
        medians[name] = (wall, cpu)
        print("  %-22s wall %.3f s  cpu %.3f s  peak %6.1f MiB  %6.0f MB/s  %5.1f M numbers/s (by cpu)"
              % (name, wall, cpu, peak / 1024.0, size_mb / cpu, numbers / cpu / 1e6))
    b, s = medians["bare from_chars loop"], medians["scanner"]
    print("  scanner / bare: wall %.2fx, cpu %.2fx" % (s[0] / b[0], s[1] / b[1]))


if __name__ == "__main__":
    main()
