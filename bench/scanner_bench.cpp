// Scanner throughput on a world file: tokens and typed values exactly as the parser
// would ask for them, with nothing built beyond the value objects.
//
//   scanner_bench [benchmark flags] WORLD.wrl     Google Benchmark: MB/s and numbers/s
//   scanner_bench --once WORLD.wrl               one scan, counts printed (for whole-process
//                                                timing next to the bare from_chars loop,
//                                                see scanner_compare.py)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "orrery/field/Fields.h"
#include "orrery/node/Doc.h"
#include "orrery/reader/Scanner.h"

using namespace orrery;

namespace {

// Field types of the node types the reference worlds use; enough to drive the
// scanner the way the parser does, at a small cost per identifier.
struct NodeFields {
    // The names view string literals, which last for the whole run, so an entry owns no text.
    std::string_view nodeType;
    std::vector<std::pair<std::string_view, int>> fields;
};

// The table is built on the first call and never changed afterwards, so the pointers findNodeType
// hands out stay valid until the program ends.
const std::vector<NodeFields>& fieldTypes() {
    static const std::vector<NodeFields> table = {
        {"WorldInfo", {{"title", VrmlField::SFSTRING}, {"info", VrmlField::MFSTRING}}},
        {"Group", {{"children", VrmlField::MFNODE}}},
        {"Transform",
         {{"children", VrmlField::MFNODE},
          {"translation", VrmlField::SFVEC3F},
          {"rotation", VrmlField::SFROTATION},
          {"scale", VrmlField::SFVEC3F}}},
        {"Shape", {{"appearance", VrmlField::SFNODE}, {"geometry", VrmlField::SFNODE}}},
        {"Appearance", {{"material", VrmlField::SFNODE}}},
        {"Material",
         {{"diffuseColor", VrmlField::SFCOLOR},
          {"specularColor", VrmlField::SFCOLOR},
          {"emissiveColor", VrmlField::SFCOLOR},
          {"shininess", VrmlField::SFFLOAT},
          {"ambientIntensity", VrmlField::SFFLOAT},
          {"transparency", VrmlField::SFFLOAT}}},
        {"Box", {{"size", VrmlField::SFVEC3F}}},
        {"Sphere", {{"radius", VrmlField::SFFLOAT}}},
        {"Cone", {{"height", VrmlField::SFFLOAT}, {"bottomRadius", VrmlField::SFFLOAT}}},
        {"Cylinder", {{"height", VrmlField::SFFLOAT}, {"radius", VrmlField::SFFLOAT}}},
        {"IndexedFaceSet",
         {{"coord", VrmlField::SFNODE},
          {"coordIndex", VrmlField::MFINT32},
          {"normal", VrmlField::SFNODE},
          {"texCoord", VrmlField::SFNODE},
          {"color", VrmlField::SFNODE},
          {"solid", VrmlField::SFBOOL},
          {"ccw", VrmlField::SFBOOL},
          {"convex", VrmlField::SFBOOL},
          {"colorPerVertex", VrmlField::SFBOOL},
          {"normalPerVertex", VrmlField::SFBOOL},
          {"creaseAngle", VrmlField::SFFLOAT},
          {"colorIndex", VrmlField::MFINT32},
          {"normalIndex", VrmlField::MFINT32},
          {"texCoordIndex", VrmlField::MFINT32}}},
        {"Coordinate", {{"point", VrmlField::MFVEC3F}}},
        {"Normal", {{"vector", VrmlField::MFVEC3F}}},
        {"TextureCoordinate", {{"point", VrmlField::MFVEC2F}}},
        {"Color", {{"color", VrmlField::MFCOLOR}}},
    };
    return table;
}

// Null for a type the table lacks. scanWorld keeps that null on its stack, so an unknown node
// still has an entry for its closing brace to remove.
const NodeFields* findNodeType(std::string_view name) {
    for (const NodeFields& node : fieldTypes())
        if (node.nodeType == name) return &node;
    return nullptr;
}

// A null node is allowed and gives NO_FIELD, as does a field name the node's entry lacks.
int findFieldType(const NodeFields* node, std::string_view name) {
    if (node)
        for (const auto& [fieldName, type] : node->fields)
            if (fieldName == name) return type;
    return VrmlField::NO_FIELD;
}

// ok stays false unless the file was opened and scanned to its end; the other counts mean nothing
// until then. tokens includes the closing TOK_END.
struct ScanCounts {
    long long tokens = 0;
    long long numbers = 0;
    long long bytes = 0;
    bool ok = false;
};

// Asks the value for each numeric type in turn and takes the first that answers. Arrays report
// their own scalar count, while single values add a fixed number: 3 for a vector or colour, 4 for
// a rotation. A value that none of these match, such as a string, adds 0.
long long scalarsIn(const VrmlField& value) {
    if (auto v = value.asMFVec3f()) return static_cast<long long>(v->scalarCount());
    if (auto v = value.asMFVec2f()) return static_cast<long long>(v->scalarCount());
    if (auto v = value.asMFColor()) return static_cast<long long>(v->scalarCount());
    if (auto v = value.asMFInt()) return static_cast<long long>(v->scalarCount());
    if (auto v = value.asMFFloat()) return static_cast<long long>(v->scalarCount());
    if (auto v = value.asMFRotation()) return static_cast<long long>(v->scalarCount());
    if (value.asSFVec3f() || value.asSFColor()) return 3;
    if (value.asSFRotation()) return 4;
    if (value.asSFVec2f()) return 2;
    if (value.asSFFloat() || value.asSFInt() || value.asSFTime()) return 1;
    return 0;
}

ScanCounts scanWorld(const char* path) {
    ScanCounts counts;
    Doc doc(path);
    std::FILE* file = doc.fopen("rb");
    if (!file) return counts;
    std::fseek(file, 0, SEEK_END);
    counts.bytes = std::ftell(file);
    // Measuring the size left the position at the end of the file, so it goes back to the start
    // before the scanner takes the handle.
    std::fseek(file, 0, SEEK_SET);

    VrmlScanner scanner;
    scanner.scanFile(file);
    std::vector<const NodeFields*> nodeTypes;
    // When a '{' arrives this holds the node's type: in "DEF A Group {" it has been DEF, then A,
    // and is Group by the brace.
    std::string lastIdentifier;
    for (;;) {
        VrmlToken token = scanner.next();
        ++counts.tokens;
        if (token.code == TOK_END) break;
        if (token.value) counts.numbers += scalarsIn(*token.value);
        // One entry is pushed for each '{', null included. Skipping unknown types would let their
        // '}' remove the enclosing node's entry, and later fields would be looked up in the wrong
        // type.
        if (token.code == '{') nodeTypes.push_back(findNodeType(lastIdentifier));
        if (token.code == '}' && !nodeTypes.empty()) nodeTypes.pop_back();
        if (token.code != TOK_IDENTIFIER) continue;
        // The token's text is moved out, so only lastIdentifier may be read from here on.
        lastIdentifier = std::move(token.text);
        if (nodeTypes.empty()) continue;
        const int type = findFieldType(nodeTypes.back(), lastIdentifier);
        if (type != VrmlField::NO_FIELD) {
            // Both hints must be given before the next call of next(), which reads the field's
            // value. The flag is set again for each known field, so that it does not outlast
            // coordIndex: with "coordIndex [...] creaseAngle 0.5" it is true for the first and
            // false for the second.
            scanner.setCoordIndex(lastIdentifier == "coordIndex");
            scanner.expectFieldType(type);
        }
    }
    doc.closeFile();
    counts.ok = true;
    return counts;
}

// An iteration opens, scans and closes the file, so the time includes the opening. The totals
// multiply the last iteration's counts by the number of iterations, which holds as long as the
// file does not change during the run.
void BM_ScanWorld(benchmark::State& state, const std::string& path) {
    ScanCounts counts;
    for (auto _ : state) {
        counts = scanWorld(path.c_str());
        if (!counts.ok) {
            state.SkipWithError(("cannot open " + path).c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * counts.bytes);
    // kIsRate makes the library divide the total by the measured time, giving numbers per second;
    // tokens below is a plain count for one scan.
    state.counters["numbers"] = benchmark::Counter(static_cast<double>(counts.numbers) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["tokens"] = static_cast<double>(counts.tokens);
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before the benchmark library starts, so that a whole-process timing covers little
    // besides the scan.
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        const ScanCounts counts = scanWorld(argv[2]);
        if (!counts.ok) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        std::printf("bytes %lld tokens %lld numbers %lld\n", counts.bytes, counts.tokens, counts.numbers);
        return 0;
    }
    // Initialize removes the flags it knows from argv, so the words left after the program name
    // are taken as world paths.
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] WORLD.wrl...\n       %s --once WORLD.wrl\n", argv[0],
                     argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
        // name; "worlds/table.wrl" becomes "ScanWorld/table.wrl".
        benchmark::RegisterBenchmark(("ScanWorld/" + path.substr(path.find_last_of('/') + 1)).c_str(),
                                     BM_ScanWorld, path)
            ->Unit(benchmark::kMillisecond);  // rates by CPU time: the machine may be shared
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
