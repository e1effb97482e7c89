// The registry of the 54 built-in node types: each class's declaration is made and
// added to the built-in list, in the fixed registration order.
#include "vrml/node/BuiltInTypes.h"

#include "vrml/node/VrmlNodeGroup.h"
#include "vrml/nodes/Bindables.h"
#include "vrml/nodes/Interpolators.h"
#include "vrml/nodes/Lights.h"
#include "vrml/nodes/Sensors.h"
#include "vrml/nodes/VrmlNodeAnchor.h"
#include "vrml/nodes/VrmlNodeAppearance.h"
#include "vrml/nodes/VrmlNodeAudioClip.h"
#include "vrml/nodes/VrmlNodeBillboard.h"
#include "vrml/nodes/VrmlNodeBox.h"
#include "vrml/nodes/VrmlNodeCollision.h"
#include "vrml/nodes/VrmlNodeColor.h"
#include "vrml/nodes/VrmlNodeCone.h"
#include "vrml/nodes/VrmlNodeCoordinate.h"
#include "vrml/nodes/VrmlNodeCylinder.h"
#include "vrml/nodes/VrmlNodeElevationGrid.h"
#include "vrml/nodes/VrmlNodeExtrusion.h"
#include "vrml/nodes/VrmlNodeFontStyle.h"
#include "vrml/nodes/VrmlNodeIFaceSet.h"
#include "vrml/nodes/VrmlNodeILineSet.h"
#include "vrml/nodes/VrmlNodeImageTexture.h"
#include "vrml/nodes/VrmlNodeInline.h"
#include "vrml/nodes/VrmlNodeLOD.h"
#include "vrml/nodes/VrmlNodeMaterial.h"
#include "vrml/nodes/VrmlNodeMovieTexture.h"
#include "vrml/nodes/VrmlNodeNormal.h"
#include "vrml/nodes/VrmlNodePixelTexture.h"
#include "vrml/nodes/VrmlNodePointSet.h"
#include "vrml/nodes/VrmlNodeScript.h"
#include "vrml/nodes/VrmlNodeShape.h"
#include "vrml/nodes/VrmlNodeSound.h"
#include "vrml/nodes/VrmlNodeSphere.h"
#include "vrml/nodes/VrmlNodeSwitch.h"
#include "vrml/nodes/VrmlNodeText.h"
#include "vrml/nodes/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/VrmlNodeTextureTransform.h"
#include "vrml/nodes/VrmlNodeTimeSensor.h"
#include "vrml/nodes/VrmlNodeTransform.h"
#include "vrml/nodes/VrmlNodeWorldInfo.h"
#include "vrml/node/VrmlScope.h"

// Each call goes to a static function of VrmlScope, so the types are added to one list and not to
// the scope of some document. The lines run alphabetically by class name, which makes a missing or
// doubled type easy to spot. No flag records that the function has run: a second call passes all
// the declarations to addBuiltIn() again.
void registerBuiltInTypes()
{
    // The null argument means that no declaration is handed in to be filled.
    // VrmlNodeInline::nodeDecl() makes the same call to find its own type.
    VrmlScope::addBuiltIn(VrmlNodeAnchor::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeAppearance::declareType(nullptr));
    // AudioClip, MovieTexture, Script and TimeSensor are the types whose nodes VrmlScene::update()
    // runs itself, before it delivers any queued event.
    VrmlScope::addBuiltIn(VrmlNodeAudioClip::declareType(nullptr));
    // Background, Fog, NavigationInfo and Viewpoint are the bindable types: the scene keeps a list
    // and a bind stack for each, and binds the first node of each list when a world is put in
    // place.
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
    // Worlds do not use the class names: this class is the node written as IndexedLineSet. A
    // lookup by type name therefore depends on the text in the declaration.
    VrmlScope::addBuiltIn(VrmlNodeILineSet::declareType(nullptr));
    VrmlScope::addBuiltIn(VrmlNodeImageTexture::declareType(nullptr));
    // Inline gives its declaration a table with just the url field and names Group's declareType
    // as its parent, so a change to Group's interface reaches Inline as well.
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
    // This declaration covers the Script type as a whole. Fields that a single Script declares are
    // kept on that node, which is why clearNodeFields() in the scene goes through script->fields()
    // besides the declaration's fields.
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
