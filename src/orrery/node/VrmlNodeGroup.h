/// @file
/// The "Group" node and the base of every class holding a children list (Anchor,
/// Billboard, Collision, Inline, Transform).
#pragma once
#include <memory>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

#include <cstddef>

namespace orrery {

class VrmlNodeGroup : public VrmlNodeOf<VrmlNodeGroup, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Group";

    explicit VrmlNodeGroup(VrmlScene* scene = nullptr);
    ~VrmlNodeGroup() override;

    VrmlNodeGroup* asGroup() override { return this; }
    /// Records the base url the children's urls are relative to, and passes it on.
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void render(Viewer* viewer) override;
    void accumTrans(VrmlNode* transform) override;
    VrmlNode* enclosingTransform() override;

    /// Adds the list's child nodes (refusing other nodes with a message), each
    /// joining the group's scene and transform.
    void addChildren(const VrmlMFNode& children);
    void removeChildren(const VrmlMFNode& children);
    void removeAllChildren();
    std::size_t childCount() const { return children_.size(); }
    /// The child at an index, null when out of range.
    VrmlNode* child(long index) const;

    /// Pointer activation: the first enabled TouchSensor or PlaneSensor among the
    /// children receives the event.
    void activate(double timeStamp, bool isOver, bool isActive, const double point[3]);

    /// The children, in order (the nodes an Inline read from its url, for an Inline).
    const VrmlMFNode& getChildren() const { return children_; }
    const VrmlSFVec3f& getBboxCenter() const { return bboxCenter_; }
    const VrmlSFVec3f& getBboxSize() const { return bboxSize_; }
    /// The base url recorded by addToScene (null text when none).
    const VrmlSFString& getBaseUrl() const;
    Viewer::Object viewerHandle() const { return viewerHandle_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeGroup(const VrmlNodeGroup& other);

    /// addChildren, removeChildren, bboxCenter, bboxSize, children.
    static const VrmlFieldTable& fieldTable();
    /// Draws the children in the two passes (lights and sensors first).
    void renderChildren(Viewer* viewer);
    /// Whether a child is a pointer sensor that takes part in the group's sensitivity (an
    /// enabled TouchSensor or PlaneSensor).
    static bool isEnabledPointerSensor(VrmlNode* child);

    VrmlSFVec3f bboxCenter_;
    VrmlSFVec3f bboxSize_;
    VrmlMFNode children_;
    // The url the group was read relative to, one copy shared by the groups of a file (a large
    // world holds hundreds of thousands of groups, all read from the same few urls); null
    // for none.
    std::shared_ptr<const VrmlSFString> baseUrl_;
    const char* baseUrlText() const { return baseUrl_ ? baseUrl_->get() : nullptr; }
    void setBaseUrl(const char* url);
    VrmlNode* enclosingTransform_ = nullptr;   // not counted
    Viewer::Object viewerHandle_ = 0;
};

}  // namespace orrery
