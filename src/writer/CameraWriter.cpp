// Viewpoint conversion: a Viewpoint becomes a transform at its position and orientation
// holding a camera shape. Both look along their local -Z with +Y up, so the Viewpoint's own
// rotation is the camera transform's rotation.
#include <cmath>
#include <string>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/Bindables.h"
#include "writer/NameRegistry.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

constexpr float kDefaultFieldOfView = 0.785398f;
constexpr double kPi = 3.14159265358979323846;

// The camera's focal length (mm) for a vertical angle of view of `fieldOfView` radians with
// the default 36 x 24 mm film back: half the film height over the tangent of half the angle.
double focalLengthFor(float fieldOfView) { return 12.0 / std::tan(static_cast<double>(fieldOfView) / 2.0); }

}  // namespace

void SceneWriter::convertViewpoint(VrmlNode* node, const std::string& parentPath, int parentId)
{
    VrmlNodeViewpoint* viewpoint = node != nullptr ? node->asViewpoint() : nullptr;
    if (viewpoint == nullptr) return;
    logNode(node, "Viewpoint");
    if (verbose()) diag("\n");

    int transformId = NameRegistry::kNoParent;
    const std::string name = names_.claimChild(parentId, placedNodeName(node), transformId);
    const std::string path = writePlacingTransform(name, parentPath, viewpoint->getPosition().get(),
                                                   viewpoint->getOrientation().get());

    // A field of view outside (0, pi) has no camera; the VRML default stands in for it.
    float fieldOfView = viewpoint->getFieldOfView();
    if (!(fieldOfView > 0.0f && static_cast<double>(fieldOfView) < kPi)) {
        warnOnce(warnedFieldOfView_, "Sorry, a Viewpoint fieldOfView outside 0 to pi is written as the default 0.785398");
        fieldOfView = kDefaultFieldOfView;
    }
    int shapeId = NameRegistry::kNoParent;
    const std::string shapeName = names_.claimChild(transformId, name + "Shape", shapeId);
    out_.put("createNode camera -n \"", shapeName, "\" -p \"", path, "\";\n");
    out_.put("\tsetAttr \".fl\" ", focalLengthFor(fieldOfView), ";\n");

    if (!viewpoint->getDescription().str().empty())
        warnOnce(warnedDescriptions_, "Sorry, Viewpoint descriptions are not supported");
}

}  // namespace vr2tarn
