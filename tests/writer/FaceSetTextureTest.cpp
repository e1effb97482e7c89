// Texture coordinates of IndexedFaceSets through the real program, read back by meaning: each
// face corner's "mf" number names the texture coordinate VRML97 gives that corner, and no
// corner names a texture coordinate the mesh does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GeometryTestSupport.h"

using namespace testsupport;

namespace {

using namespace geometry_test;

// A square of two triangles; texCoordIndex maps vertex v to texture coordinate 3 - v.
constexpr const char* kSquare = "IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } "
                                "coordIndex [0 1 2 -1 0 2 3 -1] ";
constexpr const char* kTexCoord = "texCoord TextureCoordinate { point [0 0, 1 0, 1 1, 0 1] } ";
constexpr const char* kReversedIndex = "texCoordIndex [3 2 1 -1 3 1 0 -1] ";

TEST(FaceSetTextureTest, CornersNameTheTextureCoordinatesTheWorldGivesThem)
{
    enum class Numbers { None, SameAsVertex, ThreeMinusVertex };
    struct Case {
        const char* name;
        std::string fields;
        std::size_t uvPairs;  // 0: no uv block
        Numbers numbers;
    };
    const Case cases[] = {
        // Without texture coordinates texCoordIndex means nothing: no numbers into a missing block.
        {"index without coordinates", kReversedIndex, 0, Numbers::None},
        {"coordinates and index", std::string(kTexCoord) + kReversedIndex, 4, Numbers::ThreeMinusVertex},
        {"coordinates without index", kTexCoord, 4, Numbers::SameAsVertex},
        {"neither", "", 0, Numbers::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = convertPlaced(kSquare + c.fields + "}");
        expectSound(converted);
        const ta::Node* mesh = onlyOfType(converted.scene, "mesh");
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(converted.scene.numbers(*mesh, ".uv").size(), 2 * c.uvPairs);
        EXPECT_EQ(converted.scene.has(*mesh, ".uv"), c.uvPairs > 0);
        const std::vector<std::vector<int>> faces = converted.scene.faces(*mesh);
        const std::vector<std::vector<int>> numbers = converted.scene.faceCornerLists(*mesh, "mf");
        ASSERT_EQ(faces.size(), 2u);
        ASSERT_EQ(numbers.size(), faces.size());
        for (std::size_t f = 0; f < faces.size(); ++f) {
            std::vector<int> expected;
            for (int v : faces[f]) {
                if (c.numbers == Numbers::SameAsVertex) expected.push_back(v);
                if (c.numbers == Numbers::ThreeMinusVertex) expected.push_back(3 - v);
            }
            EXPECT_EQ(numbers[f], expected) << "face " << f;
        }
    }
}

}  // namespace
