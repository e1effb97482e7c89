// Transform conversion: a VRML Transform becomes a transform node with translate, rotate and
// scale attributes. center and scaleOrientation have no counterpart and are not written.
#include "vrml/field/Fields.h"
#include "vrml/node/VrmlNode.h"
#include "vrml/nodes/VrmlNodeTransform.h"
#include "writer/OutputBuffer.h"
#include "writer/RotationLine.h"
#include "writer/SceneWriter.h"

void SceneWriter::convertTransform(VrmlNode* node, const std::string& writtenName, const std::string& parentPath)
{
    logNode(node, "Transform");
    if (verbose()) diag("\n");
    VrmlNodeTransform* transform = node != nullptr ? node->asTransform() : nullptr;
    if (transform == nullptr) return;

    out_.text("createNode transform");
    if (!writtenName.empty()) out_.put(" -n \"", writtenName, '"');
    if (!parentPath.empty()) out_.put(" -p \"", parentPath, '"');
    out_.text(";\n");

    const VrmlSFVec3f& translation = transform->getTranslation();
    out_.put("\tsetAttr \".t\" -type \"double3\" ", translation.x(), ' ', translation.y(), ' ', translation.z(),
             ";\n");
    const VrmlSFRotation& rotation = transform->getRotation();
    writeRotationLine(out_, rotation.x(), rotation.y(), rotation.z(), rotation.angle(), options_.angleFactor);
    const VrmlSFVec3f& scale = transform->getScale();
    out_.put("\tsetAttr \".s\" -type \"double3\" ", scale.x(), ' ', scale.y(), ' ', scale.z(), ";\n");
}
