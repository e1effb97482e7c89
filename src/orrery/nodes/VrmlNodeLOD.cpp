/*
 * Draws the one level that fits the distance between the viewer's position and center. Distances
 * stay squared from render() to levelIndexFor(), which saves taking a root.
 */
#include "orrery/nodes/VrmlNodeLOD.h"

#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlFieldTable.h"

#include <algorithm>
#include <ostream>

namespace orrery {

const VrmlFieldTable& VrmlNodeLOD::fieldTable()
{
    using Self = VrmlNodeLOD;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::level_>("level", R::notEmpty()),
        vrmlField<&Self::center_>("center", R::near(0, 0, 0)),
        vrmlField<&Self::range_>("range", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeLOD::VrmlNodeLOD(VrmlScene* scene) : VrmlNodeOf(scene) {}

// With ranges 10 and 20 and three levels, a squared distance of 225 is not below 100 but is below
// 400, giving index 1; exactly 400 gives 2. With two levels that 2 is cut to 1.
std::size_t VrmlNodeLOD::levelIndexFor(double squaredDistance) const
{
    const std::size_t levels = level_.size();
    // Without ranges the last level is used. Zero levels would wrap this unsigned subtraction, so
    // render() returns before calling.
    std::size_t index = levels - 1;
    if (range_.size() > 0) {
        index = range_.size();
        for (std::size_t i = 0; i < range_.size(); ++i) {
            const double r = range_[i];
            if (squaredDistance < r * r) {
                index = i;
                break;
            }
        }
    }
    return std::min(index, levels - 1);
}

void VrmlNodeLOD::render(Viewer* viewer)
{
    clearChanged();
    if (level_.size() == 0) return;

    float x = 0, y = 0, z = 0;
    viewer->getPosition(&x, &y, &z);
    const double dx = static_cast<double>(x) - center_.x();
    const double dy = static_cast<double>(y) - center_.y();
    const double dz = static_cast<double>(z) - center_.z();
    const double squaredDistance = dx * dx + dy * dy + dz * dz;

    if (VrmlNode* chosen = level_[levelIndexFor(squaredDistance)])
        VrmlNode::visitRender(chosen, viewer);

    // Includes the levels that were not drawn, whose marks would otherwise remain set.
    for (std::size_t i = 0; i < level_.size(); ++i)
        if (VrmlNode* level = level_[i]) level->clearChanged();
}

}  // namespace orrery
