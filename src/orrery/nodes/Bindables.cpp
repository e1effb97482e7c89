/*
 * Keeps four kinds of bindable node enrolled with their scene and turns set_bind events into
 * changes of a bind stack. The four classes follow one path: the constructor registers the node if
 * it got a scene, addToScene hands the change of scene to moveToScene, and the destructor
 * unregisters from the current scene. Each eventIn diverts set_bind to the shared setBind, with a
 * pointer to the scene accessor for its own kind's stack, and passes other events to
 * VrmlNodeChild. The static field tables tie field names to members and carry the rules for which
 * values are written.
 */
#include "orrery/nodes/Bindables.h"

#include "orrery/field/VrmlSFTime.h"
#include "orrery/node/System.h"
#include "orrery/nodes/SceneKindList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace orrery {

namespace {

// These pairs let moveToScene serve all four kinds. Both halves of a pair must name the same kind,
// and the same functions that the class's constructor and destructor call directly.
constexpr SceneKindList kBackgrounds{&VrmlScene::registerBackground,
                                     &VrmlScene::unregisterBackground};
constexpr SceneKindList kFogs{&VrmlScene::registerFog, &VrmlScene::unregisterFog};
constexpr SceneKindList kNavigationInfos{&VrmlScene::registerNavigationInfo,
                                         &VrmlScene::unregisterNavigationInfo};
constexpr SceneKindList kViewpoints{&VrmlScene::registerViewpoint, &VrmlScene::unregisterViewpoint};

using StackOf = VrmlScene::BindStack& (VrmlScene::*)();

// The match is exact and case-sensitive, and strcmp needs a non-null name.
bool isSetBind(const char* eventName) { return std::strcmp(eventName, "set_bind") == 0; }

// set_bind of a bindable node: TRUE makes the node the top of its kind's stack,
// FALSE takes it off the stack. Whichever node gains or loses the top announces it
// with isBound, stamped with the incoming event's time.
void setBind(VrmlNode& node, StackOf stackOf, const char* kind, double timeStamp,
             const VrmlField* value)
{
    // A missing value and a value that is not an SFBool both end up as null here, so one error
    // branch covers them and the stack stays untouched.
    const VrmlSFBool* bind = value ? value->asSFBool() : nullptr;
    if (!bind) {
        std::ostringstream text;
        text << "Error: invalid value for " << kind << "::set_bind eventIn ";
        if (value) value->print(text);
        text << '\n';
        systemServices->errorText(text.str());
        return;
    }
    VrmlScene* scene = node.scene();
    if (!scene) return;  // no scene, no stack to be bound on

    // This is a reference to the scene's own stack, so the old top has to be read before the stack
    // is changed.
    VrmlScene::BindStack& stack = (scene->*stackOf)();
    VrmlNode* top = stack.empty() ? nullptr : stack.front();
    if (bind->get()) {
        if (top == &node) return;
        // With A on top, TRUE sent to B makes A announce FALSE, then B is pushed, then B announces
        // TRUE. TRUE sent to the node already on top returned above without any event.
        if (top) top->emitEvent(timeStamp, "isBound", VrmlSFBool(false));
        scene->pushBound(stack, &node);
        node.emitEvent(timeStamp, "isBound", VrmlSFBool(true));
        return;
    }

    // FALSE for a node that was never bound is ignored without an event. Past this check the stack
    // holds at least this node.
    if (std::find(stack.begin(), stack.end(), &node) == stack.end()) return;
    if (top == &node) {
        // Both events go out before the drop, while the successor still sits at index 1. With the
        // stack A, B, C, FALSE to A announces A FALSE and B TRUE; FALSE to B removes it silently,
        // because the top does not change. The last node on a stack has no successor to announce.
        node.emitEvent(timeStamp, "isBound", VrmlSFBool(false));
        if (stack.size() > 1) stack[1]->emitEvent(timeStamp, "isBound", VrmlSFBool(true));
    }
    // The stack may hold the last reference to the node: nothing touches it after this.
    scene->dropBound(stack, &node);
}

// NavigationInfo's avatarSize is left out when it is exactly the three default sizes.
bool isDefaultAvatarSize(const VrmlField& value)
{
    const auto& sizes = static_cast<const VrmlMFFloat&>(value);
    static constexpr double kDefault[3] = {0.25, 1.6, 0.75};
    if (sizes.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        // The tolerance is needed because the sizes are stored as floats: 1.6f widened to double
        // differs from 1.6 by about 2.4e-8, so an exact comparison would reject the default.
        if (std::fabs(sizes[i] - kDefault[i]) > 1e-7) return false;
    }
    return true;
}

// NavigationInfo's type is left out when it is exactly "WALK", "ANY".
bool isDefaultNavigationType(const VrmlField& value)
{
    const auto& types = static_cast<const VrmlMFString&>(value);
    if (types.size() != 2) return false;
    const char* first = types.get(0);
    const char* second = types.get(1);
    // Order counts, so "ANY", "WALK" is not the default. The null tests must come before strcmp.
    return first && second && std::strcmp(first, "WALK") == 0 && std::strcmp(second, "ANY") == 0;
}

// Fog's fogType is left out when it is exactly "LINEAR", the value the member starts with; a null
// string does not count as the default.
bool isDefaultFogType(const VrmlField& value)
{
    const char* text = static_cast<const VrmlSFString&>(value).get();
    return text && std::strcmp(text, "LINEAR") == 0;
}

}  // namespace

