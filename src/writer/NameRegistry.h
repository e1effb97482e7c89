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
#include <cstddef>
#include <cstdint>
#include <memory>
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
    // `moreParents_`). Sixteen bytes: the flags share a word with the length.
    struct Entry {
        const char* text = nullptr;
        std::uint32_t lengthAndFlags = 0;
        int parent = kNoParent;

        static constexpr std::uint32_t kUnique = 1u << 31;
        static constexpr std::uint32_t kInHierarchy = 1u << 30;
        static constexpr std::uint32_t kSeveralParents = 1u << 29;
        static constexpr std::uint32_t kLengthMask = kSeveralParents - 1;

        std::uint32_t length() const { return lengthAndFlags & kLengthMask; }
        bool has(std::uint32_t flag) const { return (lengthAndFlags & flag) != 0; }
        void set(std::uint32_t flag) { lengthAndFlags |= flag; }
    };
    enum class Kind { Child, Unique, UniqueChild };

    std::string claim(int parent, std::string_view wanted, Kind kind);
    // The entry of `name`, made (with no node yet) when the name is new; `added` tells which.
    std::uint32_t findOrAdd(std::string_view name, bool& added);
    Entry& entry(std::uint32_t index) { return entryBlocks_[index >> kEntryBlockBits][index & (kEntryBlock - 1)]; }
    const Entry& entry(std::uint32_t index) const
    {
        return entryBlocks_[index >> kEntryBlockBits][index & (kEntryBlock - 1)];
    }
    static std::string_view textOf(const Entry& entry) { return {entry.text, entry.length()}; }
    const char* storeText(std::string_view name);
    void grow();
    bool isFree(std::uint32_t index, Kind kind, int parent) const;
    bool hasChildUnder(std::uint32_t index, int parent) const;
    void record(std::uint32_t index, Kind kind, int parent);
    static std::uint64_t parentKey(std::uint32_t index, int parent);

    // Large worlds claim hundreds of thousands of names. Names and entries lie back to back in
    // blocks that are never moved (a growing buffer would hold its old and new copy at once,
    // the largest moment of a run of small shapes), and an open-addressing table of tagged
    // entry numbers finds them: a new name costs no allocation of its own.
    static constexpr unsigned kEntryBlockBits = 12;
    static constexpr std::uint32_t kEntryBlock = 1u << kEntryBlockBits;
    static constexpr std::size_t kTextBlock = std::size_t{64} << 10;
    std::vector<std::unique_ptr<Entry[]>> entryBlocks_;
    std::uint32_t entryCount_ = 0;
    std::vector<std::unique_ptr<char[]>> textBlocks_;
    char* textFree_ = nullptr;  // room left in the newest text block
    std::size_t textRoom_ = 0;
    // Slot: the top half of the name's hash, which also gives its home slot, and the entry
    // number + 1 in the low half; 0 for an empty slot. Filled to at most three quarters.
    std::vector<std::uint64_t> slots_;
    std::unordered_set<std::uint64_t> moreParents_;  // entry number and parent of further siblings
    // For each name asked for again, the first suffix not yet known to be taken. Names are never
    // given back, so a suffix once taken stays taken and the search resumes there: a name asked
    // for n times costs n steps in all, not n squared.
    std::unordered_map<std::string, int> nextSuffix_;
    int nextId_ = 0;
};

}  // namespace vr2tarn
