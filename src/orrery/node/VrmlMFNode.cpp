/*
 * Holds an ordered, growable array of node pointers and owns one reference for each non-null
 * entry, so copies share nodes rather than duplicate them. Constructors and assignment keep
 * repeated entries, while add refuses a node already present. Long lists also carry a hash set
 * that answers contains; it is built by add, dropped whenever the list is emptied or assigned, and
 * must match the array while it exists.
 */
#include "orrery/field/VrmlMFNode.h"

#include <algorithm>
#include <ostream>

#include "orrery/node/VrmlNode.h"

namespace orrery {

namespace {

constexpr size_t kFirstCapacity = 10;

}  // namespace

VrmlMFNode::VrmlMFNode(size_t n, VrmlNode* const* nodes)
    : nodes_(n ? std::make_unique<VrmlNode*[]>(n) : nullptr), capacity_(n), count_(n)
{
    // The list then holds n null entries, since count_ is already n.
    if (!nodes) return;  // make_unique zeroed the entries
    for (size_t i = 0; i < n; ++i) {
        nodes_[i] = nodes[i];
        if (nodes[i]) nodes[i]->retain();
    }
}

VrmlMFNode::VrmlMFNode(VrmlNode* node) : VrmlMFNode(1, &node) {}

VrmlMFNode::VrmlMFNode(const VrmlMFNode& other)
    : VrmlMFNode(other.count_, other.nodes_.get())
{
}

VrmlMFNode& VrmlMFNode::operator=(const VrmlMFNode& other)
{
    if (this == &other) return *this;
    // Retain the new entries before releasing the old ones, so that a node held by both
    // lists survives the exchange.
    for (size_t i = 0; i < other.count_; ++i)
        if (other.nodes_[i]) other.nodes_[i]->retain();
    releaseAll();
    index_.reset();
    if (capacity_ < other.count_) {
        nodes_ = std::make_unique<VrmlNode*[]>(other.count_);
        capacity_ = other.count_;
    }
    std::copy_n(other.nodes_.get(), other.count_, nodes_.get());
    count_ = other.count_;
    return *this;
}

VrmlMFNode::~VrmlMFNode() { releaseAll(); }

void VrmlMFNode::releaseAll()
{
    index_.reset();
    const size_t count = count_;
    // Emptied before the first release, because a release can destroy nodes and run their
    // destructors.
    count_ = 0;
    for (size_t i = 0; i < count; ++i)
        if (nodes_[i]) nodes_[i]->release();
}

bool VrmlMFNode::contains(const VrmlNode* node) const
{
    if (index_) return index_->count(node) > 0;
    return std::find(nodes_.get(), nodes_.get() + count_, node) != nodes_.get() + count_;
}

void VrmlMFNode::indexEntries()
{
    index_ = std::make_unique<std::unordered_set<const VrmlNode*>>(nodes_.get(), nodes_.get() + count_);
}

void VrmlMFNode::growTo(size_t capacity)
{
    auto grown = std::make_unique<VrmlNode*[]>(capacity);
    std::copy_n(nodes_.get(), count_, grown.get());
    nodes_ = std::move(grown);
    capacity_ = capacity;
}

void VrmlMFNode::add(VrmlNode* node)
{
    if (!index_ && count_ >= kIndexFrom) indexEntries();
    if (contains(node)) return;
    // Starting from an empty list, capacity goes 10, 15, 22, 33.
    if (count_ + 1 > capacity_) growTo(capacity_ < kFirstCapacity ? kFirstCapacity : capacity_ + capacity_ / 2);
    nodes_[count_++] = node;
    if (index_) index_->insert(node);
    if (node) node->retain();
}

// Takes out only the first match and closes the gap, so the order of the rest is kept.
void VrmlMFNode::remove(const VrmlNode* node)
{
    VrmlNode** begin = nodes_.get();
    VrmlNode** end = begin + count_;
    VrmlNode** found = std::find(begin, end, node);
    if (found == end) return;
    VrmlNode* removed = *found;
    std::copy(found + 1, end, found);
    --count_;
    // Constructors can store a node twice, so the set forgets it only when no other entry remains.
    if (index_ && std::find(begin, begin + count_, node) == begin + count_) index_->erase(node);
    // Released last, since this may delete the node.
    if (removed) removed->release();
}

void VrmlMFNode::removeAllFromBack()
{
    index_.reset();
    while (count_ > 0) {
        VrmlNode* removed = nodes_[--count_];
        if (removed) removed->release();
    }
}

VrmlMFNode* VrmlMFNode::clone() const { return new VrmlMFNode(*this); }
VrmlFieldType VrmlMFNode::type() const { return MFNODE; }

std::ostream& VrmlMFNode::print(std::ostream& out) const
{
    const bool bracketed = count_ != 1;
    if (bracketed) out.put('[');
    for (size_t i = 0; i < count_; ++i) {
        if (nodes_[i])
            nodes_[i]->print(out, 0);
        else
            out << "NULL";
        // Also ends a "# cycle" comment written in place of a node; without it the closing bracket
        // would become part of that comment.
        out.put('\n');
    }
    if (bracketed) out.put(']');
    return out;
}

}  // namespace orrery
