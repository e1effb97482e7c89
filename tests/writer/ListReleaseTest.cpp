// A face set's value lists are given back once written when nothing else can read them: the
// walk meets the face set once, and no other node or list shares them. Giving them back must
// never change what is written, however the world shares its nodes.
#include <gtest/gtest.h>

#include <string>

#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlScene.h"
#include "orrery/nodes/VrmlNodeColor.h"
#include "orrery/nodes/VrmlNodeCoordinate.h"
#include "orrery/nodes/VrmlNodeIFaceSet.h"
#include "orrery/nodes/VrmlNodeNormal.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeSwitch.h"
#include "orrery/nodes/VrmlNodeTextureCoordinate.h"
#include "support/SceneTestSupport.h"
#include "support/WriterTestSupport.h"
#include "writer/SceneWriter.h"

using namespace orrery;
using namespace vr2tarn;
using namespace testsupport;

namespace {

using namespace writer_test;

// A square face set with every value list; `coord` replaces its Coordinate node.
std::string faceSet(const std::string& coord = "Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }")
{
    return "IndexedFaceSet { coord " + coord +
           " normal Normal { vector [0 0 1, 0 0 1, 0 0 1, 0 0 1] }"
           " color Color { color [1 0 0, 0 1 0, 0 0 1, 1 1 1] }"
           " texCoord TextureCoordinate { point [0 0, 1 0, 1 1, 0 1] }"
           " coordIndex [0 1 2 3 -1] }";
}

// The top-level node `index` of the world as the Shape it is or holds first, and that
// Shape's face set.
VrmlNodeIFaceSet* faceSetAt(VrmlNodeGroup* root, long index)
{
    VrmlNode* node = root->child(index);
    while (node != nullptr && node->asShape() == nullptr) {
        VrmlNodeGroup* group = node->asGroup();
        node = group != nullptr && group->childCount() > 0 ? group->child(0) : nullptr;
    }
    return node != nullptr ? node->asShape()->getGeometry()->asIFaceSet() : nullptr;
}

// How many of the face set's four value lists still hold their values.
int listsKept(VrmlNodeIFaceSet* faceSet)
{
    int kept = 0;
    kept += faceSet->getCoord()->asCoordinate()->getPoint().size() > 0 ? 1 : 0;
    kept += faceSet->getNormal()->asNormal()->getVector().size() > 0 ? 1 : 0;
    kept += faceSet->colorNode()->getColor().size() > 0 ? 1 : 0;
    kept += faceSet->getTexCoord()->asTextureCoordinate()->getPoint().size() > 0 ? 1 : 0;
    return kept;
}

TEST(ListRelease, ListsOnlyOneMeshReadsAreGivenBackAndTheSceneFileIsTheSame)
{
    const std::string world =
        // 0: read once, though named: a DEF name is no second parent.
        "DEF Once Shape { geometry " + faceSet("DEF OnceCoord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] }") +
        " }\n"
        // 1: a Transform met twice.
        "Group { children [ DEF Twice Transform { children Shape { geometry " + faceSet() + " } } USE Twice ] }\n"
        // 2 and 3: one face set in two Shapes.
        "Shape { geometry DEF SharedFaces " + faceSet() + " }\n"
        "Shape { geometry USE SharedFaces }\n"
        // 4 and 5: one Coordinate in two face sets (the other lists are their own).
        "Shape { geometry " + faceSet("DEF SharedCoord Coordinate { point [0 0 0, 2 0 0, 2 2 0, 0 2 0] }") + " }\n"
        "Shape { geometry " + faceSet("USE SharedCoord") + " }\n"
        // 6: a Switch met twice, choosing a Shape.
        "Group { children [ DEF Choice Switch { whichChoice 0 choice Shape { geometry " + faceSet() + " } }\n"
        "  Transform { translation 0 0 1 children USE Choice } ] }\n"
        // 7 and 8: a PROTO whose Shape is met through each of two instances.
        "PROTO Tile [ field SFVec3f at 0 0 0 ] { Transform { translation IS at children Shape { geometry " + faceSet() +
        " } } }\n"
        "Tile { at 1 0 0 }\nTile { at 2 0 0 }\n";
    TempWorldDir dir;
    const std::string path = dir.writeWorld("shared.wrl", world);

    ConvertOptions keeping;
    ConvertOptions releasing;
    releasing.releaseWrittenLists = true;
    VrmlScene kept(path.c_str(), nullptr);
    VrmlScene released(path.c_str(), nullptr);
    ASSERT_NE(kept.root(), nullptr);
    ASSERT_NE(released.root(), nullptr);
    kept.root()->setName("root", nullptr);
    released.root()->setName("root", nullptr);
    const Conversion before = convert(kept.root(), keeping);
    const Conversion after = convert(released.root(), releasing);
    ASSERT_NE(before.scene.find(".uv[0:3]"), std::string::npos);
    EXPECT_TRUE(after.scene == before.scene);
    EXPECT_EQ(after.diagnostics, before.diagnostics);

    VrmlNodeGroup* root = released.root();
    EXPECT_EQ(listsKept(faceSetAt(root, 0)), 0);
    EXPECT_EQ(listsKept(faceSetAt(root, 1)), 4);
    EXPECT_EQ(listsKept(faceSetAt(root, 2)), 4);
    // The shared Coordinate stays; the lists of the face sets' own go.
    EXPECT_EQ(listsKept(faceSetAt(root, 4)), 1);
    EXPECT_EQ(listsKept(faceSetAt(root, 5)), 1);
    EXPECT_EQ(faceSetAt(root, 4)->getCoord()->asCoordinate()->getPoint().size(), 4u);
    // The Switch's choice and the PROTO's Shape are met more than once.
    VrmlNode* choice = root->child(6)->asGroup()->child(0)->asSwitch()->getChoice()[0];
    EXPECT_EQ(listsKept(choice->asShape()->getGeometry()->asIFaceSet()), 4);
    for (long i = 7; i < 9; ++i) {
        VrmlNodeIFaceSet* tile = faceSetAt(root, i);
        ASSERT_NE(tile, nullptr) << i;
        EXPECT_EQ(listsKept(tile), 4) << i;
    }
    // Without the setting nothing is given back.
    for (long i = 0; i < 6; ++i) EXPECT_EQ(listsKept(faceSetAt(kept.root(), i)), 4) << i;
}

}  // namespace
