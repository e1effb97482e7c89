#!/usr/bin/env python3
"""Builds seed corpora for the world fuzz targets in a scratch folder.

    python3 fuzz/make_seeds.py OUT

OUT/parse holds the golden-case worlds and the small worlds of ../shared/corpus as
they are; OUT/convert holds the same worlds behind one option byte (each seed gets a
different combination of options).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SOURCES = [os.path.join(ROOT, "tests", "golden"), os.path.join(ROOT, "examples"),
           os.path.join(os.path.dirname(ROOT), "shared", "corpus")]
MAX_SEED_BYTES = 12 * 1024
EXTENSIONS = (".wrl", ".wrz", ".gz", ".vrml")


def worlds():
    for source in SOURCES:
        for folder, _, files in os.walk(source):
            for name in sorted(files):
                path = os.path.join(folder, name)
                if name.lower().endswith(EXTENSIONS) and os.path.getsize(path) <= MAX_SEED_BYTES:
                    yield path


def main():
    out = sys.argv[1]
    for target in ("parse", "convert"):
        os.makedirs(os.path.join(out, target), exist_ok=True)
    for index, path in enumerate(worlds()):
        with open(path, "rb") as f:
            data = f.read()
        with open(os.path.join(out, "parse", "seed%04d" % index), "wb") as f:
            f.write(data)
        with open(os.path.join(out, "convert", "seed%04d" % index), "wb") as f:
            f.write(bytes([(index * 37) & 0xFF]) + data)


if __name__ == "__main__":
    main()
