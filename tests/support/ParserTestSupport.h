// Test helper: parses a VRML text (no header line needed) into a fresh scope and
// records the parse's result code, top-level nodes, messages and the nodes found holding
// themselves (their cycles are broken when the parse's record goes).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/nodes/NodeCycles.h"
#include "orrery/reader/Parser.h"
#include "orrery/reader/Scanner.h"
#include "support/SystemCapture.h"

namespace testsupport {
using namespace orrery;

// Nodes that hold themselves, whose cycles are broken when the list goes.
struct CycleAnchors {
    std::vector<VrmlNode*> nodes;
    CycleAnchors() = default;
    CycleAnchors(CycleAnchors&&) = default;
    CycleAnchors& operator=(CycleAnchors&&) = default;
    ~CycleAnchors() { breakNodeCycles(nodes); }
};

struct ParsedText {
    // Declared first so that it is destroyed last, after the nodes.
    std::unique_ptr<VrmlScope> scope;
    int code = -1;
    std::unique_ptr<VrmlMFNode> nodes;
    std::string errors;
    std::string warnings;
    // Last, so that the cycles are broken before the nodes are let go.
    CycleAnchors cycleAnchors;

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
    parsed.cycleAnchors.nodes = parser.takeCycleAnchors();
    parsed.errors = capture.errors();
    parsed.warnings = capture.warnings();
    return parsed;
}

}  // namespace testsupport
