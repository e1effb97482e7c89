/*
 * Keeps the written transforms in one vector whose indices serve as place ids, and repeats a
 * place's parts under a new parent as output lines. add() comes first and yields the id that
 * addChild() and addMember() attach parts to; writeInstance() later walks those parts and queues
 * the mesh paths by shading group. Queued paths reach the output when a group fills or
 * writePendingMembers() runs, so that call must follow the last writeInstance().
 */
#include "writer/InstancePlaces.h"

#include <utility>

#include "writer/OutputBuffer.h"

namespace vr2tarn {
using namespace orrery;

int InstancePlaces::add(int parent, const std::string& parentPath, std::string name)
{
    places_.push_back(Place{parent, parent == kNone ? parentPath : std::string(), std::move(name), true, {}});
    return static_cast<int>(places_.size()) - 1;
}

// Climbs the parents to the topmost place, then joins the names downwards: a parentPath of "|w"
// with place a holding place b gives "|w|a|b". `place` must not be kNone, since chain.back() needs
// an entry.
std::string InstancePlaces::path(int place) const
{
    std::vector<int> chain;
    for (int at = place; at != kNone; at = places_[static_cast<std::size_t>(at)].parent) chain.push_back(at);
    std::string text = places_[static_cast<std::size_t>(chain.back())].parentPath;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        text += '|';
        text += name(*at);
    }
    return text;
}

int InstancePlaces::firstPlaceOf(const VrmlNode* node) const
{
    const auto found = first_.find(node);
    return found == first_.end() ? kNone : found->second;
}

void InstancePlaces::addChild(int parent, int child)
{
    if (parent == kNone || child == kNone) return;
    places_[static_cast<std::size_t>(parent)].parts.push_back(Part{"|" + name(child), std::string(), child});
}

void InstancePlaces::addMember(int place, const std::string& meshName, const std::string& shadingGroup)
{
    if (place == kNone) return;
    // An empty name: the place is the mesh itself.
    places_[static_cast<std::size_t>(place)].parts.push_back(
        Part{meshName.empty() ? std::string() : "|" + meshName, shadingGroup, kNone});
}

void InstancePlaces::markNotInstanceable(int place)
{
    if (place != kNone) places_[static_cast<std::size_t>(place)].instanceable = false;
}

void InstancePlaces::writeInstance(int place, const std::string& parentPath, OutputBuffer& out,
                                   const std::function<bool()>& admit)
{
    out.put("parent -s -nc -r -add \"", path(place), "\" \"", parentPath, "\";\n");
    // The places below are walked with a stack of their new paths: an instance can hold
    // instances of its own to any depth.
    std::vector<std::pair<int, std::string>> pending{{place, parentPath + "|" + name(place)}};
    while (!pending.empty()) {
        // Moved out before the pop destroys the entry and before emplace_back below can reallocate
        // the stack.
        auto [current, at] = std::move(pending.back());
        pending.pop_back();
        const std::vector<Part>& parts = places_[static_cast<std::size_t>(current)].parts;
        // Pushed last to first, so that the lines follow the order the parts were written in.
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            if (part->place != kNone) pending.emplace_back(part->place, at + part->relative);
        }
        for (const Part& part : parts) {
            if (part.place != kNone) continue;
            // Stops the whole walk, but members already queued stay pending and are still written.
            if (!admit()) return;
            addPendingMember(part.shadingGroup, at + part.relative, out);
        }
    }
}

void InstancePlaces::addPendingMember(const std::string& shadingGroup, std::string path, OutputBuffer& out)
{
    // Maps the group to its position in pending_, which stays right when the vector grows, as a
    // pointer would not.
    const auto [entry, first] = pendingIndex_.try_emplace(shadingGroup, pending_.size());
    if (first) pending_.push_back(PendingGroup{shadingGroup, {}});
    PendingGroup& group = pending_[entry->second];
    group.members.push_back(std::move(path));
    if (group.members.size() >= kMembersPerLine) writeMembers(group, out);
}

void InstancePlaces::writeMembers(PendingGroup& group, OutputBuffer& out)
{
    if (group.members.empty()) return;
    out.put("sets -e -forceElement ", group.shadingGroup);
    for (const std::string& member : group.members) out.put(' ', member);
    out.text(";\n");
    // Only the members go: the group keeps its position, which pendingIndex_ still refers to.
    group.members.clear();
}

void InstancePlaces::writePendingMembers(OutputBuffer& out)
{
    for (PendingGroup& group : pending_) writeMembers(group, out);
}

}  // namespace vr2tarn
