// The light nodes: the common base with the four fields every light has, and
// DirectionalLight, PointLight and SpotLight. Point and spot lights light the
// whole scene and register with it; a directional light lights only the group
// it stands in, which draws it before its other children.
#pragma once

#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFColor.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFVec3f.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class Viewer;

class VrmlNodeLight : public VrmlNodeOf<VrmlNodeLight, VrmlNodeChild> {
public:
    // No type of its own: ambientIntensity, color, intensity and on join each
    // light's declaration, and are written before the light's own fields.
    static constexpr const char* kTypeName = nullptr;
    static constexpr bool kInheritedFieldsFirst = true;

    VrmlNodeLight* asLight() override { return this; }

    // Lights that shine on the whole scene hand themselves to the viewer here.
    virtual void insertLight(Viewer* viewer);
    virtual float getAmbientIntensity() const { return ambientIntensity_.get(); }
    virtual float getIntensity() const { return intensity_.get(); }
    virtual bool getOn() const { return on_.get(); }
    // The three colour components.
    virtual const float* getColor() const { return color_.get(); }

protected:
    friend VrmlNodeOf;
    explicit VrmlNodeLight(VrmlScene* scene);
    VrmlNodeLight(const VrmlNodeLight& other) = default;

    static const VrmlFieldTable& fieldTable();

    VrmlSFFloat ambientIntensity_{0.0f};
    VrmlSFColor color_{1.0f, 1.0f, 1.0f};
    VrmlSFFloat intensity_{1.0f};
    VrmlSFBool on_{true};
};

class VrmlNodeDirLight : public VrmlNodeOf<VrmlNodeDirLight, VrmlNodeLight> {
public:
    static constexpr const char* kTypeName = "DirectionalLight";

    explicit VrmlNodeDirLight(VrmlScene* scene = nullptr);

    VrmlNodeDirLight* asDirLight() override { return this; }
    // Lights the group being drawn when on.
    void render(Viewer* viewer) override;

    virtual const VrmlSFVec3f& getDirection() const { return direction_; }

private:
    friend VrmlNodeOf;
    VrmlNodeDirLight(const VrmlNodeDirLight& other) = default;
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f direction_{0.0f, 0.0f, -1.0f};
};

class VrmlNodePointLight : public VrmlNodeOf<VrmlNodePointLight, VrmlNodeLight> {
public:
    static constexpr const char* kTypeName = "PointLight";

    // Registers with the scene's scoped lights when given a scene.
    explicit VrmlNodePointLight(VrmlScene* scene = nullptr);
    ~VrmlNodePointLight() override;

    VrmlNodePointLight* asPointLight() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void insertLight(Viewer* viewer) override;

    virtual const VrmlSFVec3f& getAttenuation() const { return attenuation_; }
    virtual const VrmlSFVec3f& getLocation() const { return location_; }
    virtual float getRadius() const { return radius_.get(); }

private:
    friend VrmlNodeOf;
    VrmlNodePointLight(const VrmlNodePointLight& other);
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f attenuation_{1.0f, 0.0f, 0.0f};
    VrmlSFVec3f location_{0.0f, 0.0f, 0.0f};
    VrmlSFFloat radius_{100.0f};
};

class VrmlNodeSpotLight : public VrmlNodeOf<VrmlNodeSpotLight, VrmlNodeLight> {
public:
    static constexpr const char* kTypeName = "SpotLight";

    // Registers with the scene's scoped lights when given a scene.
    explicit VrmlNodeSpotLight(VrmlScene* scene = nullptr);
    ~VrmlNodeSpotLight() override;

    VrmlNodeSpotLight* asSpotLight() override { return this; }
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void insertLight(Viewer* viewer) override;

    virtual const VrmlSFVec3f& getAttenuation() const { return attenuation_; }
    virtual const VrmlSFVec3f& getDirection() const { return direction_; }
    virtual const VrmlSFVec3f& getLocation() const { return location_; }
    virtual float getBeamWidth() const { return beamWidth_.get(); }
    virtual float getCutOffAngle() const { return cutOffAngle_.get(); }
    virtual float getRadius() const { return radius_.get(); }

private:
    friend VrmlNodeOf;
    VrmlNodeSpotLight(const VrmlNodeSpotLight& other);
    static const VrmlFieldTable& fieldTable();

    VrmlSFVec3f attenuation_{1.0f, 0.0f, 0.0f};
    VrmlSFFloat beamWidth_{1.570796f};
    VrmlSFFloat cutOffAngle_{0.785398f};
    VrmlSFVec3f direction_{0.0f, 0.0f, -1.0f};
    VrmlSFVec3f location_{0.0f, 0.0f, 0.0f};
    VrmlSFFloat radius_{100.0f};
};

}  // namespace orrery
