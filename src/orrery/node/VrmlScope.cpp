#include "orrery/node/VrmlScope.h"

#include "orrery/node/BuiltInTypes.h"
#include "orrery/node/NewestFirst.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeDecl.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orrery {

namespace {

// The process-wide built-in types, newest first, each holding one counted reference.
std::deque<VrmlNodeDecl*>& builtIns()
{
    static std::deque<VrmlNodeDecl*> list;
    return list;
}

// Built-in types by name (the newest of a name wins, as in the list).
std::unordered_map<std::string, VrmlNodeDecl*>& builtInIndex()
{
    static std::unordered_map<std::string, VrmlNodeDecl*> index;
    return index;
}

bool sameName(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

} // namespace

VrmlScope::VrmlScope(VrmlScope* parent) : parent_(parent)
{
    if (builtIns().empty()) registerBuiltIns();
}

VrmlScope::~VrmlScope()
{
    // Take the lists out first: releasing a node may call back into
    // removeNodeName of this scope while it is being destroyed.
    std::vector<VrmlNode*> names;
    std::vector<VrmlNodeDecl*> types;
    names.swap(names_);
    types.swap(types_);
    nameIndex_.clear();
    for (VrmlNode* node : names) node->leaveScope(this);
    for (VrmlNode* node : newestFirst(names)) node->release();
    for (VrmlNodeDecl* decl : newestFirst(types)) decl->release();
}

void VrmlScope::addBuiltIn(VrmlNodeDecl* decl)
{
    if (!decl) return;
    decl->retain();
    builtIns().push_front(decl);
    builtInIndex()[decl->name()] = decl;
}

void VrmlScope::registerBuiltIns()
{
    static bool registering = false;
    if (registering || !builtIns().empty()) return;
    registering = true;
    registerBuiltInTypes();
    registering = false;
}

std::size_t VrmlScope::builtInCount() { return builtIns().size(); }

void VrmlScope::addNodeDecl(VrmlNodeDecl* decl)
{
    if (!decl) return;
    if (findDecl(decl->name())) {
        systemServices->warning("PROTO %s already defined\n", decl->name());
        return;
    }
    decl->retain();
    types_.push_back(decl);
}

VrmlNodeDecl* VrmlScope::findLocalDecl(const char* name) const
{
    if (!name) return nullptr;
    for (VrmlNodeDecl* decl : newestFirst(types_))
        if (sameName(decl->name(), name)) return decl;
    return nullptr;
}

VrmlNodeDecl* VrmlScope::findDecl(const char* name) const
{
    if (!name) return nullptr;
    for (const VrmlScope* scope = this; scope; scope = scope->parent_)
        if (VrmlNodeDecl* decl = scope->findLocalDecl(name)) return decl;
    auto found = builtInIndex().find(name);
    return found == builtInIndex().end() ? nullptr : found->second;
}

VrmlNodeDecl* VrmlScope::firstLocalDecl() const
{
    if (types_.empty()) return nullptr;
    return types_.back()->retain();
}

void VrmlScope::addNodeName(VrmlNode* node)
{
    if (!node) return;
    node->retain();
    if (!node->markEnteredInScope(this)) renamed_ = true;
    names_.push_back(node);
    nameIndex_[node->name()].push_back(node);
    nameBytes_ += std::strlen(node->name());
}

VrmlNode* VrmlScope::findNode(const char* name) const
{
    if (!name) return nullptr;
    if (renamed_) {
        for (VrmlNode* node : newestFirst(names_))
            if (sameName(node->name(), name)) return node;
        return nullptr;
    }
    auto found = nameIndex_.find(name);
    return found == nameIndex_.end() || found->second.empty() ? nullptr : found->second.back();
}

void VrmlScope::removeNodeName(VrmlNode* node)
{
    if (names_.empty()) return;
    auto found = nameIndex_.find(node->name());
    bool indexed = found != nameIndex_.end()
                && std::find(found->second.begin(), found->second.end(), node) != found->second.end();
    // Nodes of other scopes (PROTO copies, loaded Inline worlds) end up here too:
    // without renames the index tells at once that the node is not entered here.
    if (!indexed && !renamed_) return;
    names_.erase(std::remove(names_.begin(), names_.end(), node), names_.end());
    if (indexed) {
        std::vector<VrmlNode*>& entries = found->second;
        entries.erase(std::remove(entries.begin(), entries.end(), node), entries.end());
        if (entries.empty()) nameIndex_.erase(found);
    }
}

}  // namespace orrery
