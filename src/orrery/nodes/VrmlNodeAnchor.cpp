/*
 * Makes a group act as a link: while its children are drawn, the viewer is told that this node is
 * the sensitive one, and activation hands the url list to the scene.
 */
#include "orrery/nodes/VrmlNodeAnchor.h"

#include "orrery/node/System.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/VrmlScene.h"

#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeAnchor::fieldTable()
{
    using Self = VrmlNodeAnchor;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::description_>("description", R::notNull()),
        vrmlExposedField<&Self::parameter_>("parameter", R::notEmpty()),
        vrmlExposedField<&Self::url_>("url", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeAnchor::VrmlNodeAnchor(VrmlScene* scene) : VrmlNodeOf(scene) {}

void VrmlNodeAnchor::render(Viewer* viewer)
{
    viewer->setSensitive(this);
    VrmlNodeGroup::render(viewer);
    // Must follow the group's drawing; otherwise geometry drawn later would still be tied to this
    // Anchor.
    viewer->setSensitive(nullptr);
}

void VrmlNodeAnchor::activate()
{
    if (!scene_ || url_.size() == 0) return;
    if (!scene_->loadFirstUrl(&url_, &parameter_)) {
        // Only the first url is named in the warning; a null entry becomes empty text because %s
        // needs a valid string.
        const char* first = url_.get(0);
        systemServices->warning("Couldn't load URL %s\n", first ? first : "");
    }
}

}  // namespace orrery
