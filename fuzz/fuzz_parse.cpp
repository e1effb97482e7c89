// Scanner and parser over an in-memory world (plain or gzip-compressed).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSandbox.h"
#include "vrml/field/VrmlMFNode.h"
#include "vrml/node/Limits.h"
#include "vrml/node/VrmlScope.h"
#include "vrml/reader/ByteInputSource.h"
#include "vrml/reader/GzipInputSource.h"
#include "vrml/reader/Parser.h"
#include "vrml/reader/Scanner.h"
#include "vrml/reader/VrmlScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (FuzzSandbox::install(), true);
    (void)installed;
    LoadBudget::reset();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    VrmlScope scope;
    VrmlScanner scanner;
    scanner.scanSource(openWorldInput(std::make_unique<ByteInputSource>(bytes), "fuzz.wrl"));
    VrmlParser parser(scanner, &scope, nullptr);
    parser.parseWorld();
    parser.takeResult().reset();
    // Without a scene, nodes that hold themselves are freed only once their cycles break.
    VrmlScene::breakPendingCycles();
    return 0;
}
