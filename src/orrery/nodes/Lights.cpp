/*
 * Hands light sources to a Viewer by two routes. A directional light inserts itself from render,
 * while point and spot lights do so from insertLight and keep an entry in the scene's list of
 * scoped lights, which follows them from construction through changes of scene to destruction.
 * Each class adds a static table describing its own exposed fields. Insertion depends on the light
 * being on, but the changed mark is cleared either way.
 */
#include "orrery/nodes/Lights.h"

#include "orrery/node/Viewer.h"
#include "orrery/nodes/SceneKindList.h"

namespace orrery {

namespace {

// Point and spot lights share this pair of operations, so both kinds go into the same scene list.
constexpr SceneKindList kScopedLights{&VrmlScene::registerScopedLight,
                                      &VrmlScene::unregisterScopedLight};

}  // namespace

// ---------------------------------------------------------------- VrmlNodeLight

const VrmlFieldTable& VrmlNodeLight::fieldTable()
{
    using Self = VrmlNodeLight;
    using R = VrmlPrintRule;
    // The numbers in the print rules equal the members' initial values in the header, so a change
    // to one calls for a change to the other.
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::ambientIntensity_>("ambientIntensity", R::near(0)),
        vrmlExposedField<&Self::color_>("color", R::near(1, 1, 1)),
        vrmlExposedField<&Self::intensity_>("intensity", R::near(1)),
        vrmlExposedField<&Self::on_>("on", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeLight::VrmlNodeLight(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
}

// A light that does not override this, such as the directional one, adds nothing when asked to
// light the whole scene.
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

VrmlNodeDirLight::VrmlNodeDirLight(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
}

void VrmlNodeDirLight::render(Viewer* viewer)
{
    if (viewer && on_.get()) {
        viewer->insertDirLight(ambientIntensity_.get(), intensity_.get(), color_.get(),
                               direction_.get());
    }
    // Runs even when nothing was inserted, so a light that has just been switched off does not
    // stay marked as changed.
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

VrmlNodePointLight::VrmlNodePointLight(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    if (scene) scene->registerScopedLight(this);
}

VrmlNodePointLight::VrmlNodePointLight(const VrmlNodePointLight& other) = default;

VrmlNodePointLight::~VrmlNodePointLight()
{
    // Without this the scene would keep a pointer to a destroyed node. scene_ is null for a light
    // that belongs to no scene, which has no entry to remove.
    if (scene_) scene_->unregisterScopedLight(this);
}

void VrmlNodePointLight::addToScene(VrmlScene* scene, const char*)
{
    // scene_ is passed by reference and updated by the call. Adding the light again to the scene
    // it is already in does nothing, so it gets no second entry.
    moveToScene(this, scene_, scene, kScopedLights);
}

void VrmlNodePointLight::insertLight(Viewer* viewer)
{
    // A radius of zero or less counts as lighting nothing, even when the light is on.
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
    // Lists only what the spot light adds; the four common fields stay in the VrmlNodeLight table.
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

VrmlNodeSpotLight::VrmlNodeSpotLight(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    if (scene) scene->registerScopedLight(this);
}

VrmlNodeSpotLight::VrmlNodeSpotLight(const VrmlNodeSpotLight& other) = default;

VrmlNodeSpotLight::~VrmlNodeSpotLight()
{
    if (scene_) scene_->unregisterScopedLight(this);
}

void VrmlNodeSpotLight::addToScene(VrmlScene* scene, const char*)
{
    moveToScene(this, scene_, scene, kScopedLights);
}

void VrmlNodeSpotLight::insertLight(Viewer* viewer)
{
    if (viewer && on_.get() && radius_.get() > 0.0f) {
        // Arguments run in alphabetical order of field name, unlike insertDirLight, where
        // intensity precedes color. beamWidth and cutOffAngle are both floats, so swapping them
        // would still compile.
        viewer->insertSpotLight(ambientIntensity_.get(), attenuation_.get(), beamWidth_.get(),
                                color_.get(), cutOffAngle_.get(), direction_.get(),
                                intensity_.get(), location_.get(), radius_.get());
    }
    clearChanged();
}

}  // namespace orrery
