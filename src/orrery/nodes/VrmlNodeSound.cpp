#include "orrery/nodes/VrmlNodeSound.h"

#include "orrery/node/System.h"
#include "orrery/nodes/BuiltInDecl.h"

#include <cstring>
#include <ostream>

const VrmlFieldTable& VrmlNodeSound::fieldTable()
{
    using Self = VrmlNodeSound;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::direction_>("direction", R::near(0, 0, 1)),
        vrmlExposedField<&Self::intensity_>("intensity", R::never()),
        vrmlExposedField<&Self::location_>("location", R::never()),
        vrmlExposedField<&Self::maxBack_>("maxBack", R::never()),
        vrmlExposedField<&Self::maxFront_>("maxFront", R::never()),
        vrmlExposedField<&Self::minBack_>("minBack", R::never()),
        vrmlExposedField<&Self::minFront_>("minFront", R::never()),
        vrmlExposedField<&Self::priority_>("priority", R::never()),
        vrmlExposedField<&Self::source_>("source", R::never()),
        vrmlField<&Self::spatialize_>("spatialize", R::never()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeSound::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Sound", &newInstance, &VrmlNodeChild::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeSound::newInstance(VrmlScene* scene) { return new VrmlNodeSound(scene); }

VrmlNodeSound::VrmlNodeSound(VrmlScene* scene)
    : VrmlNodeChild(scene)
{
}

VrmlNodeDecl* VrmlNodeSound::nodeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeSound::cloneSelf() const { return new VrmlNodeSound(*this); }

void VrmlNodeSound::cloneChildren(VrmlScope* scope) { fieldTable().cloneChildren(*this, scope); }

void VrmlNodeSound::cloneRoutes(VrmlScope* scope)
{
    VrmlNodeChild::cloneRoutes(scope);
    fieldTable().cloneRoutes(*this, scope);
}

void VrmlNodeSound::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    VrmlNodeChild::addToScene(scene, relativeUrl);
    fieldTable().addToScene(*this, scene, relativeUrl);
}

std::ostream& VrmlNodeSound::printFields(std::ostream& out, int indent) const
{
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodeSound::clearCloneMarks()
{
    VrmlNodeChild::clearCloneMarks();
    fieldTable().clearCloneMarks(*this);
}

void VrmlNodeSound::setField(const char* fieldName, const VrmlField& value)
{
    if (std::strcmp(fieldName, "source") == 0) {
        const VrmlSFNode* node = value.asSFNode();
        VrmlNode* source = node ? node->get() : nullptr;
        if (node &&
            (!source || source->asAudioClip() || source->asMovieTexture() || source->asProto())) {
            source_ = *node;
        } else {
            systemServices->error(
                "Invalid type (%s) for %s field of %s node (expected %s or %s).\n",
                value.typeName(), fieldName, typeName(), "AudioClip", "MovieTexture");
        }
        return;
    }
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeChild::setField(fieldName, value);
}

void VrmlNodeSound::render(Viewer* viewer)
{
    VrmlNode* source = source_.get();
    if (source && visitIsChanged(source)) visitRender(source, viewer);
    clearChanged();
}
