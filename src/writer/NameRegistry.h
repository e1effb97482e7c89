// The names the scene file creates, so that no name is created twice in its namespace.
//
// A node in the hierarchy (transform, mesh) needs a name unique among its siblings; a node
// outside it (shader, shading group, file texture, generator) needs a name unique in the whole
// scene, and so does a hierarchy node that a later line names without its path (a mesh in
// `sets` or `connectAttr`, a mesh transform in `-p`). A name already taken gets "_" and the
// smallest number from 1 that makes it free, so worlds without collisions keep their names.
//
// Large worlds create a few names per node, nearly all of them new, so a claim costs one
// probe of one flat table when the name is free.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vr2tarn {

class NameRegistry {
public:
    // Hierarchy nodes are known by a number; the parent of the scene's root transform is kNoParent.
    static constexpr int kNoParent = -1;

    // Names of the nodes every scene has from its start (light linker, default shader and sets).
    NameRegistry();

    // Records a hierarchy node whose name is fixed (the scene's root) and returns its number.
    int addFixed(int parent, std::string_view name);
    // A name for a hierarchy node under `parent`: `wanted` unless a sibling or a node that must
    // stay unique in the scene has it. `id` receives the new node's number.
    std::string claimChild(int parent, std::string_view wanted, int& id);
    // A name that no other node of the scene has, for a node outside the hierarchy.
    std::string claimUnique(std::string_view wanted);
    // The same for a hierarchy node under `parent` that lines refer to by its bare name.
    std::string claimUniqueChild(int parent, std::string_view wanted, int& id);
    // An existing hierarchy node named `name` placed again, as an instance, under `parent`:
    // false (nothing recorded) when a child of `parent` has that name already.
    bool addInstance(int parent, std::string_view name);

private:
    // What is known of one name: where its text lies, whether a node must be the only one with
    // it, and under which parents hierarchy nodes have it (the first inline, any further ones in
    // `moreParents_`).
    struct Entry {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;  // in `text_`
        std::uint32_t length = 0;
        int parent = kNoParent;
        bool unique = false;
        bool inHierarchy = false;
        bool severalParents = false;
    };
    enum class Kind { Child, Unique, UniqueChild };

    std::string claim(int parent, std::string_view wanted, Kind kind);
    // The entry of `name`, made (with no node yet) when the name is new; `added` tells which.
    std::uint32_t findOrAdd(std::string_view name, bool& added);
    std::string_view textOf(const Entry& entry) const { return {text_.data() + entry.offset, entry.length}; }
    void grow();
    bool isFree(std::uint32_t index, Kind kind, int parent) const;
    bool hasChildUnder(std::uint32_t index, int parent) const;
    void record(std::uint32_t index, Kind kind, int parent);
    static std::uint64_t parentKey(std::uint32_t index, int parent);

    // Large worlds claim hundreds of thousands of names: the names lie back to back in one
    // buffer and an open-addressing table of entry numbers finds them, so a new name costs no
    // allocation of its own and the whole registry is freed in a few blocks.
    std::string text_;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> slots_;  // hash tag and entry number + 1; 0 for an empty slot
    std::unordered_set<std::uint64_t> moreParents_;  // entry number and parent of further siblings
    // For each name asked for again, the first suffix not yet known to be taken. Names are never
    // given back, so a suffix once taken stays taken and the search resumes there: a name asked
    // for n times costs n steps in all, not n squared.
    std::unordered_map<std::string, int> nextSuffix_;
    int nextId_ = 0;
};

}  // namespace vr2tarn
