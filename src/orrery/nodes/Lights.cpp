#include "orrery/nodes/Lights.h"

#include "orrery/node/Viewer.h"
#include "orrery/nodes/BuiltInDecl.h"
#include "orrery/nodes/SceneKindList.h"

namespace {

constexpr SceneKindList kScopedLights{&VrmlScene::registerScopedLight,
                                      &VrmlScene::unregisterScopedLight};

}  // namespace

// ---------------------------------------------------------------- VrmlNodeLight

const VrmlFieldTable& VrmlNodeLight::fieldTable()
{
    using Self = VrmlNodeLight;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::ambientIntensity_>("ambientIntensity", R::near(0)),
        vrmlExposedField<&Self::color_>("color", R::near(1, 1, 1)),
        vrmlExposedField<&Self::intensity_>("intensity", R::near(1)),
        vrmlExposedField<&Self::on_>("on", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeLight::declareType(VrmlNodeDecl* decl)
{
    VrmlNodeChild::declareType(decl);
    if (decl) fieldTable().declare(decl);
    return decl;
}

VrmlNodeLight::VrmlNodeLight(VrmlScene* scene)
    : VrmlNodeChild(scene)
{
}

void VrmlNodeLight::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeChild::setField(fieldName, value);
}

std::ostream& VrmlNodeLight::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodeLight::insertLight(Viewer*) {}

// ------------------------------------------------------------- VrmlNodeDirLight

const VrmlFieldTable& VrmlNodeDirLight::fieldTable()
{
    using Self = VrmlNodeDirLight;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::direction_>("direction", R::near(0, 0, -1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeDirLight::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "DirectionalLight", &newInstance, &VrmlNodeLight::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeDirLight::newInstance(VrmlScene* scene) { return new VrmlNodeDirLight(scene); }

VrmlNodeDirLight::VrmlNodeDirLight(VrmlScene* scene)
    : VrmlNodeLight(scene)
{
}

VrmlNodeDecl* VrmlNodeDirLight::nodeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeDirLight::cloneSelf() const { return new VrmlNodeDirLight(*this); }

void VrmlNodeDirLight::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeLight::setField(fieldName, value);
}

std::ostream& VrmlNodeDirLight::printFields(std::ostream& out, int indent) const
{
    VrmlNodeLight::printFields(out, indent);
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodeDirLight::render(Viewer* viewer)
{
    if (viewer && on_.get()) {
        viewer->insertDirLight(ambientIntensity_.get(), intensity_.get(), color_.get(),
                               direction_.get());
    }
    clearChanged();
}

// ----------------------------------------------------------- VrmlNodePointLight

const VrmlFieldTable& VrmlNodePointLight::fieldTable()
{
    using Self = VrmlNodePointLight;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::attenuation_>("attenuation", R::near(1, 0, 0)),
        vrmlExposedField<&Self::location_>("location", R::near(0, 0, 0)),
        vrmlExposedField<&Self::radius_>("radius", R::near(100)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodePointLight::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "PointLight", &newInstance, &VrmlNodeLight::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodePointLight::newInstance(VrmlScene* scene)
{
    return new VrmlNodePointLight(scene);
}

VrmlNodePointLight::VrmlNodePointLight(VrmlScene* scene)
    : VrmlNodeLight(scene)
{
    if (scene) scene->registerScopedLight(this);
}

VrmlNodePointLight::VrmlNodePointLight(const VrmlNodePointLight& other) = default;

VrmlNodePointLight::~VrmlNodePointLight()
{
    if (scene_) scene_->unregisterScopedLight(this);
}

VrmlNodeDecl* VrmlNodePointLight::nodeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodePointLight::cloneSelf() const { return new VrmlNodePointLight(*this); }

void VrmlNodePointLight::addToScene(VrmlScene* scene, const char*)
{
    moveToScene(this, scene_, scene, kScopedLights);
}

void VrmlNodePointLight::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeLight::setField(fieldName, value);
}

std::ostream& VrmlNodePointLight::printFields(std::ostream& out, int indent) const
{
    VrmlNodeLight::printFields(out, indent);
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodePointLight::insertLight(Viewer* viewer)
{
    if (viewer && on_.get() && radius_.get() > 0.0f) {
        viewer->insertPointLight(ambientIntensity_.get(), attenuation_.get(), color_.get(),
                                 intensity_.get(), location_.get(), radius_.get());
    }
    clearChanged();
}

// ------------------------------------------------------------ VrmlNodeSpotLight

const VrmlFieldTable& VrmlNodeSpotLight::fieldTable()
{
    using Self = VrmlNodeSpotLight;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::attenuation_>("attenuation", R::near(1, 0, 0)),
        vrmlExposedField<&Self::beamWidth_>("beamWidth", R::near(1.570796)),
        vrmlExposedField<&Self::cutOffAngle_>("cutOffAngle", R::near(0.785398)),
        vrmlExposedField<&Self::direction_>("direction", R::near(0, 0, -1)),
        vrmlExposedField<&Self::location_>("location", R::near(0, 0, 0)),
        vrmlExposedField<&Self::radius_>("radius", R::near(100)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeSpotLight::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "SpotLight", &newInstance, &VrmlNodeLight::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeSpotLight::newInstance(VrmlScene* scene) { return new VrmlNodeSpotLight(scene); }

VrmlNodeSpotLight::VrmlNodeSpotLight(VrmlScene* scene)
    : VrmlNodeLight(scene)
{
    if (scene) scene->registerScopedLight(this);
}

VrmlNodeSpotLight::VrmlNodeSpotLight(const VrmlNodeSpotLight& other) = default;

VrmlNodeSpotLight::~VrmlNodeSpotLight()
{
    if (scene_) scene_->unregisterScopedLight(this);
}

VrmlNodeDecl* VrmlNodeSpotLight::nodeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeSpotLight::cloneSelf() const { return new VrmlNodeSpotLight(*this); }

void VrmlNodeSpotLight::addToScene(VrmlScene* scene, const char*)
{
    moveToScene(this, scene_, scene, kScopedLights);
}

void VrmlNodeSpotLight::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeLight::setField(fieldName, value);
}

std::ostream& VrmlNodeSpotLight::printFields(std::ostream& out, int indent) const
{
    VrmlNodeLight::printFields(out, indent);
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodeSpotLight::insertLight(Viewer* viewer)
{
    if (viewer && on_.get() && radius_.get() > 0.0f) {
        viewer->insertSpotLight(ambientIntensity_.get(), attenuation_.get(), beamWidth_.get(),
                                color_.get(), cutOffAngle_.get(), direction_.get(),
                                intensity_.get(), location_.get(), radius_.get());
    }
    clearChanged();
}
