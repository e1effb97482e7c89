// The registry of the 54 built-in node types: each class's declaration is made and
// handed to the built-in table, in the fixed registration order.
#include "orrery/node/BuiltInTypes.h"

#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/nodes/Bindables.h"
#include "orrery/nodes/Interpolators.h"
#include "orrery/nodes/Lights.h"
#include "orrery/nodes/Sensors.h"
#include "orrery/nodes/VrmlNodeAnchor.h"
#include "orrery/nodes/VrmlNodeAppearance.h"
#include "orrery/nodes/VrmlNodeAudioClip.h"
#include "orrery/nodes/VrmlNodeBillboard.h"
#include "orrery/nodes/VrmlNodeBox.h"
#include "orrery/nodes/VrmlNodeCollision.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCone.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"
#include "orrery/nodes/VrmlNodeCylinder.h"
#include "orrery/nodes/VrmlNodeElevationGrid.h"
#include "orrery/nodes/VrmlNodeExtrusion.h"
#include "orrery/nodes/VrmlNodeFontStyle.h"
#include "orrery/nodes/VrmlNodeIFaceSet.h"
#include "orrery/nodes/VrmlNodeILineSet.h"
#include "orrery/nodes/VrmlNodeImageTexture.h"
#include "orrery/nodes/VrmlNodeInline.h"
#include "orrery/nodes/VrmlNodeLOD.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "orrery/nodes/VrmlNodeMovieTexture.h"
#include "orrery/nodes/VrmlNodeNormal.h"
#include "orrery/nodes/VrmlNodePixelTexture.h"
#include "orrery/nodes/VrmlNodePointSet.h"
#include "orrery/nodes/VrmlNodeScript.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeSound.h"
#include "orrery/nodes/VrmlNodeSphere.h"
#include "orrery/nodes/VrmlNodeSwitch.h"
#include "orrery/nodes/VrmlNodeText.h"
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"
#include "orrery/nodes/VrmlNodeTextureTransform.h"
#include "orrery/nodes/VrmlNodeTimeSensor.h"
#include "orrery/nodes/VrmlNodeTransform.h"
#include "orrery/nodes/VrmlNodeWorldInfo.h"

namespace orrery {

// Calls the static declareType of each listed class with a null argument and returns the resulting
// pointers by value. Nothing is cached here, so a second call runs all the declareType calls
// again. The vector holds plain pointers, and destroying it does not delete the declarations. To
// add a node type, include its header above and add one entry to the list; a class that is only
// included is not registered. One header can supply several entries, as Bindables.h does for
// Background, Fog, NavigationInfo and Viewpoint.
std::vector<VrmlNodeDecl*> builtInTypes()
{
    // The language evaluates a braced list from left to right, so the declareType calls run in the
    // order written and each result lands at the matching index: Anchor at 0, Background at 3,
    // WorldInfo at 53. The entries are alphabetical by class name. Inserting one shifts all that
    // follow; a class placed between Box and Collision would move Collision from index 6 to 7.
    // Nothing here looks for duplicates, so a class listed twice would appear twice in the result.
    // Each class must offer an accessible declareType whose result converts to VrmlNodeDecl*, or
    // the list does not compile.
    return {
        VrmlNodeAnchor::declareType(nullptr),
        VrmlNodeAppearance::declareType(nullptr),
        VrmlNodeAudioClip::declareType(nullptr),
        VrmlNodeBackground::declareType(nullptr),
        VrmlNodeBillboard::declareType(nullptr),
        VrmlNodeBox::declareType(nullptr),
        VrmlNodeCollision::declareType(nullptr),
        VrmlNodeColor::declareType(nullptr),
        VrmlNodeColorInt::declareType(nullptr),
        VrmlNodeCone::declareType(nullptr),
        VrmlNodeCoordinate::declareType(nullptr),
        VrmlNodeCoordinateInt::declareType(nullptr),
        VrmlNodeCylinder::declareType(nullptr),
        VrmlNodeCylinderSensor::declareType(nullptr),
        VrmlNodeDirLight::declareType(nullptr),
        VrmlNodeElevationGrid::declareType(nullptr),
        VrmlNodeExtrusion::declareType(nullptr),
        VrmlNodeFog::declareType(nullptr),
        VrmlNodeFontStyle::declareType(nullptr),
        VrmlNodeGroup::declareType(nullptr),
        VrmlNodeIFaceSet::declareType(nullptr),
        VrmlNodeILineSet::declareType(nullptr),
        VrmlNodeImageTexture::declareType(nullptr),
        VrmlNodeInline::declareType(nullptr),
        VrmlNodeLOD::declareType(nullptr),
        VrmlNodeMaterial::declareType(nullptr),
        VrmlNodeMovieTexture::declareType(nullptr),
        VrmlNodeNavigationInfo::declareType(nullptr),
        VrmlNodeNormal::declareType(nullptr),
        VrmlNodeNormalInt::declareType(nullptr),
        VrmlNodeOrientationInt::declareType(nullptr),
        VrmlNodePixelTexture::declareType(nullptr),
        VrmlNodePlaneSensor::declareType(nullptr),
        VrmlNodePointLight::declareType(nullptr),
        VrmlNodePointSet::declareType(nullptr),
        VrmlNodePositionInt::declareType(nullptr),
        VrmlNodeProximitySensor::declareType(nullptr),
        VrmlNodeScalarInt::declareType(nullptr),
        VrmlNodeScript::declareType(nullptr),
        VrmlNodeShape::declareType(nullptr),
        VrmlNodeSound::declareType(nullptr),
        VrmlNodeSphere::declareType(nullptr),
        VrmlNodeSphereSensor::declareType(nullptr),
        VrmlNodeSpotLight::declareType(nullptr),
        VrmlNodeSwitch::declareType(nullptr),
        VrmlNodeText::declareType(nullptr),
        VrmlNodeTextureCoordinate::declareType(nullptr),
        VrmlNodeTextureTransform::declareType(nullptr),
        VrmlNodeTimeSensor::declareType(nullptr),
        VrmlNodeTouchSensor::declareType(nullptr),
        VrmlNodeTransform::declareType(nullptr),
        VrmlNodeViewpoint::declareType(nullptr),
        VrmlNodeVisibilitySensor::declareType(nullptr),
        VrmlNodeWorldInfo::declareType(nullptr),
    };
}

}  // namespace orrery
