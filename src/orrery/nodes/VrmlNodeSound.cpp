/*
 * Describes the sound node's fields and draws its source when the source reports a change. The
 * field table uses isSoundSource to decide which nodes the source field takes. The values for
 * place, range and loudness are only stored, as render reads nothing but the source.
 */
#include "orrery/nodes/VrmlNodeSound.h"

#include "orrery/node/System.h"

#include <cstring>
#include <ostream>

namespace orrery {

namespace {

// The node must not be null, since it is asked for its type at once.
bool isSoundSource(VrmlNode* node)
{
    return node->asAudioClip() || node->asMovieTexture();
}

} // namespace

// Only direction is written; source takes an AudioClip, a MovieTexture, a PROTO
// instance or NULL.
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
        vrmlExposedField<&Self::source_>("source", R::never())
            .accepting(&isSoundSource, "AudioClip or MovieTexture"),
        vrmlField<&Self::spatialize_>("spatialize", R::never()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeSound::VrmlNodeSound(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
}

void VrmlNodeSound::render(Viewer* viewer)
{
    VrmlNode* source = source_.get();
    // The source alone decides: a change to the Sound's own fields does not cause it to be drawn.
    if (source && visitIsChanged(source)) visitRender(source, viewer);
    clearChanged();
}

}  // namespace orrery
