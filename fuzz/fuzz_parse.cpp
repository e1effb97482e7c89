// Scanner and parser over an in-memory world (plain or gzip-compressed).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSandbox.h"
#include "orrery/field/VrmlMFNode.h"
#include "orrery/node/Limits.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/reader/ByteInputSource.h"
#include "orrery/reader/GzipInputSource.h"
#include "orrery/reader/Parser.h"
#include "orrery/reader/Scanner.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (FuzzSandbox::install(), true);
    (void)installed;
    LoadBudget budget;
    LoadBudget::InForce inForce(&budget);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    VrmlScope scope;
    VrmlScanner scanner;
    scanner.scanSource(openWorldInput(std::make_unique<ByteInputSource>(bytes), "fuzz.wrl"));
    VrmlParser parser(scanner, &scope, nullptr);
    parser.parseWorld();
    // Without a scene, the parser breaks the cycles of nodes that hold themselves when it goes.
    parser.takeResult().reset();
    return 0;
}
