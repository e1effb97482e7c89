// Name scope of a VRML file or PROTO body: node-type names (PROTO declarations
// made here, then the parent chain, then the built-in types) and DEF names
// (this scope only).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace orrery {

class VrmlNode;
class VrmlNodeDecl;

class VrmlScope {
public:
    // The first scope ever made fills the built-in list.
    explicit VrmlScope(VrmlScope* parent = nullptr);
    VrmlScope(const VrmlScope&) = delete;
    VrmlScope& operator=(const VrmlScope&) = delete;
    // Releases every named node and every declaration held here.
    ~VrmlScope();

    // Retains the declaration and puts it at the front of the built-in list.
    static void addBuiltIn(VrmlNodeDecl* decl);
    // Declares and adds the 54 built-in types (once per process).
    static void registerBuiltIns();
    static std::size_t builtInCount();

    // Enters a PROTO declaration unless its name is already known (then warns).
    void addNodeDecl(VrmlNodeDecl* decl);
    VrmlNodeDecl* findLocalDecl(const char* name) const;
    // This scope, the parents nearest first, then the built-ins; not counted.
    VrmlNodeDecl* findDecl(const char* name) const;
    // The declaration added last, with one counted reference for the caller.
    VrmlNodeDecl* firstLocalDecl() const;

    // Retains the node and puts it at the front of the name list.
    void addNodeName(VrmlNode* node);
    // Newest node of that DEF name in this scope only, or null.
    VrmlNode* findNode(const char* name) const;
    // Drops every entry of the node without releasing it (it is being destroyed).
    void removeNodeName(VrmlNode* node);

    VrmlScope* parent() const { return parent_; }
    // Bytes of the DEF names entered here so far (what a PROTO instance's copies cost in names).
    std::size_t nameBytes() const { return nameBytes_; }

    // Called when a node entered here gets another name: from then on name lookups
    // compare every entry's current name instead of using the index, which knows nodes
    // by the name they had when entered.
    void noteRename() { renamed_ = true; }

private:
    // Oldest first, searched newest first; counted. Vectors: every PROTO instance has a
    // scope, and an empty deque already costs an allocation of over 500 bytes.
    std::vector<VrmlNodeDecl*> types_;
    std::vector<VrmlNode*> names_;
    // Name -> entries of names_ under that name, oldest first (lookups take the back).
    std::unordered_map<std::string, std::vector<VrmlNode*>> nameIndex_;
    VrmlScope* parent_ = nullptr;
    std::size_t nameBytes_ = 0;
    // A node entered here was renamed, or may be without this scope being told (it is
    // entered in another scope too).
    bool renamed_ = false;
};

}  // namespace orrery