// ----------------------------------------------------------- VrmlNodeBackground

const VrmlFieldTable& VrmlNodeBackground::fieldTable()
{
    using Self = VrmlNodeBackground;
    using R = VrmlPrintRule;
    // A new exposed field has to be added both here and to the name list given to the table below.
    // The base url and the images have no entry, so they are not fields of the node.
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_bind", VrmlField::SFBOOL),
        vrmlExposedField<&Self::groundAngle_>("groundAngle", R::notEmpty()),
        vrmlExposedField<&Self::groundColor_>("groundColor", R::notEmpty()),
        vrmlExposedField<&Self::backUrl_>("backUrl", R::notEmpty()),
        vrmlExposedField<&Self::bottomUrl_>("bottomUrl", R::notEmpty()),
        vrmlExposedField<&Self::frontUrl_>("frontUrl", R::notEmpty()),
        vrmlExposedField<&Self::leftUrl_>("leftUrl", R::notEmpty()),
        vrmlExposedField<&Self::rightUrl_>("rightUrl", R::notEmpty()),
        vrmlExposedField<&Self::topUrl_>("topUrl", R::notEmpty()),
        vrmlExposedField<&Self::skyAngle_>("skyAngle", R::notEmpty()),
        vrmlExposedField<&Self::skyColor_>("skyColor", R::notEmpty()),
        vrmlEventOut("isBound", VrmlField::SFBOOL),
    };
    // Written in this order, which differs from the declaration order.
    static const VrmlFieldTable table(descs, {"groundAngle", "groundColor", "skyAngle", "skyColor",
                                              "backUrl", "bottomUrl", "frontUrl", "leftUrl",
                                              "rightUrl", "topUrl"});
    return table;
}

VrmlNodeBackground::VrmlNodeBackground(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    // A node made without a scene is on no list until addToScene gives it one.
    if (scene) scene->registerBackground(this);
}

// Field values and the base url are copied; the images belong to the original.
VrmlNodeBackground::VrmlNodeBackground(const VrmlNodeBackground& other)
    : VrmlNodeOf(other),
      groundAngle_(other.groundAngle_),
      groundColor_(other.groundColor_),
      backUrl_(other.backUrl_),
      bottomUrl_(other.bottomUrl_),
      frontUrl_(other.frontUrl_),
      leftUrl_(other.leftUrl_),
      rightUrl_(other.rightUrl_),
      topUrl_(other.topUrl_),
      skyAngle_(other.skyAngle_),
      skyColor_(other.skyColor_),
      baseUrl_(other.baseUrl_)
{
}

VrmlNodeBackground::~VrmlNodeBackground()
{
    // The scene may have changed since construction, so the member is used and not the
    // constructor's argument. Without this call the scene's list would still name a destroyed
    // node.
    if (scene_) scene_->unregisterBackground(this);
}

void VrmlNodeBackground::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    moveToScene(this, scene_, scene, kBackgrounds);
    // The url is stored on every call, whichever scene is passed, so adding the node again
    // replaces the earlier base.
    baseUrl_.set(relativeUrl);
}

void VrmlNodeBackground::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    if (isSetBind(eventName))
        setBind(*this, &VrmlScene::backgroundStack, "Background", timeStamp, value);
    else
        VrmlNodeChild::eventIn(timeStamp, eventName, value);
}

// ------------------------------------------------------------------ VrmlNodeFog

const VrmlFieldTable& VrmlNodeFog::fieldTable()
{
    using Self = VrmlNodeFog;
    using R = VrmlPrintRule;
    // The values in these rules must agree with the member initialisers in the header. If only one
    // side changed, a value left out on writing would come back as a different one on reading.
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_bind", VrmlField::SFBOOL),
        vrmlExposedField<&Self::color_>("color", R::exact(1, 1, 1)),
        vrmlExposedField<&Self::fogType_>("fogType", R::custom(&isDefaultFogType)),
        vrmlExposedField<&Self::visibilityRange_>("visibilityRange", R::exact(0)),
        vrmlEventOut("isBound", VrmlField::SFBOOL),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeFog::VrmlNodeFog(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    if (scene) scene->registerFog(this);
}

VrmlNodeFog::~VrmlNodeFog()
{
    if (scene_) scene_->unregisterFog(this);
}

void VrmlNodeFog::addToScene(VrmlScene* scene, const char*)
{
    // Fog has no urls to resolve, so the relative url is ignored.
    moveToScene(this, scene_, scene, kFogs);
}

void VrmlNodeFog::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    if (isSetBind(eventName))
        setBind(*this, &VrmlScene::fogStack, "Fog", timeStamp, value);
    else
        VrmlNodeChild::eventIn(timeStamp, eventName, value);
}

