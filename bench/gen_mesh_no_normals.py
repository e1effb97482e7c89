#!/usr/bin/env python3
"""Writes mesh_<size>_no_normals.wrl: the mesh world of ../shared/bench/gen_worlds.py
(a height field of about 1,000,000 triangles at --scale 1, creaseAngle 0.6) without its
Normal node, so that the converter finds the hard edges by the crease angle from the
faces themselves. Deterministic like the generator it builds on.

    python3 bench/gen_mesh_no_normals.py [--scale 1] [--out bench/worlds]
"""
import argparse
import importlib.machinery
import os
import sys
import tempfile

from bench_support import SHARED_BENCH


def load_generator(shared):
    loader = importlib.machinery.SourceFileLoader("gen_worlds", os.path.join(shared, "gen_worlds.py"))
    return loader.load_module()


def write_without_normals(source, target):
    """Copies the world, leaving out the block from "normal Normal {" to its closing brace."""
    with open(source) as lines, open(target, "w", newline="\n") as out:
        depth = 0
        for line in lines:
            if depth == 0 and line.strip() == "normal Normal {":
                depth = 1
                continue
            if depth > 0:
                depth += line.count("{") - line.count("}")
                continue
            out.write(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "worlds"))
    parser.add_argument("--shared", default=SHARED_BENCH, help="folder of gen_worlds.py")
    args = parser.parse_args()
    generator = load_generator(args.shared)
    triangles = int(round(1000000 * args.scale))
    os.makedirs(args.out, exist_ok=True)
    target = os.path.join(args.out, "mesh_%s_no_normals.wrl" % generator.tag(triangles))
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "mesh.wrl")
        generator.gen_mesh(source, triangles)
        write_without_normals(source, target)
    print("%-28s %10d bytes" % (os.path.basename(target), os.path.getsize(target)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
