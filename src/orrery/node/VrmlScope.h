// Name scope of a VRML file or PROTO body: node-type names (PROTO declarations
// made here, then the parent chain, then the built-in types) and DEF names
// (this scope only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orrery {

class VrmlNode;
class VrmlNodeDecl;

class VrmlScope {
public:
    explicit VrmlScope(VrmlScope* parent = nullptr);
    VrmlScope(const VrmlScope&) = delete;
    VrmlScope& operator=(const VrmlScope&) = delete;
    // Releases every named node and every declaration held here.
    ~VrmlScope();

    // The 54 built-in types, made on first use (once for the process, safely when several
    // threads ask at once) and read-only afterwards.
    static std::size_t builtInCount();
    static VrmlNodeDecl* findBuiltIn(const char* name);

    // Enters a PROTO declaration unless its name is already known (then warns).
    void addNodeDecl(VrmlNodeDecl* decl);
    VrmlNodeDecl* findLocalDecl(const char* name) const;
    // The built-ins, then this scope and the parents nearest first; not counted. A PROTO
    // may not take a name already known where it is declared, so no scope holds a
    // built-in's name, and what a name found once stands for here never changes: a name
    // found in a parent is remembered in each scope passed on the way, and the next lookup
    // from any of them stops there. A name declared nowhere in the tree of scopes (the
    // usual case when a new PROTO is declared) is answered at once.
    VrmlNodeDecl* findDecl(const char* name) const;
    // The declaration added last, with one counted reference for the caller.
    VrmlNodeDecl* firstLocalDecl() const;
    // Scopes entered by the lookups made from this scope so far (each scope a lookup
    // looks in counts once).
    std::uint64_t lookupSteps() const { return lookupSteps_; }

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
    struct TypeEntry {
        VrmlNodeDecl* decl;
        bool local;  // declared here, not found in a parent
    };

    // Oldest first; counted. Vectors: every PROTO instance has a scope, and an empty deque
    // already costs an allocation of over 500 bytes.
    std::vector<VrmlNodeDecl*> types_;
    // Name -> the declaration it stands for here: this scope's own, and those found in a
    // parent by a lookup made here or below (not counted: the parent holds them).
    mutable std::unordered_map<std::string, TypeEntry> typeIndex_;
    std::vector<VrmlNode*> names_;
    // Name -> entries of names_ under that name, oldest first (lookups take the back).
    std::unordered_map<std::string, std::vector<VrmlNode*>> nameIndex_;
    VrmlScope* parent_ = nullptr;
    std::size_t nameBytes_ = 0;
    // The outermost scope of the tree; only it holds declaredInTree_: every name declared
    // in any scope of the tree (never taken out: a name no longer declared only makes its
    // lookups walk the parents).
    VrmlScope* root_ = nullptr;
    std::unique_ptr<std::unordered_set<std::string>> declaredInTree_;
    mutable std::uint64_t lookupSteps_ = 0;
    // A node entered here was renamed, or may be without this scope being told (it is
    // entered in another scope too).
    bool renamed_ = false;
};

}  // namespace orrery
