// What the writer knows of the nodes it has written, so that a node met again through USE
// can be placed again as an instance of the node written at its first use.
//
// Each written transform (a grouping node's, or a Shape's mesh transform) is a place: its
// full path, its name, and what lies below it that a new place must repeat, the meshes that
// joined a shading group and the places written or instanced under it. Adding an instance
// is one `parent -add` line, and every mesh place the instance makes joins its shading group
// by its own full path, since membership belongs to each place. Those paths are gathered by
// shading group and written several to a `sets` line, which keeps the command's words out of
// every place's cost.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orrery {
class VrmlNode;
}

namespace vr2tarn {
using namespace orrery;

class OutputBuffer;

class InstancePlaces {
public:
    static constexpr int kNone = -1;

    // A new place named `name` under the place `parent`, or, when that is kNone, under the
    // path `parentPath`. A place keeps only its name and its parent, so that deep worlds do
    // not keep a full path for every level.
    int add(int parent, const std::string& parentPath, std::string name);
    // The place written for `node` at its first use (recorded once), or kNone.
    void remember(const VrmlNode* node, int place) { first_.emplace(node, place); }
    int firstPlaceOf(const VrmlNode* node) const;

    // `child` lies directly under `parent` (nothing is recorded when either is kNone); the
    // places a node is written at have their parent recorded by add().
    void addChild(int parent, int child);
    // A mesh named `meshName` directly under the place (the place itself when the name is
    // empty) joined `shadingGroup`.
    void addMember(int place, const std::string& meshName, const std::string& shadingGroup);
    // The place holds something that an instance cannot carry (a camera, a light): a later
    // use writes a copy. Nothing happens for kNone.
    void markNotInstanceable(int place);
    bool instanceable(int place) const { return places_[static_cast<std::size_t>(place)].instanceable; }

    std::string path(int place) const;
    const std::string& name(int place) const { return places_[static_cast<std::size_t>(place)].name; }

    // Adds `place` as an instance under `parentPath` and lets every mesh place it makes join
    // its shading group. `admit` is asked before each member; once it says no, the rest is
    // left out. Members wait for a full `sets` line; writePendingMembers() writes the rest.
    void writeInstance(int place, const std::string& parentPath, OutputBuffer& out,
                       const std::function<bool()>& admit);
    void writePendingMembers(OutputBuffer& out);

    // Members written on one `sets` line at most: lines stay a few kilobytes long.
    static constexpr std::size_t kMembersPerLine = 64;

private:
    struct Part {
        std::string relative;      // "|name" below the place
        std::string shadingGroup;  // a mesh's group; empty for a place
        int place;                 // kNone for a mesh
    };
    struct Place {
        int parent;
        std::string parentPath;  // when `parent` is kNone
        std::string name;
        bool instanceable = true;
        std::vector<Part> parts;
    };
    // The full paths waiting to join a shading group, by group, groups in the order first met.
    struct PendingGroup {
        std::string shadingGroup;
        std::vector<std::string> members;
    };
    void addPendingMember(const std::string& shadingGroup, std::string path, OutputBuffer& out);
    static void writeMembers(PendingGroup& group, OutputBuffer& out);

    std::vector<Place> places_;
    std::unordered_map<const VrmlNode*, int> first_;
    std::vector<PendingGroup> pending_;
    std::unordered_map<std::string, std::size_t> pendingIndex_;
};

}  // namespace vr2tarn
