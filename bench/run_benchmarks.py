#!/usr/bin/env python3
"""Whole-process benchmark of vr2tarn on the reference worlds.

Generates the worlds of ../shared/bench/gen_worlds.py (mesh_1m, many_nodes, deep,
protos, empty) and mesh_1m_no_normals (gen_mesh_no_normals.py) into a scratch folder, builds the two speed-of-light programs of
../shared/bench/limits/ there, and times, with alternating repetitions in one run:
vr2tarn converting each world, scan_floats tokenising the same file, and (for the
mesh) fmt_floats formatting the 4 M floats its scene file carries. Prints medians of
wall time, of CPU time (user + system) and of peak memory (maximum resident set; the
largest beside it), and the ratios; for the mesh also vr2tarn held to one core (taskset -c 0),
its wall and CPU time against scan + fmt, and the no-normals mesh against mesh_1m.

With --scale4 it then generates the mesh and many_nodes at four times the size into a
temporary folder and times each against its scale-1 world, alternating the two: the time
ratio (linear cost keeps it near 4) and the peak memory per million triangles of the large mesh.

    python3 bench/run_benchmarks.py [--vr2tarn build-release/vr2tarn] [--runs 5]
        [--scratch /tmp/vr2tarn-bench] [--scale 1] [--output /dev/null] [--scale4]
        [--shared ../shared/bench]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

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
    parser.add_argument("--scale4", action="store_true",
                        help="also time the mesh and many_nodes at scale 4 against scale 1")
    parser.add_argument("--shared", default=SHARED_BENCH, help="folder of gen_worlds.py and limits/")
    args = parser.parse_args()
    generator = os.path.join(args.shared, "gen_worlds.py")

    os.makedirs(args.scratch, exist_ok=True)
    worlds = os.path.join(args.scratch, "worlds")
    if not os.path.exists(os.path.join(worlds, "empty.wrl")):
        subprocess.run([sys.executable, generator, "--empty",
                        "--scale", args.scale, "--out", worlds], check=True)
    if not any(f.endswith("_no_normals.wrl") for f in os.listdir(worlds)):
        subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "gen_mesh_no_normals.py"),
                        "--scale", args.scale, "--out", worlds, "--shared", args.shared], check=True)
    limits = {name: build_limit(args.scratch, name, args.shared) for name in ("scan_floats", "fmt_floats")}
    vr2tarn = os.path.abspath(args.vr2tarn)

    one_core = ["taskset", "-c", "0"] if shutil.which("taskset") else None
    names = sorted(f for f in os.listdir(worlds) if f.endswith(".wrl"))
    print(f"load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
    print(f"{'world':<24}{'MB':>7}{'vr2tarn s':>11}{'cpu s':>8}{'peak MiB':>10}{'max':>7}{'scan s':>9}{'ratio':>8}"
          f"{'fmt s':>8}{'vs scan+fmt':>13}{'cpu vs':>8}{'1-core s':>10}{'1-core cpu':>12}")
    mesh_times = {}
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
        line = (f"{name:<24}{os.path.getsize(path) / 1e6:>7.1f}{c:>11.3f}{statistics.median(cpu):>8.3f}"
                f"{statistics.median(peaks) / 1024:>10.1f}{max(peaks) / 1024:>7.1f}{s:>9.3f}{c / s if s else float('nan'):>8.2f}")
        if mesh:
            f = statistics.median(fmt)
            line += f"{f:>8.3f}{c / (s + f):>13.2f}{statistics.median(cpu) / (s + f):>8.2f}"
            mesh_times[name] = c
            if single:
                line += f"{statistics.median(single):>10.3f}{statistics.median(single_cpu):>12.3f}"
        print(line, flush=True)
    plain = [n for n in mesh_times if not n.endswith("_no_normals.wrl")]
    for name in mesh_times:
        if name.endswith("_no_normals.wrl") and plain:
            print(f"{name}: {mesh_times[name] / mesh_times[plain[0]]:.2f} x the time of {plain[0]}"
                  " (medians of separate runs)")
    if args.scale4:
        compare_scale4(args, vr2tarn, worlds, generator)
    print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")


def compare_scale4(args, vr2tarn, worlds, generator):
    """Times the mesh and many_nodes at scale 4 against scale 1, alternating the two worlds."""
    print(f"scale 4 against scale 1 (medians of {args.runs}, alternating):")
    print(f"{'world':<14}{'1x s':>8}{'4x s':>8}{'ratio':>7}{'1x cpu':>8}{'4x cpu':>8}{'ratio':>7}"
          f"{'1x MiB':>9}{'4x MiB':>9}{'MiB per M tri':>15}")
    with tempfile.TemporaryDirectory(prefix="scale4", dir=args.scratch) as large:
        for only, prefix in (("mesh", "mesh_"), ("many", "many_nodes")):
            subprocess.run([sys.executable, generator, "--only", only, "--scale", str(4 * float(args.scale)),
                            "--out", large], check=True, stdout=subprocess.DEVNULL)
            big = os.path.join(large, sorted(os.listdir(large))[0])
            small = [os.path.join(worlds, n) for n in sorted(os.listdir(worlds))
                     if n.startswith(prefix) and not n.endswith("_no_normals.wrl")][0]
            figures = {small: ([], [], []), big: ([], [], [])}
            for _ in range(args.runs):
                for path in (small, big):
                    wall, used, peak, _ = measure([vr2tarn, "-i", path, "-o", args.output], args.scratch)
                    for series, value in zip(figures[path], (wall, used, peak / 1024)):
                        series.append(value)
            (w1, c1, p1), (w4, c4, p4) = ([statistics.median(x) for x in figures[p]] for p in (small, big))
            line = f"{prefix.rstrip('_'):<14}{w1:>8.3f}{w4:>8.3f}{w4 / w1:>7.2f}{c1:>8.3f}{c4:>8.3f}{c4 / c1:>7.2f}{p1:>9.1f}{p4:>9.1f}"
            if only == "mesh":
                line += f"{p4 / (4 * float(args.scale)):>15.1f}"
            print(line, flush=True)
            os.remove(big)


if __name__ == "__main__":
    main()
