/// @file
/// A list of node references (MFNode). Every non-null entry holds one counted reference to
/// its node; null entries are allowed. The array grows geometrically and never shrinks; a
/// long list keeps an index of its entries, so that adding one is not a scan of the whole
/// list. Its operations count and print nodes, so they are defined with the node model.
#pragma once
#include <cstddef>
#include <memory>
#include <unordered_set>

#include "orrery/field/VrmlField.h"

namespace orrery {

class VrmlNode;

class VrmlMFNode : public VrmlField {
public:
    VrmlMFNode() = default;
    /// n entries taken from nodes (each retained), or n null entries when nodes is null.
    VrmlMFNode(size_t n, VrmlNode* const* nodes);
    /// Exactly one entry.
    explicit VrmlMFNode(VrmlNode* node);
    VrmlMFNode(const VrmlMFNode& other);
    VrmlMFNode& operator=(const VrmlMFNode& other);
    ~VrmlMFNode() override;

    size_t size() const { return count_; }
    size_t capacity() const { return capacity_; }
    VrmlNode* get(size_t i) const { return nodes_[i]; }
    VrmlNode* operator[](size_t i) const { return nodes_[i]; }

    /// Whether an entry is this very node (pointer equality; null matches a null entry).
    bool contains(const VrmlNode* node) const;
    /// Appends the node unless it is already in the list.
    void add(VrmlNode* node);
    /// Takes out the first entry equal to the node, keeping the others in order.
    void remove(const VrmlNode* node);
    /// Takes out every entry, the last first, releasing each as it goes.
    void removeAllFromBack();

    VrmlMFNode* clone() const override;
    /// One entry: the node as the VRML text writer prints it at indent 0, then a line break.
    /// Otherwise "[", each node so, "]". A null entry prints "NULL".
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlMFNode* asMFNode() const override { return this; }
    VrmlMFNode* asMFNode() override { return this; }

private:
    void releaseAll();
    void growTo(size_t capacity);
    /// The index of entries, built once the list is long enough to need it.
    void indexEntries();

    static constexpr size_t kIndexFrom = 32;
    std::unique_ptr<std::unordered_set<const VrmlNode*>> index_;

    std::unique_ptr<VrmlNode*[]> nodes_;
    size_t capacity_ = 0;
    size_t count_ = 0;
};

}  // namespace orrery
