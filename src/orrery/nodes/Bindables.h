// The bindable nodes: Background, Fog, NavigationInfo and Viewpoint. Of each
// kind at most one is bound at a time: the top of the kind's bind stack in the
// scene, moved by the set_bind eventIn. Each node registers with its scene's list
// for its kind, from which the scene binds the first one after loading a world.
#pragma once

#include "orrery/field/VrmlMFColor.h"
#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFColor.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFRotation.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/media/MediaImage.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeBackground : public VrmlNodeOf<VrmlNodeBackground, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Background";

    explicit VrmlNodeBackground(VrmlScene* scene = nullptr);
    ~VrmlNodeBackground() override;

    VrmlNodeBackground* asBackground() override { return this; }
    // Registers with the new scene and records the base url for the image urls.
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;

    const VrmlMFFloat& getGroundAngle() const { return groundAngle_; }
    const VrmlMFColor& getGroundColor() const { return groundColor_; }
    const VrmlMFString& getBackUrl() const { return backUrl_; }
    const VrmlMFString& getBottomUrl() const { return bottomUrl_; }
    const VrmlMFString& getFrontUrl() const { return frontUrl_; }
    const VrmlMFString& getLeftUrl() const { return leftUrl_; }
    const VrmlMFString& getRightUrl() const { return rightUrl_; }
    const VrmlMFString& getTopUrl() const { return topUrl_; }
    const VrmlMFFloat& getSkyAngle() const { return skyAngle_; }
    const VrmlMFColor& getSkyColor() const { return skyColor_; }
    const VrmlSFString& getBaseUrl() const { return baseUrl_; }

    // The six panorama images, in the order back, bottom, front, left, right, top.
    // The scene's drawing loads them; they are empty until then.
    enum ImageSlot { kBack, kBottom, kFront, kLeft, kRight, kTop, kImageSlots };
    MediaImage& image(ImageSlot slot) { return images_[slot]; }

private:
    friend VrmlNodeOf;
    VrmlNodeBackground(const VrmlNodeBackground& other);
    static const VrmlFieldTable& fieldTable();

    VrmlMFFloat groundAngle_;
    VrmlMFColor groundColor_;
    VrmlMFString backUrl_;
    VrmlMFString bottomUrl_;
    VrmlMFString frontUrl_;
    VrmlMFString leftUrl_;
    VrmlMFString rightUrl_;
    VrmlMFString topUrl_;
    VrmlMFFloat skyAngle_;
    VrmlMFColor skyColor_;  // empty: no sky colour unless the file gives one
    VrmlSFString baseUrl_;
    MediaImage images_[kImageSlots];  // a copy starts with empty images
};

class VrmlNodeFog : public VrmlNodeOf<VrmlNodeFog, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Fog";

    explicit VrmlNodeFog(VrmlScene* scene = nullptr);
    ~VrmlNodeFog() override;

    VrmlNodeFog* asFog() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;

    const VrmlSFColor& getColor() const { return color_; }
    const VrmlSFString& getFogType() const { return fogType_; }
    float getVisibilityRange() const { return visibilityRange_.get(); }

private:
    friend VrmlNodeOf;
    VrmlNodeFog(const VrmlNodeFog& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFColor color_{1.0f, 1.0f, 1.0f};
    VrmlSFString fogType_{"LINEAR"};
    VrmlSFFloat visibilityRange_{0.0f};
};

class VrmlNodeNavigationInfo : public VrmlNodeOf<VrmlNodeNavigationInfo, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "NavigationInfo";

    explicit VrmlNodeNavigationInfo(VrmlScene* scene = nullptr);
    ~VrmlNodeNavigationInfo() override;

    VrmlNodeNavigationInfo* asNavigationInfo() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;

    const VrmlMFFloat& getAvatarSize() const { return avatarSize_; }
    bool getHeadlight() const { return headlight_.get(); }
    float getSpeed() const { return speed_.get(); }
    const VrmlMFString& getType() const { return type_; }
    float getVisibilityLimit() const { return visibilityLimit_.get(); }

private:
    friend VrmlNodeOf;
    VrmlNodeNavigationInfo(const VrmlNodeNavigationInfo& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlMFFloat avatarSize_;
    VrmlSFBool headlight_{true};
    VrmlSFFloat speed_{1.0f};
    VrmlMFString type_;
    VrmlSFFloat visibilityLimit_{0.0f};
};

class VrmlNodeViewpoint : public VrmlNodeOf<VrmlNodeViewpoint, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Viewpoint";

    explicit VrmlNodeViewpoint(VrmlScene* scene = nullptr);
    ~VrmlNodeViewpoint() override;

    VrmlNodeViewpoint* asViewpoint() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    // Remembers the nearest enclosing Transform or Billboard (a viewpoint has no children).
    void accumTrans(VrmlNode* transform) override;
    VrmlNode* enclosingTransform() override;

    float getFieldOfView() const { return fieldOfView_.get(); }
    bool getJump() const { return jump_.get(); }
    const VrmlSFRotation& getOrientation() const { return orientation_; }
    const VrmlSFVec3f& getPosition() const { return position_; }
    const VrmlSFString& getDescription() const { return description_; }

private:
    friend VrmlNodeOf;
    VrmlNodeViewpoint(const VrmlNodeViewpoint& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFFloat fieldOfView_{0.785398f};
    VrmlSFBool jump_{true};
    VrmlSFRotation orientation_{0.0f, 0.0f, 1.0f, 0.0f};
    VrmlSFVec3f position_{0.0f, 0.0f, 10.0f};
    VrmlSFString description_;
    VrmlNode* enclosingTransform_ = nullptr;  // not counted
};

}  // namespace orrery
