// The "ElevationGrid" node: a height field of xDimension by zDimension points.
#pragma once

#include "orrery/field/VrmlMFFloat.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFInt.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/nodes/VrmlNodeGeometry.h"

#include <cstdint>

namespace orrery {

class VrmlNodeElevationGrid : public VrmlNodeOf<VrmlNodeElevationGrid, VrmlNodeGeometry> {
public:
    static constexpr const char* kTypeName = "ElevationGrid";

    explicit VrmlNodeElevationGrid(VrmlScene* scene = nullptr);

    VrmlNodeElevationGrid* asElevationGrid() override { return this; }
    // Narrows the color slot to its real type, replacing the base version that returns null.
    VrmlNodeColor* colorNode() override;
    Viewer::Object makeViewerObject(Viewer* viewer) override;

    // Returns the slot as it is held, possibly null and not cast; a caller that wants the vectors
    // must go through asNormal(), as makeViewerObject does.
    virtual VrmlNode* getNormal() const { return normal_.get(); }
    virtual VrmlNode* getTexCoord() const { return texCoord_.get(); }
    virtual bool getCcw() const { return ccw_.get(); }
    virtual bool getColorPerVertex() const { return colorPerVertex_.get(); }
    virtual float getCreaseAngle() const { return creaseAngle_.get(); }
    virtual const VrmlMFFloat& getHeight() const { return height_; }
    virtual bool getNormalPerVertex() const { return normalPerVertex_.get(); }
    virtual bool getSolid() const { return solid_.get(); }
    virtual std::int32_t getXDimension() const { return xDimension_.get(); }
    virtual float getXSpacing() const { return xSpacing_.get(); }
    virtual std::int32_t getZDimension() const { return zDimension_.get(); }
    virtual float getZSpacing() const { return zSpacing_.get(); }

protected:
    friend VrmlNodeOf;
    VrmlNodeElevationGrid(const VrmlNodeElevationGrid& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    // The three slots start empty, and a null slot is not written.
    VrmlSFNode color_;
    VrmlSFNode normal_;
    VrmlSFNode texCoord_;
    // From here on, each single value starts at the number in its print rule in fieldTable(). The
    // two must change together, or a value left out when writing would be read back as something
    // else.
    VrmlSFBool ccw_{true};
    VrmlSFBool colorPerVertex_{true};
    VrmlSFFloat creaseAngle_{0.0f};
    // Starts empty, so a new grid builds no viewer object until heights are set, whatever its
    // dimensions are.
    VrmlMFFloat height_;
    VrmlSFBool normalPerVertex_{true};
    VrmlSFBool solid_{true};
    VrmlSFInt xDimension_{0};
    VrmlSFFloat xSpacing_{1.0f};
    VrmlSFInt zDimension_{0};
    VrmlSFFloat zSpacing_{1.0f};
};

}  // namespace orrery
