// The four VRML primitives become polygon primitive generators feeding the current mesh.
// Cone and Cylinder parts that are switched off are removed by a deleteComponent node between
// generator and mesh; with every part off the mesh is hidden instead.
#include <string>

#include "orrery/field/Fields.h"
#include "orrery/nodes/VrmlNodeBox.h"
#include "orrery/nodes/VrmlNodeCone.h"
#include "orrery/nodes/VrmlNodeCylinder.h"
#include "orrery/nodes/VrmlNodeSphere.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

// Subdivisions of the generated cones and cylinders; the face numbers of the component lists
// below depend on them (cone: 0 bottom, 1..20 sides; cylinder: 0..19 sides, 20 bottom, 21 top).
constexpr int kAxisSubdivisions = 20;

}  // namespace

// Writes the generator, its three sizes, the mesh's shading group and then the connection. The
// setAttr lines name no node, so they must stay directly behind the createNode they belong to.
void SceneWriter::convertBox(VrmlNodeBox& box)
{
    const int k = nextPrimitiveId();
    logNode(&box, "Box");
    if (verbose()) diag("\n");
    const VrmlSFVec3f& size = box.getSize();
    // Later lines must use the returned name, not build it again from k: if "polyCube3" is taken,
    // the claim gives "polyCube3_1".
    const std::string generator = names_.claimUnique("polyCube" + std::to_string(k));
    out_.put("createNode polyCube -n \"", generator, "\";\n");
    out_.put("\tsetAttr \".w\" ", size.x(), ";\n");
    out_.put("\tsetAttr \".h\" ", size.y(), ";\n");
    out_.put("\tsetAttr \".d\" ", size.z(), ";\n");
    joinShadingGroup(currentMeshName_);
    // The mesh is named here without a path, so currentMeshName_ has to be unique in the whole
    // scene.
    out_.put("connectAttr \"", generator, ".out\" \"", currentMeshName_, ".i\";\n");
}

// A sphere has no parts to switch off, so its generator always feeds the mesh directly.
void SceneWriter::convertSphere(VrmlNodeSphere& sphere)
{
    const int k = nextPrimitiveId();
    logNode(&sphere, "Sphere");
    if (verbose()) diag("\n");
    const std::string generator = names_.claimUnique("polySphere" + std::to_string(k));
    out_.put("createNode polySphere -n \"", generator, "\";\n");
    out_.put("\tsetAttr \".r\" ", sphere.getRadius(), ";\n");
    joinShadingGroup(currentMeshName_);
    out_.put("connectAttr \"", generator, ".out\" \"", currentMeshName_, ".i\";\n");
}

// Three outcomes: with both parts on the generator feeds the mesh directly, with one off a
// deleteComponent node sits between them, and with both off the mesh is hidden but still
// connected.
void SceneWriter::convertCone(VrmlNodeCone& cone)
{
    const int k = nextPrimitiveId();
    logNode(&cone, "Cone");
    if (verbose()) diag("\n");
    const std::string generator = names_.claimUnique("polyCone" + std::to_string(k));
    out_.put("createNode polyCone -n \"", generator, "\";\n");
    out_.put("\tsetAttr \".r\" ", cone.getBottomRadius(), ";\n");
    out_.put("\tsetAttr \".h\" ", cone.getHeight(), ";\n");
    // This value and the two fixed ones after it must agree with the literal face ranges below:
    // another subdivision count would leave "f[1:20]" naming the wrong faces.
    out_.put("\tsetAttr \".sa\" ", kAxisSubdivisions, ";\n");
    out_.text("\tsetAttr \".sh\" 1;\n");
    out_.text("\tsetAttr \".sc\" 0;\n");

    const bool bottom = cone.getBottom();
    const bool side = cone.getSide();
    bool deleteFaces = false;
    std::string deleter;  // the deleteComponent node, which carries the generator's number
    if (!bottom && !side) {
        out_.text("// cone set invisible as sides & cap are off in VRML input\n");
        // Names the mesh explicitly, because a bare attribute would not say that the mesh is meant
        // and not the generator created above.
        out_.put("setAttr \"", currentMeshName_, ".visibility\" 0;\n");
    } else if (!bottom || !side) {
        deleteFaces = true;
        // Claimed separately from the generator, so either name can get a suffix that the other
        // lacks.
        deleter = names_.claimUnique("deleteComponent" + std::to_string(k));
        out_.put("createNode deleteComponent -n\"", deleter, "\";\n");
        std::string components;
        // Counts the quoted entries, not the faces: with the side off the list reads 1 "f[1:20]",
        // though it covers twenty faces.
        int count = 0;
        if (!bottom) {
            // The trailing space separates this entry from the next one or from the closing
            // semicolon.
            components += "\"f[0]\" ";
            ++count;
        }
        if (!side) {
            components += "\"f[1:20]\" ";
            ++count;
        }
        out_.put("\tsetAttr \".dc\" -type \"componentList\" ", count, ' ', components, ";\n");
    }

    // Done in every case, so a hidden mesh joins its shading group too.
    joinShadingGroup(currentMeshName_);
    // By now both nodes have been created, so the connections can name them. The geometry runs
    // from the generator's .out to the deleter's .ig, and from its .og to the mesh's .i.
    if (deleteFaces) {
        out_.put("connectAttr \"", deleter, ".og\" \"", currentMeshName_, ".i\";\n");
        out_.put("connectAttr \"", generator, ".out\" \"", deleter, ".ig\";\n");
    } else {
        out_.put("connectAttr \"", generator, ".out\" \"", currentMeshName_, ".i\";\n");
    }
}

