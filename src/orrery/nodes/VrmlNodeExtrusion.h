// The "Extrusion" node: a cross section swept along a spine. Its four lists are
// always written, whatever their values.
#pragma once

#include "orrery/field/VrmlMFRotation.h"
#include "orrery/field/VrmlMFVec2f.h"
#include "orrery/field/VrmlMFVec3f.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

#include <array>

namespace orrery {

class VrmlNodeExtrusion : public VrmlNodeOf<VrmlNodeExtrusion, VrmlNodeGeometry> {
public:
    static constexpr const char* kTypeName = "Extrusion";

    explicit VrmlNodeExtrusion(VrmlScene* scene = nullptr);

    VrmlNodeExtrusion* asExtrusion() override { return this; }
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    // The viewer call reads the members directly, so overriding these getters does not alter the
    // drawn shape.
    virtual bool getBeginCap() const { return beginCap_.get(); }
    virtual bool getCcw() const { return ccw_.get(); }
    virtual bool getConvex() const { return convex_.get(); }
    virtual float getCreaseAngle() const { return creaseAngle_.get(); }
    virtual const VrmlMFVec2f& getCrossSection() const { return crossSection_; }
    virtual bool getEndCap() const { return endCap_.get(); }
    virtual const VrmlMFRotation& getOrientation() const { return orientation_; }
    virtual const VrmlMFVec2f& getScale() const { return scale_; }
    virtual bool getSolid() const { return solid_.get(); }
    virtual const VrmlMFVec3f& getSpine() const { return spine_; }

protected:
    friend VrmlNodeOf;
    VrmlNodeExtrusion(const VrmlNodeExtrusion& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    // A closed unit square (the last point repeats the first), and a spine of one unit up.
    static constexpr std::array<float, 10> kDefaultCrossSection = {1, 1, 1, -1, -1, -1, -1, 1, 1, 1};
    // Six floats make two points, (0, 0, 0) and (0, 1, 0), which is the fewest that
    // makeViewerObject accepts.
    static constexpr std::array<float, 6> kDefaultSpine = {0, 0, 0, 0, 1, 0};

    // The switches and the crease angle start at the values in their print rules in fieldTable();
    // change both sides together, or an omitted value would be read back differently.
    VrmlSFBool beginCap_{true};
    VrmlSFBool ccw_{true};
    VrmlSFBool convex_{true};
    VrmlSFFloat creaseAngle_{0.0f};
    // The count is in points, not floats: 10 / 2 = 5, namely (1, 1), (1, -1), (-1, -1), (-1, 1)
    // and (1, 1) again. Passing the plain array size would claim twice the data there is.
    VrmlMFVec2f crossSection_{kDefaultCrossSection.size() / 2, kDefaultCrossSection.data()};
    VrmlSFBool endCap_{true};
    // One rotation about the z axis by an angle of 0, so the section is not turned.
    VrmlMFRotation orientation_{0, 0, 1, 0};
    VrmlMFVec2f scale_{1, 1};
    VrmlSFBool solid_{true};
    // Three floats go to a point here, so the count is 6 / 3 = 2.
    VrmlMFVec3f spine_{kDefaultSpine.size() / 3, kDefaultSpine.data()};
};

}  // namespace orrery
