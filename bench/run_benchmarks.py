#!/usr/bin/env python3
"""Whole-process benchmark of vr2tarn on the reference worlds.

Generates the worlds of ../shared/bench/gen_worlds.py (mesh_1m, many_nodes, deep,
protos, empty) and mesh_1m_no_normals (gen_mesh_no_normals.py) into a scratch folder, builds the two speed-of-light programs of
../shared/bench/limits/ there, and times, with alternating repetitions in one run:
vr2tarn converting each world, scan_floats tokenising the same file, and (for the
mesh) fmt_floats formatting the 4 M floats its scene file carries. Prints medians of
wall time, of CPU time (user + system) and of peak memory (maximum resident set; the
largest beside it), and the ratios; for the mesh also vr2tarn held to one core (taskset -c 0).

    python3 bench/run_benchmarks.py [--vr2tarn build-release/vr2tarn] [--runs 5]
        [--scratch /tmp/vr2tarn-bench] [--scale 1] [--output /dev/null]
"""
import argparse
import os
import shutil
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
    if not any(f.endswith("_no_normals.wrl") for f in os.listdir(worlds)):
        subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_mesh_no_normals.py"),
                        "--scale", args.scale, "--out", worlds], check=True)
    limits = {name: build_limit(args.scratch, name) for name in ("scan_floats", "fmt_floats")}
    vr2tarn = os.path.abspath(args.vr2tarn)

    one_core = ["taskset", "-c", "0"] if shutil.which("taskset") else None
    names = sorted(f for f in os.listdir(worlds) if f.endswith(".wrl"))
    print(f"load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    print(f"{'world':<18}{'MB':>7}{'vr2tarn s':>11}{'cpu s':>8}{'peak MiB':>10}{'max':>7}{'scan s':>9}{'ratio':>8}"
          f"{'fmt s':>8}{'vs scan+fmt':>13}{'1-core s':>10}{'1-core cpu':>12}")
    for name in names:
        path = os.path.join(worlds, name)
        mesh = name.startswith("mesh_")
        convert, cpu, scan, fmt, peaks, single, single_cpu = [], [], [], [], [], [], []
        command = [vr2tarn, "-i", path, "-o", args.output]
        for _ in range(args.runs):  # alternate the programs so drift hits all alike
            wall, used, peak, _ = measure(command, args.scratch)
            convert.append(wall)
            cpu.append(used)
            peaks.append(peak)
            scan.append(measure([limits["scan_floats"], path], args.scratch)[0])
            if mesh:
                fmt.append(measure([limits["fmt_floats"], "tochars", "4", "/dev/null"], args.scratch)[0])
                if one_core:
                    wall, used, _, _ = measure(one_core + command, args.scratch)
                    single.append(wall)
                    single_cpu.append(used)
        c, s = statistics.median(convert), statistics.median(scan)
        line = (f"{name:<18}{os.path.getsize(path) / 1e6:>7.1f}{c:>11.3f}{statistics.median(cpu):>8.3f}"
                f"{statistics.median(peaks) / 1024:>10.1f}{max(peaks) / 1024:>7.1f}{s:>9.3f}{c / s if s else float('nan'):>8.2f}")
        if mesh:
            f = statistics.median(fmt)
            line += f"{f:>8.3f}{c / (s + f):>13.2f}"
            if single:
                line += f"{statistics.median(single):>10.3f}{statistics.median(single_cpu):>12.3f}"
        print(line, flush=True)
    print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()
