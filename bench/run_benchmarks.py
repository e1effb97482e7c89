#!/usr/bin/env python3
"""Whole-process benchmark of vr2tarn on the reference worlds.

Generates the worlds of ../shared/bench/gen_worlds.py (mesh_1m, many_nodes, deep,
protos, empty) into a scratch folder, builds the two speed-of-light programs of
../shared/bench/limits/ there, and times, with alternating repetitions in one run:
vr2tarn converting each world, scan_floats tokenising the same file, and (for the
mesh) fmt_floats formatting the 4 M floats its scene file carries. Prints medians,
peak memory (maximum resident set) and the ratios.

    python3 bench/run_benchmarks.py [--vr2tarn build-release/vr2tarn] [--runs 5]
        [--scratch /tmp/vr2tarn-bench] [--scale 1] [--output /dev/null]
"""
import argparse
import os
import statistics
import subprocess
import sys

from bench_support import ROOT, SHARED_BENCH, build_limit, measure


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vr2tarn", default=os.path.join(ROOT, "build-release", "vr2tarn"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--scratch", default="/tmp/vr2tarn-bench")
    parser.add_argument("--scale", default="1")
    # Like fmt_floats, the scene file goes to /dev/null by default, so that the figures
    # measure the conversion and not the shared machine's disk.
    parser.add_argument("--output", default="/dev/null", help="where vr2tarn writes the scene file")
    args = parser.parse_args()

    os.makedirs(args.scratch, exist_ok=True)
    worlds = os.path.join(args.scratch, "worlds")
    if not os.path.exists(os.path.join(worlds, "empty.wrl")):
        subprocess.run([sys.executable, os.path.join(SHARED_BENCH, "gen_worlds.py"), "--empty",
                        "--scale", args.scale, "--out", worlds], check=True)
    limits = {name: build_limit(args.scratch, name) for name in ("scan_floats", "fmt_floats")}
    vr2tarn = os.path.abspath(args.vr2tarn)

    names = sorted(f for f in os.listdir(worlds) if f.endswith(".wrl"))
    print(f"{'world':<18}{'MB':>7}{'vr2tarn s':>11}{'peak MiB':>10}{'scan s':>9}{'ratio':>8}"
          f"{'fmt s':>8}{'vs scan+fmt':>13}")
    for name in names:
        path = os.path.join(worlds, name)
        mesh = name.startswith("mesh_")
        convert, scan, fmt, peaks = [], [], [], []
        for _ in range(args.runs):  # alternate the programs so drift hits all alike
            wall, _, peak, _ = measure([vr2tarn, "-i", path, "-o", args.output], args.scratch)
            convert.append(wall)
            peaks.append(peak)
            scan.append(measure([limits["scan_floats"], path], args.scratch)[0])
            if mesh:
                fmt.append(measure([limits["fmt_floats"], "tochars", "4", "/dev/null"], args.scratch)[0])
        c, s = statistics.median(convert), statistics.median(scan)
        line = (f"{name:<18}{os.path.getsize(path) / 1e6:>7.1f}{c:>11.3f}{max(peaks) / 1024:>10.1f}"
                f"{s:>9.3f}{c / s if s else float('nan'):>8.2f}")
        if mesh:
            f = statistics.median(fmt)
            line += f"{f:>8.3f}{c / (s + f):>13.2f}"
        print(line, flush=True)


if __name__ == "__main__":
    main()
