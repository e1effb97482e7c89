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

// The built-in types by name, each holding one counted reference for the process.
struct BuiltInTable {
    std::vector<VrmlNodeDecl*> list;
    std::unordered_map<std::string, VrmlNodeDecl*> index;
};

// Made by the first caller; a caller on another thread meanwhile waits for it.
const BuiltInTable& builtIns()
{
    static const BuiltInTable table = [] {
        BuiltInTable made;
        made.list = builtInTypes();
        for (VrmlNodeDecl* decl : made.list) {
            decl->retain();
            made.index[decl->name()] = decl;
        }
        return made;
    }();
    return table;
}

bool sameName(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

} // namespace

VrmlScope::VrmlScope(VrmlScope* parent) : parent_(parent), root_(parent ? parent->root_ : this)
{
    if (!parent) declaredInTree_ = std::make_unique<std::unordered_set<std::string>>();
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
    typeIndex_.clear();
    for (VrmlNode* node : names) node->leaveScope(this);
    for (VrmlNode* node : newestFirst(names)) node->release();
    for (VrmlNodeDecl* decl : newestFirst(types)) decl->release();
}

std::size_t VrmlScope::builtInCount() { return builtIns().list.size(); }

VrmlNodeDecl* VrmlScope::findBuiltIn(const char* name)
{
    if (!name) return nullptr;
    const BuiltInTable& table = builtIns();
    auto found = table.index.find(name);
    return found == table.index.end() ? nullptr : found->second;
}

void VrmlScope::addNodeDecl(VrmlNodeDecl* decl)
{
    if (!decl) return;
    if (findDecl(decl->name())) {
        systemServices->warning("PROTO %s already defined\n", decl->name());
        return;
    }
    decl->retain();
    types_.push_back(decl);
    typeIndex_[decl->name()] = {decl, true};
    root_->declaredInTree_->insert(decl->name());
}

VrmlNodeDecl* VrmlScope::findLocalDecl(const char* name) const
{
    if (!name) return nullptr;
    auto found = typeIndex_.find(name);
    return found != typeIndex_.end() && found->second.local ? found->second.decl : nullptr;
}

VrmlNodeDecl* VrmlScope::findDecl(const char* name) const
{
    if (!name) return nullptr;
    if (VrmlNodeDecl* builtIn = findBuiltIn(name)) return builtIn;
    const std::string key(name);
    if (!root_->declaredInTree_->contains(key)) return nullptr;
    VrmlNodeDecl* decl = nullptr;
    const VrmlScope* holder = this;
    for (; holder; holder = holder->parent_) {
        ++lookupSteps_;
        auto found = holder->typeIndex_.find(key);
        if (found != holder->typeIndex_.end()) {
            decl = found->second.decl;
            break;
        }
    }
    if (!decl) return nullptr;
    // Remembered on the way: the same lookup from here or from a scope passed ends at once.
    for (const VrmlScope* scope = this; scope != holder; scope = scope->parent_)
        scope->typeIndex_.emplace(key, TypeEntry{decl, false});
    return decl;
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
