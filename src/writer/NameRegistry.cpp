#include "writer/NameRegistry.h"

#include <algorithm>

namespace {

// Nodes that the preamble creates or that every scene holds (named with a leading ':' there).
constexpr const char* kSceneNodes[] = {"lightLinker1",       "lambert1",           "initialShadingGroup",
                                       "initialParticleSE",  "defaultLightSet",    "defaultLightList1",
                                       "defaultShaderList1", "defaultTextureList1", "defaultRenderUtilityList1",
                                       "renderPartition",    "lightList1"};

}  // namespace

NameRegistry::NameRegistry()
{
    for (const char* name : kSceneNodes) claim(kNoParent, name, Kind::Unique);
}

std::uint64_t NameRegistry::parentKey(const Entry& entry, int parent)
{
    return (std::uint64_t{entry.index} << 32) | static_cast<std::uint32_t>(parent);
}

bool NameRegistry::hasChildUnder(const Entry& entry, int parent) const
{
    if (!entry.inHierarchy) return false;
    if (entry.parent == parent) return true;
    return entry.severalParents && moreParents_.count(parentKey(entry, parent)) > 0;
}

bool NameRegistry::isFree(const Entry& entry, Kind kind, int parent) const
{
    // An entry exists only once a node has its name.
    if (kind != Kind::Child) return false;
    return !entry.unique && !hasChildUnder(entry, parent);
}

void NameRegistry::record(Entry& entry, Kind kind, int parent)
{
    if (kind != Kind::Child) entry.unique = true;
    if (kind == Kind::Unique) return;
    if (!entry.inHierarchy) {
        entry.inHierarchy = true;
        entry.parent = parent;
    } else if (entry.parent != parent) {
        entry.severalParents = true;
        moreParents_.insert(parentKey(entry, parent));
    }
}

std::string NameRegistry::claim(int parent, const std::string& wanted, Kind kind)
{
    auto [found, added] = names_.try_emplace(wanted);
    if (!added && !isFree(found->second, kind, parent)) {
        const std::string hintKey = kind == Kind::Child ? std::to_string(parent) + '|' + wanted : "*|" + wanted;
        int& k = nextSuffix_[hintKey];
        for (k = std::max(k, 1);; ++k) {
            std::string candidate = wanted + '_' + std::to_string(k);
            auto [slot, isNew] = names_.try_emplace(candidate);
            if (isNew || isFree(slot->second, kind, parent)) {
                found = slot;
                added = isNew;
                break;
            }
        }
    }
    if (added) found->second.index = static_cast<std::uint32_t>(names_.size() - 1);
    record(found->second, kind, parent);
    return found->first;
}

int NameRegistry::addFixed(int parent, const std::string& name)
{
    claim(parent, name, Kind::Child);
    return nextId_++;
}

std::string NameRegistry::claimChild(int parent, const std::string& wanted, int& id)
{
    std::string name = claim(parent, wanted, Kind::Child);
    id = nextId_++;
    return name;
}

std::string NameRegistry::claimUnique(const std::string& wanted) { return claim(kNoParent, wanted, Kind::Unique); }

std::string NameRegistry::claimUniqueChild(int parent, const std::string& wanted, int& id)
{
    std::string name = claim(parent, wanted, Kind::UniqueChild);
    id = nextId_++;
    return name;
}
