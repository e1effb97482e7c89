// The "Group" node and the base of every class holding a children list (Anchor,
// Billboard, Collision, Inline, Transform).
#pragma once

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlNodeChild.h"

#include <cstddef>

class VrmlFieldTable;

class VrmlNodeGroup : public VrmlNodeChild {
public:
    // Without a declaration: the Group declaration (made on first call). With one:
    // adds addChildren, removeChildren, children, bboxCenter, bboxSize to it.
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeGroup(VrmlScene* scene = nullptr);
    ~VrmlNodeGroup() override;

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    void cloneChildren(VrmlScope* scope) override;
    void cloneRoutes(VrmlScope* scope) override;
    VrmlNodeGroup* asGroup() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    bool isChanged() override;
    void clearCloneMarks() override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    void setField(const char* fieldName, const VrmlField& value) override;
    void render(Viewer* viewer) override;
    void accumTrans(VrmlNode* transform) override;
    VrmlNode* enclosingTransform() override;

    // Adds the list's child nodes (refusing other nodes with a message), each
    // joining the group's scene and transform.
    void addChildren(const VrmlMFNode& children);
    void removeChildren(const VrmlMFNode& children);
    void removeAllChildren();
    std::size_t childCount() const { return children_.size(); }
    // The child at an index, null when out of range.
    VrmlNode* child(long index) const;

    // Pointer activation: the first enabled TouchSensor or PlaneSensor among the
    // children receives the event. Defined beside the sensors (nodes/Sensors.cpp).
    void activate(double timeStamp, bool isOver, bool isActive, const double point[3]);

    const VrmlMFNode& getChildren() const { return children_; }
    const VrmlSFVec3f& getBboxCenter() const { return bboxCenter_; }
    const VrmlSFVec3f& getBboxSize() const { return bboxSize_; }
    // The base url recorded by addToScene (null text when none).
    const VrmlSFString& getBaseUrl() const { return baseUrl_; }
    Viewer::Object viewerHandle() const { return viewerHandle_; }

protected:
    VrmlNodeGroup(const VrmlNodeGroup& other);

    // Group's own table: the five entries above. Subclasses apply it after theirs
    // (or before) in setField and call VrmlNodeGroup::printFields for the rest.
    static const VrmlFieldTable& fieldTable();
    // Draws the children in the two passes (lights and sensors first).
    void renderChildren(Viewer* viewer);
    // Whether a child is a pointer sensor that takes part in the group's sensitivity (an
    // enabled TouchSensor or PlaneSensor). Defined beside the sensors (nodes/Sensors.cpp).
    static bool isEnabledPointerSensor(VrmlNode* child);

    VrmlSFVec3f bboxCenter_;
    VrmlSFVec3f bboxSize_;
    VrmlMFNode children_;
    VrmlSFString baseUrl_;
    VrmlNode* enclosingTransform_ = nullptr;   // not counted
    Viewer::Object viewerHandle_ = 0;
};
