/*
 * Holds a list of children and passes on to them what the group is told: scene, base url and
 * nearest enclosing transform. Children arriving later through addChildren are given the same
 * three from what the group has stored. Changes to the list set the changed flag, which leads
 * render() to discard the viewer object it keeps and draw the children anew; otherwise it just
 * inserts a reference to that object.
 */
#include "orrery/node/VrmlNodeGroup.h"

#include "orrery/node/System.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeProto.h"

#include <cstring>
#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeGroup::fieldTable()
{
    using Self = VrmlNodeGroup;
    using R = VrmlPrintRule;
    // The exact() values repeat the starting values in the constructor; change them together, or
    // printing will judge the defaults wrongly.
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("addChildren", VrmlField::MFNODE),
        vrmlEventIn("removeChildren", VrmlField::MFNODE),
        vrmlExposedField<&Self::children_>("children", R::notEmpty()),
        vrmlField<&Self::bboxCenter_>("bboxCenter", R::exact(0, 0, 0)),
        vrmlField<&Self::bboxSize_>("bboxSize", R::exact(-1, -1, -1)),
    };
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"bboxCenter", "bboxSize", "children"});
    return table;
}

VrmlNodeGroup::VrmlNodeGroup(VrmlScene* scene)
    : VrmlNodeOf(scene), bboxCenter_(0, 0, 0), bboxSize_(-1, -1, -1)
{
}

VrmlNodeGroup::VrmlNodeGroup(const VrmlNodeGroup& other) = default;

VrmlNodeGroup::~VrmlNodeGroup() = default;

namespace {

// The url text as a shared field: the groups of one file are added one after another, so
// the thread's last url is nearly always the one asked for again.
std::shared_ptr<const VrmlSFString> sharedUrl(const char* url)
{
    if (url == nullptr) return nullptr;
    thread_local std::shared_ptr<const VrmlSFString> last;
    // A new url gets a new object and the old one is left untouched, since groups added earlier
    // may still share it.
    if (!last || std::strcmp(last->get(), url) != 0) last = std::make_shared<const VrmlSFString>(url);
    return last;
}

}  // namespace

void VrmlNodeGroup::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    scene_ = scene;
    systemServices->debug("VrmlNodeGroup::addToScene( %s )\n", relativeUrl ? relativeUrl : "<null>");
    const char* current = baseUrlText();
    // An equal url keeps the present field, which saves a lookup when a group is added again. A
    // null url clears the stored one.
    if (!(current && relativeUrl && std::strcmp(current, relativeUrl) == 0)) setBaseUrl(relativeUrl);
    // Runs last because the children receive the group's own stored url text, not the argument.
    fieldTable().addToScene(*this, scene, baseUrlText());
}

void VrmlNodeGroup::setBaseUrl(const char* url) { baseUrl_ = sharedUrl(url); }

const VrmlSFString& VrmlNodeGroup::getBaseUrl() const
{
    static const VrmlSFString none;
    return baseUrl_ ? *baseUrl_ : none;
}

void VrmlNodeGroup::accumTrans(VrmlNode* transform)
{
    // Stored as well as passed on, so that children added later can be told of it in
    // addChildren().
    enclosingTransform_ = transform;
    fieldTable().accumTrans(*this, transform);
}

VrmlNode* VrmlNodeGroup::enclosingTransform() { return enclosingTransform_; }

void VrmlNodeGroup::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    if (!value) return;
    if (eventName && (std::strcmp(eventName, "addChildren") == 0
                      || std::strcmp(eventName, "removeChildren") == 0)) {
        const VrmlMFNode* list = value->asMFNode();
        if (!list) {
            systemServices->error("VrmlNodeGroup.%s %s eventIn invalid field type.\n", name(), eventName);
            return;
        }
        // Only the two names tested above get this far, so the first letter tells them apart.
        if (eventName[0] == 'a')
            addChildren(*list);
        else
            removeChildren(*list);
        return;
    }
    VrmlNode::eventIn(timeStamp, eventName, value);
}

// Gives null for an index outside the list; the negative test comes first because the cast would
// turn -1 into a huge number. Null can also mean an empty entry, which is why the loops here test
// each child.
VrmlNode* VrmlNodeGroup::child(long index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= children_.size()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

void VrmlNodeGroup::addChildren(const VrmlMFNode& children)
{
    std::size_t countBefore = children_.size();
    for (std::size_t i = 0; i < children.size(); ++i) {
        VrmlNode* child = children[i];
        VrmlNodeProto* proto = child ? child->asProto() : nullptr;
        // A PROTO instance without nodes has nothing to show what kind of node it stands for, so
        // it is let in. Null entries pass too; a refused node is reported and the rest of the list
        // still goes in.
        bool accepted = !child || child->asChild()
                     || (proto && proto->nodeCount() == 0);
        if (!accepted) {
            systemServices->error("Error: Attempt to add a %s node as a child of a %s node.\n",
                                  child->typeName(), typeName());
            continue;
        }
        children_.add(child);
        if (child) {
            VrmlNode::visitAddToScene(child, scene_, baseUrlText());
            // Asks the virtual enclosingTransform() and not the member, so a derived class that
            // overrides it decides what its children are told.
            VrmlNode::visitAccumTrans(child, enclosingTransform());
        }
    }
    // A list whose every node was refused leaves the count and the changed flag alone, and so the
    // viewer object stays in use.
    if (children_.size() != countBefore) markChanged();
}

void VrmlNodeGroup::removeChildren(const VrmlMFNode& children)
{
    std::size_t countBefore = children_.size();
    for (std::size_t i = 0; i < children.size(); ++i) children_.remove(children[i]);
    if (children_.size() != countBefore) markChanged();
}

void VrmlNodeGroup::removeAllChildren()
{
    children_.removeAllFromBack();
    markChanged();
}

// A handle of 0 means no viewer object. A changed group loses its old object first and is then
// drawn again within the same call; if it has become empty, nothing is drawn and the handle stays
// 0.
void VrmlNodeGroup::render(Viewer* viewer)
{
    if (viewerHandle_ && isChanged()) {
        viewer->removeObject(viewerHandle_);
        viewerHandle_ = 0;
    }
    if (viewerHandle_) {
        viewer->insertReference(viewerHandle_);
    } else if (children_.size() > 0) {
        viewerHandle_ = viewer->beginObject(name());
        renderChildren(viewer);
        viewer->endObject();
    }
    clearChanged();
}

// Works in two passes because lights and sensitivity must be set before the shapes they affect,
// wherever they stand in the list. Lights that are neither point nor spot lights are rendered in
// the first pass; the second skips every light, so point and spot lights are drawn by neither.
void VrmlNodeGroup::renderChildren(Viewer* viewer)
{
    int sensors = 0;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        VrmlNode* child = children_[i];
        if (!child) continue;
        if (child->asLight() && !child->asPointLight() && !child->asSpotLight()) {
            VrmlNode::visitRender(child, viewer);
        } else if ((child->asTouchSensor() || child->asPlaneSensor()) && isEnabledPointerSensor(child)) {
            // Sensitivity is switched on once, however many sensors there are: with three enabled
            // ones the viewer gets one call and the count ends at 3.
            if (sensors++ == 0) viewer->setSensitive(this);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        VrmlNode* child = children_[i];
        if (!child) continue;
        if (child->asLight() || child->asPlaneSensor() || child->asTouchSensor()) continue;
        VrmlNode::visitRender(child, viewer);
    }
    // Switched off only if it was switched on above, so that what is drawn after this group does
    // not count as part of it.
    if (sensors > 0) viewer->setSensitive(nullptr);
}

}  // namespace orrery
