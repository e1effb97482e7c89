#include "writer/NameRegistry.h"

namespace {

// Nodes that the preamble creates or that every scene holds (named with a leading ':' there).
constexpr const char* kSceneNodes[] = {"lightLinker1",       "lambert1",           "initialShadingGroup",
                                       "initialParticleSE",  "defaultLightSet",    "defaultLightList1",
                                       "defaultShaderList1", "defaultTextureList1", "defaultRenderUtilityList1",
                                       "renderPartition",    "lightList1"};

}  // namespace

NameRegistry::NameRegistry()
{
    for (const char* name : kSceneNodes) {
        ++useCount_[name];
        unique_.insert(name);
    }
}

std::string NameRegistry::siblingKey(int parent, const std::string& name) const
{
    return std::to_string(parent) + '|' + name;
}

std::string NameRegistry::freeName(const std::string& wanted, bool unique, int parent) const
{
    auto isFree = [&](const std::string& name) {
        if (unique) return useCount_.count(name) == 0;
        return unique_.count(name) == 0 && siblings_.count(siblingKey(parent, name)) == 0;
    };
    if (isFree(wanted)) return wanted;
    for (int k = 1;; ++k) {
        std::string candidate = wanted + '_' + std::to_string(k);
        if (isFree(candidate)) return candidate;
    }
}

int NameRegistry::record(int parent, const std::string& name, bool unique)
{
    ++useCount_[name];
    if (unique) unique_.insert(name);
    siblings_.insert(siblingKey(parent, name));
    return nextId_++;
}

int NameRegistry::addFixed(int parent, const std::string& name) { return record(parent, name, false); }

std::string NameRegistry::claimChild(int parent, const std::string& wanted, int& id)
{
    std::string name = freeName(wanted, false, parent);
    id = record(parent, name, false);
    return name;
}

std::string NameRegistry::claimUnique(const std::string& wanted)
{
    std::string name = freeName(wanted, true, kNoParent);
    ++useCount_[name];
    unique_.insert(name);
    return name;
}

std::string NameRegistry::claimUniqueChild(int parent, const std::string& wanted, int& id)
{
    std::string name = freeName(wanted, true, parent);
    id = record(parent, name, true);
    return name;
}
