#!/usr/bin/env python3
"""Writes the assembly world: one part of five box-shaped Shapes (DEF Bolt Group), each in a
Transform of its own with its own colour, placed COUNT times with USE Bolt in Transforms on a
grid, the way CAD and board exports repeat parts. Then, with --convert BINARY, converts it
with and without --instances and prints sizes, status and time.

    assembly_world.py OUT.wrl [COUNT]                 (COUNT defaults to 60000)
    assembly_world.py OUT.wrl [COUNT] --convert build/vr2tarn
"""
import os
import subprocess
import sys
import time

PARTS = [  # translation, box size, colour
    ((0.0, 0.0, 0.0), (1.0, 0.2, 1.0), (0.8, 0.1, 0.1)),
    ((0.0, 0.6, 0.0), (0.3, 1.0, 0.3), (0.1, 0.8, 0.1)),
    ((0.0, 1.2, 0.0), (0.6, 0.2, 0.6), (0.1, 0.1, 0.8)),
    ((0.4, 0.1, 0.0), (0.1, 0.1, 0.1), (0.8, 0.8, 0.1)),
    ((-0.4, 0.1, 0.0), (0.1, 0.1, 0.1), (0.1, 0.8, 0.8)),
]


def placement(i):
    """Where placement i stands: a grid 250 wide."""
    return (2.0 * (i % 250), 0.0, 2.0 * (i // 250))


def world(count):
    lines = ["#VRML V2.0 utf8", "DEF Bolt Group { children ["]
    for (t, size, colour) in PARTS:
        lines.append("  Transform { translation %g %g %g children Shape {" % t)
        lines.append("    appearance Appearance { material Material { diffuseColor %g %g %g } }" % colour)
        lines.append("    geometry Box { size %g %g %g } } }" % size)
    lines.append("] }")
    for i in range(1, count):
        lines.append("Transform { translation %g %g %g children USE Bolt }" % placement(i))
    return "\n".join(lines) + "\n"


def main():
    args = sys.argv[1:]
    binary = None
    if "--convert" in args:
        at = args.index("--convert")
        binary = args[at + 1]
        del args[at:at + 2]
    path = args[0]
    count = int(args[1]) if len(args) > 1 else 60000
    with open(path, "w") as out:
        out.write(world(count))
    print("%s: %d placements, %d bytes" % (path, count, os.path.getsize(path)))
    if binary is None:
        return
    for extra in ([], ["--instances"]):
        target = path[:-4] + ("_instances" if extra else "_copies") + ".ta"
        start = time.perf_counter()
        run = subprocess.run([binary] + extra + ["-i", path, "-o", target], stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
        print("%-12s status %d, %d bytes, %.2f s%s" % (
            "instances" if extra else "copies", run.returncode, os.path.getsize(target), seconds,
            (": " + run.stderr.decode().strip()[:200]) if run.stderr else ""))


if __name__ == "__main__":
    main()
