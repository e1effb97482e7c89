#!/bin/sh
# Fails when a source file includes a header of a layer above its own. The layers, lowest
# first: orrery/field, orrery/node, orrery/media, orrery/nodes, orrery/events, orrery/reader, orrery/geometry, writer,
# driver.
# A layer may include its own headers and those of the layers below it.
# usage: check_layering.sh [SOURCE_ROOT]   (default: the src folder beside this script)
root=${1:-$(dirname "$0")/../src}
cd "$root" || exit 2
layers="orrery/field orrery/node orrery/media orrery/nodes orrery/events orrery/reader orrery/geometry writer driver"
for layer in $layers; do
    [ -d "$layer" ] || { echo "check_layering: no folder $root/$layer" >&2; exit 2; }
done
# Every quoted include of every file: "file:included".
grep -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' \
    orrery/field/* orrery/node/* orrery/media/* orrery/nodes/* orrery/events/* orrery/reader/* orrery/geometry/* writer/* driver/* |
awk -v layers="$layers" '
    BEGIN { n = split(layers, order, " "); for (i = 1; i <= n; ++i) rank[order[i]] = i }
    function layerOf(path,    folder) {
        folder = path; sub(/\/[^\/]*$/, "", folder)
        return folder in rank ? folder : ""
    }
    {
        file = $0; sub(/:.*/, "", file)
        included = $0; sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
        own = layerOf(file); theirs = layerOf(included)
        if (theirs != "" && rank[theirs] > rank[own]) {
            print file ": includes " included ", from a layer above (" theirs " over " own ")"
            bad = 1
        }
    }
    END { exit bad }'
