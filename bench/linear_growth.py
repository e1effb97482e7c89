#!/usr/bin/env python3
"""Whether the conversion time grows in proportion to the world: worlds of N and 2N
top-level Transforms, and of N and 2N ROUTEs leaving one node, are generated in a scratch
folder and converted (scene file to /dev/null); the ratio of the two times should stay
near 2 (a whole-list scan per added child or route makes it near 4).

    python3 bench/linear_growth.py [--binary build-release/vr2tarn] [--runs 3]
"""
import argparse
import os
import statistics
import tempfile

from bench_support import ROOT, measure


def transforms_world(path, count):
    with open(path, "w") as out:
        out.write("#VRML V2.0 utf8\n")
        out.write("Transform { }\n" * count)


def routes_world(path, count):
    with open(path, "w") as out:
        out.write("#VRML V2.0 utf8\nDEF S TimeSensor { }\n")
        for i in range(count):
            out.write("DEF T%d TimeSensor { }\n" % i)
        for i in range(count):
            out.write("ROUTE S.isActive TO T%d.set_enabled\n" % i)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(ROOT, "build-release", "vr2tarn"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    cases = [("Transforms", transforms_world, 160_000), ("ROUTEs", routes_world, 40_000)]
    with tempfile.TemporaryDirectory(prefix="vr2tarn-linear") as scratch:
        print("| world | N | time N s | time 2N s | ratio |")
        print("|---|---|---|---|---|")
        for name, generate, count in cases:
            times = []
            for n in (count, 2 * count):
                path = os.path.join(scratch, "%s_%d.wrl" % (name, n))
                generate(path, n)
                runs = [measure([args.binary, "-i", path, "-o", "/dev/null"])[0] for _ in range(args.runs)]
                times.append(statistics.median(runs))
            print("| %s | %d | %.3f | %.3f | %.2f |" % (name, count, times[0], times[1], times[1] / times[0]))


if __name__ == "__main__":
    main()
