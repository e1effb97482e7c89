// The registry of the 54 built-in node types: each class's declaration is made and
// added to the built-in list, in the fixed registration order.
#include "orrery/node/BuiltInTypes.h"

#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlScope.h"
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

void registerBuiltInTypes()
{
    VrmlScope::addBuiltIn(VrmlNodeAnchor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeAppearance::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeAudioClip::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeBackground::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeBillboard::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeBox::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeCollision::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeColor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeColorInt::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeCone::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeCoordinate::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeCoordinateInt::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeCylinder::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeCylinderSensor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeDirLight::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeElevationGrid::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeExtrusion::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeFog::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeFontStyle::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeGroup::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeIFaceSet::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeILineSet::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeImageTexture::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeInline::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeLOD::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeMaterial::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeMovieTexture::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeNavigationInfo::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeNormal::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeNormalInt::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeOrientationInt::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodePixelTexture::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodePlaneSensor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodePointLight::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodePointSet::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodePositionInt::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeProximitySensor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeScalarInt::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeScript::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeShape::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeSound::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeSphere::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeSphereSensor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeSpotLight::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeSwitch::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeText::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeTextureCoordinate::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeTextureTransform::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeTimeSensor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeTouchSensor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeTransform::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeViewpoint::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeVisibilitySensor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeWorldInfo::declareType(nullptr));
}

}  // namespace orrery
