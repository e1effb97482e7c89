// Test helper: parses a VRML text (no header line needed) into a fresh scope and
// records the parse's result code, top-level nodes and messages.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/reader/Parser.h"
#include "orrery/reader/Scanner.h"
#include "support/SystemCapture.h"

struct ParsedText {
    // Declared first so that it is destroyed last, after the nodes.
    std::unique_ptr<VrmlScope> scope;
    int code = -1;
    std::unique_ptr<VrmlMFNode> nodes;
    std::string errors;
    std::string warnings;

    std::size_t count() const { return nodes ? nodes->size() : 0; }
    VrmlNode* node(std::size_t i) const { return nodes && i < nodes->size() ? nodes->get(i) : nullptr; }
};

inline ParsedText parseVrml(std::string_view text)
{
    ParsedText parsed;
    parsed.scope = std::make_unique<VrmlScope>(nullptr);
    SystemCapture capture(false);
    VrmlScanner scanner;
    scanner.scanText(text);
    VrmlParser parser(scanner, parsed.scope.get(), nullptr);
    parsed.code = parser.parseWorld();
    parsed.nodes = parser.takeResult();
    parsed.errors = capture.errors();
    parsed.warnings = capture.warnings();
    return parsed;
}