// Works as the cone does, but with three switches: any one or two parts that are off go into a
// single deleteComponent node, and only all three off hide the mesh.
void SceneWriter::convertCylinder(VrmlNodeCylinder& cylinder)
{
    const int k = nextPrimitiveId();
    logNode(&cylinder, "Cylinder");
    if (verbose()) diag("\n");
    const std::string generator = names_.claimUnique("polyCylinder" + std::to_string(k));
    out_.put("createNode polyCylinder -n \"", generator, "\";\n");
    out_.put("\tsetAttr \".r\" ", cylinder.getRadius(), ";\n");
    out_.put("\tsetAttr \".h\" ", cylinder.getHeight(), ";\n");
    out_.text("\tsetAttr \".tx\" 1;\n");
    out_.put("\tsetAttr \".sa\" ", kAxisSubdivisions, ";\n");
    out_.text("\tsetAttr \".sh\" 1;\n");
    out_.text("\tsetAttr \".sc\" 0;\n");

    const bool side = cylinder.getSide();
    const bool bottom = cylinder.getBottom();
    const bool top = cylinder.getTop();
    bool deleteFaces = false;
    std::string deleter;  // the deleteComponent node, which carries the generator's number
    if (!side && !bottom && !top) {
        out_.text("// Cylinder set invisible as sides & caps are off in VRML input\n");
        out_.put("setAttr \"", currentMeshName_, ".visibility\" 0;\n");
    } else if (!side || !bottom || !top) {
        // Reached with one or two parts off, so the list below is never empty and never covers the
        // whole cylinder.
        deleteFaces = true;
        deleter = names_.claimUnique("deleteComponent" + std::to_string(k));
        out_.put("createNode deleteComponent -n \"", deleter, "\";\n");
        // With side and top off and the bottom on, count ends at 2 and the list reads "f[0:19]"
        // "f[21]", which leaves only face 20.
        std::string components;
        int count = 0;
        if (!side) {
            components += "\"f[0:19]\" ";
            ++count;
        }
        if (!bottom) {
            components += "\"f[20]\" ";
            ++count;
        }
        if (!top) {
            components += "\"f[21]\" ";
            ++count;
        }
        out_.put("\tsetAttr \".dc\" -type \"componentList\" ", count, ' ', components, ";\n");
    }

    joinShadingGroup(currentMeshName_);
    // The mesh has one incoming connection either way: from the deleter if there is one, otherwise
    // from the generator. Connecting both to .i would make them compete for the same input.
    if (deleteFaces) {
        out_.put("connectAttr \"", deleter, ".og\" \"", currentMeshName_, ".i\";\n");
        out_.put("connectAttr \"", generator, ".out\" \"", deleter, ".ig\";\n");
    } else {
        out_.put("connectAttr \"", generator, ".out\" \"", currentMeshName_, ".i\";\n");
    }
}

}  // namespace vr2tarn
