// Seed of the node base: only what the field values need (reference counting and
// printing). The node-model work replaces this file with the full node base.
#pragma once
#include <iosfwd>

class VrmlNode {
public:
    virtual ~VrmlNode() = default;
    VrmlNode* retain() { ++refCount_; return this; }
    void release() { if (--refCount_ == 0) delete this; }
    int refCount() const { return refCount_; }
    std::ostream& print(std::ostream& out, int indent) const;

private:
    int refCount_ = 0;
};
