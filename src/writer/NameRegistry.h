// The names the scene file creates, so that no name is created twice in its namespace.
//
// A node in the hierarchy (transform, mesh) needs a name unique among its siblings; a node
// outside it (shader, shading group, file texture, generator) needs a name unique in the whole
// scene, and so does a hierarchy node that a later line names without its path (a mesh in
// `sets` or `connectAttr`, a mesh transform in `-p`). A name already taken gets "_" and the
// smallest number from 1 that makes it free, so worlds without collisions keep their names.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class NameRegistry {
public:
    // Hierarchy nodes are known by a number; the parent of the scene's root transform is kNoParent.
    static constexpr int kNoParent = -1;

    // Names of the nodes every scene has from its start (light linker, default shader and sets).
    NameRegistry();

    // Records a hierarchy node whose name is fixed (the scene's root) and returns its number.
    int addFixed(int parent, const std::string& name);
    // A name for a hierarchy node under `parent`: `wanted` unless a sibling or a node that must
    // stay unique in the scene has it. `id` receives the new node's number.
    std::string claimChild(int parent, const std::string& wanted, int& id);
    // A name that no other node of the scene has, for a node outside the hierarchy.
    std::string claimUnique(const std::string& wanted);
    // The same for a hierarchy node under `parent` that lines refer to by its bare name.
    std::string claimUniqueChild(int parent, const std::string& wanted, int& id);
    // Whether a node of that name exists.
    bool taken(const std::string& name) const { return useCount_.count(name) > 0; }

private:
    std::string siblingKey(int parent, const std::string& name) const;
    std::string freeName(const std::string& wanted, bool unique, int parent) const;
    int record(int parent, const std::string& name, bool unique);

    std::unordered_map<std::string, int> useCount_;  // nodes of each name, of every kind
    std::unordered_set<std::string> unique_;         // names that must name one node only
    std::unordered_set<std::string> siblings_;       // "<parent number>|<name>" of hierarchy nodes
    int nextId_ = 0;
};