// ------------------------------------------------------- VrmlNodeNavigationInfo

const VrmlFieldTable& VrmlNodeNavigationInfo::fieldTable()
{
    using Self = VrmlNodeNavigationInfo;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_bind", VrmlField::SFBOOL),
        vrmlExposedField<&Self::avatarSize_>("avatarSize", R::custom(&isDefaultAvatarSize)),
        vrmlExposedField<&Self::headlight_>("headlight", R::exact(1)),
        vrmlExposedField<&Self::speed_>("speed", R::near(1)),
        vrmlExposedField<&Self::type_>("type", R::custom(&isDefaultNavigationType)),
        vrmlExposedField<&Self::visibilityLimit_>("visibilityLimit", R::near(0)),
        vrmlEventOut("isBound", VrmlField::SFBOOL),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeNavigationInfo::VrmlNodeNavigationInfo(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    // These two fields have no initialisers in the header, so the defaults are set here. They must
    // match isDefaultAvatarSize and isDefaultNavigationType, or an untouched node would have them
    // written out. They are filled in before the node is registered.
    static constexpr float kAvatarSize[3] = {0.25f, 1.6f, 0.75f};
    static const char* const kTypes[2] = {"WALK", "ANY"};
    avatarSize_.set(3, kAvatarSize);
    type_.set(2, kTypes);
    if (scene) scene->registerNavigationInfo(this);
}

VrmlNodeNavigationInfo::~VrmlNodeNavigationInfo()
{
    if (scene_) scene_->unregisterNavigationInfo(this);
}

void VrmlNodeNavigationInfo::addToScene(VrmlScene* scene, const char*)
{
    moveToScene(this, scene_, scene, kNavigationInfos);
}

void VrmlNodeNavigationInfo::eventIn(double timeStamp, const char* eventName,
                                     const VrmlField* value)
{
    if (isSetBind(eventName))
        setBind(*this, &VrmlScene::navigationInfoStack, "NavigationInfo", timeStamp, value);
    else
        VrmlNodeChild::eventIn(timeStamp, eventName, value);
}

// ------------------------------------------------------------ VrmlNodeViewpoint

const VrmlFieldTable& VrmlNodeViewpoint::fieldTable()
{
    using Self = VrmlNodeViewpoint;
    using R = VrmlPrintRule;
    // The default field of view, 0.785398, is a quarter of pi, or 45 degrees in radians. The
    // description is declared as a plain field, while the other four are exposed.
    static const VrmlFieldDesc descs[] = {
        vrmlEventIn("set_bind", VrmlField::SFBOOL),
        vrmlExposedField<&Self::fieldOfView_>("fieldOfView", R::near(0.785398)),
        vrmlExposedField<&Self::jump_>("jump", R::exact(1)),
        vrmlExposedField<&Self::orientation_>("orientation", R::near(0, 0, 1, 0)),
        vrmlExposedField<&Self::position_>("position", R::near(0, 0, 10)),
        vrmlField<&Self::description_>("description", R::notNull()),
        vrmlEventOut("bindTime", VrmlField::SFTIME),  // declared, never sent
        vrmlEventOut("isBound", VrmlField::SFBOOL),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeViewpoint::VrmlNodeViewpoint(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    if (scene) scene->registerViewpoint(this);
}

VrmlNodeViewpoint::~VrmlNodeViewpoint()
{
    if (scene_) scene_->unregisterViewpoint(this);
}

void VrmlNodeViewpoint::addToScene(VrmlScene* scene, const char*)
{
    moveToScene(this, scene_, scene, kViewpoints);
}

void VrmlNodeViewpoint::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    if (isSetBind(eventName))
        setBind(*this, &VrmlScene::viewpointStack, "Viewpoint", timeStamp, value);
    else
        VrmlNodeChild::eventIn(timeStamp, eventName, value);
}

// The latest call wins and null clears the pointer. No reference is taken, so the pointer is good
// only while that node lives. A copied viewpoint starts with the original's pointer until this is
// called on the copy.
void VrmlNodeViewpoint::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeViewpoint::enclosingTransform() { return enclosingTransform_; }

}  // namespace orrery
