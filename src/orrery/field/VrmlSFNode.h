/// @file
/// A single node reference (SFNode), or none. Holds one counted reference to its node. Its
/// operations count and print nodes, so they are defined with the node model.
#pragma once
#include "orrery/field/VrmlField.h"

namespace orrery {

class VrmlNode;

class VrmlSFNode : public VrmlField {
public:
    explicit VrmlSFNode(VrmlNode* node = nullptr);
    VrmlSFNode(const VrmlSFNode& other);
    VrmlSFNode& operator=(const VrmlSFNode& other);
    ~VrmlSFNode() override;

    VrmlNode* get() const { return node_; }
    /// Releases the old node and retains the new one (either may be null).
    void set(VrmlNode* node);

    VrmlSFNode* clone() const override;
    /// The node as the VRML text writer prints it at indent 0, then a line break;
    /// "NULL" and a line break when there is no node.
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFNode* asSFNode() const override { return this; }
    VrmlSFNode* asSFNode() override { return this; }

private:
    VrmlNode* node_ = nullptr;
};

}  // namespace orrery
