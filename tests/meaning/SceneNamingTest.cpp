// Names checked by meaning: worlds that re-use DEF names, USE groups and named Shapes several
// times, choose Shapes by a Switch, instance PROTOs and share Material names are converted by the
// real program and read back with the independent reader. Every copy must land under its own
// transform with its own geometry, every reference must name exactly one node, and shaders must
// keep the colours and textures their Shapes give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SceneFileChecker.h"
#include "support/ConverterProcess.h"
#include "support/TaScene.h"

using namespace testsupport;

namespace {

using ta::Vec3;

// A triangle whose centroid is (1/3, 1/3, 0) in its own space.
const std::string kTriangle =
    "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } "
    "coordIndex [ 0 1 2 -1 ] } }";
constexpr double kThird = 1.0 / 3.0;

std::string header() { return "#VRML V2.0 utf8\n"; }

// Faults that make the scene file unsound whatever the world: the checker's and the reader's
// complaints, names beginning with a digit, and DAG paths or other names created twice.
void expectSound(const ta::ConverterResult& result)
{
    ASSERT_EQ(result.status, 0) << result.errors;
    ASSERT_FALSE(result.scene.empty());
    for (const SceneFileViolation& v : checkSceneFile(result.scene))
        ADD_FAILURE() << "check_ta line " << v.line << ": " << v.message;
    const ta::Scene scene(result.scene);
    for (const std::string& error : scene.errors()) { ADD_FAILURE() << "reader: " << error; }

    std::map<std::string, int> pathUses;
    for (const ta::Node& node : scene.nodes()) {
        if (node.name.empty()) continue;
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(node.name[0]))) << node.name;
        ++pathUses[node.path];
    }
    for (const auto& [path, uses] : pathUses) { EXPECT_EQ(uses, 1) << path << " created " << uses << " times"; }
}

Vec3 centroid(const std::vector<Vec3>& points)
{
    Vec3 sum;
    for (const Vec3& p : points) sum = sum + p;
    return points.empty() ? sum : (1.0 / static_cast<double>(points.size())) * sum;
}

bool before(Vec3 a, Vec3 b)
{
    if (std::fabs(a.x - b.x) > 1e-6) return a.x < b.x;
    if (std::fabs(a.y - b.y) > 1e-6) return a.y < b.y;
    return a.z < b.z - 1e-6;
}

// ---------------------------------------------------------------------------------------------
// Copies of DEF'd and USE'd triangles: each mesh must have its faces and sit where VRML puts it.

struct CopyCase {
    const char* label;
    std::string world;
    std::vector<Vec3> offsets;  // the translation each triangle copy ends up under
};

std::vector<CopyCase> copyCases()
{
    return {
        {"DuplicateDefSiblings",
         "DEF B Transform { translation 1 0 0 children " + kTriangle + " }\n" +
             "DEF B Transform { translation 0 2 0 children " + kTriangle + " }\n",
         {{1, 0, 0}, {0, 2, 0}}},
        {"DuplicateDefSiblingsInGroup",
         "Group { children [ DEF B Transform { translation 1 0 0 children " + kTriangle + " }\n" +
             "DEF B Transform { translation 0 2 0 children " + kTriangle + " }\n" +
             "DEF B Transform { translation 0 0 3 children " + kTriangle + " } ] }\n",
         {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}},
        {"UseGroupTwiceUnderOneParent",
         "Group { children [ DEF B Transform { translation 1 0 0 children " + kTriangle + " } USE B ] }\n",
         {{1, 0, 0}, {1, 0, 0}}},
        {"NestedUses",
         "DEF A Transform { translation 0 0 3 children [ DEF B Transform { translation 1 0 0 children " +
             kTriangle + " } USE B ] }\n" + "Transform { translation 10 0 0 children [ USE A USE A ] }\n",
         {{1, 0, 3}, {1, 0, 3}, {11, 0, 3}, {11, 0, 3}, {11, 0, 3}, {11, 0, 3}}},
        {"NamedShapeUsedTwice",
         "Transform { translation 1 0 0 children DEF S " + kTriangle + " }\n" +
             "Transform { translation 0 2 0 children [ USE S USE S ] }\n",
         {{1, 0, 0}, {0, 2, 0}, {0, 2, 0}}},
        {"DefNameOfGroupAndShapeAlike",
         "DEF X Transform { translation 1 0 0 children DEF X " + kTriangle + " }\nUSE X\n",
         {{1, 0, 0}, {0, 0, 0}}},
    };
}

class CopyPlacementTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyPlacementTest, EveryCopyHasItsOwnFacesWhereTheWorldPutsIt)
{
    const CopyCase& c = GetParam();
    const ta::ConverterResult result = ta::runConverter(header() + c.world);
    expectSound(result);
    const ta::Scene scene(result.scene);

    std::vector<Vec3> found;
    for (const ta::Node* mesh : scene.ofType("mesh")) {
        EXPECT_EQ(scene.faces(*mesh).size(), 1u) << mesh->path << " has no face of its own";
        found.push_back(centroid(scene.worldVertices(*mesh)));
    }
    std::vector<Vec3> expected;
    for (const Vec3& offset : c.offsets) expected.push_back(offset + Vec3{kThird, kThird, 0});
    std::sort(found.begin(), found.end(), before);
    std::sort(expected.begin(), expected.end(), before);
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_LT(ta::length(found[i] - expected[i]), 1e-5)
            << "copy " << i << " at " << found[i].x << ' ' << found[i].y << ' ' << found[i].z;
}

INSTANTIATE_TEST_SUITE_P(Names, CopyPlacementTest, ::testing::ValuesIn(copyCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Primitives: every primitive mesh must take its geometry from its own generator.

struct PrimitiveCase {
    const char* label;
    std::string world;
    std::size_t meshes;
};

std::vector<PrimitiveCase> primitiveCases()
{
    return {
        {"NamedShapeWithBoxUsedTwice",
         "Transform { translation 1 0 0 children DEF S Shape { geometry Box {} } }\n"
         "Transform { translation 0 2 0 children USE S }\n",
         2},
        {"NamedShapeWithSphereUsedTwiceUnderOneParent",
         "Group { children [ DEF S Shape { geometry Sphere {} } USE S ] }\n", 2},
        {"ShapeChosenBySwitch", "Switch { whichChoice 0 choice [ Shape { geometry Cone {} } ] }\n", 1},
        {"NamedShapeChosenBySwitch",
         "Switch { whichChoice 1 choice [ Shape { geometry Box {} } DEF S Shape { geometry Cylinder {} } ] }\n"
         "Transform { translation 3 0 0 children USE S }\n",
         2},
    };
}

class PrimitiveNamingTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveNamingTest, EveryMeshIsConnectedToItsOwnGenerator)
{
    const PrimitiveCase& c = GetParam();
    const ta::ConverterResult result = ta::runConverter(header() + c.world);
    expectSound(result);
    const ta::Scene scene(result.scene);

    const std::vector<const ta::Node*> meshes = scene.ofType("mesh");
    ASSERT_EQ(meshes.size(), c.meshes);
    std::set<std::string> generators;
    for (const ta::Node* mesh : meshes) {
        const ta::Node* transform = scene.parentOf(*mesh);
        ASSERT_NE(transform, nullptr) << mesh->name;
        EXPECT_NE(transform->name, mesh->name) << "a transform and its mesh share a name";
        std::string source;
        for (const ta::Connection& link : scene.connections())
            if (link.to == mesh->name + ".i" || link.to == mesh->path + ".i") source = link.from;
        ASSERT_FALSE(source.empty()) << mesh->name << " has no generator";
        const std::string generator = source.substr(0, source.find('.'));
        ASSERT_NE(scene.find(generator), nullptr) << generator;
        generators.insert(generator);
    }
    EXPECT_EQ(generators.size(), meshes.size()) << "meshes share a generator";
}

INSTANTIATE_TEST_SUITE_P(Names, PrimitiveNamingTest, ::testing::ValuesIn(primitiveCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// PROTO bodies whose IS-mapped nodes have no name.

const char* kProtoWorld = R"(#VRML V2.0 utf8
PROTO Thing [ field SFColor tint 1 0 0 field SFVec3f at 0 0 0 ] {
  Transform { translation IS at children Shape {
    appearance Appearance { material Material { diffuseColor IS tint } }
    geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } } }
}
Thing { tint 0 1 0 at 1 0 0 }
Thing { at 2 0 0 }
Group { children [ Thing { tint 0 0 1 at 3 0 0 } ] }
)";

TEST(ProtoNaming, TwoRunsWriteTheSameFileAndEachInstanceKeepsItsFields)
{
    const ta::ConverterResult first = ta::runConverter(kProtoWorld);
    const ta::ConverterResult second = ta::runConverter(kProtoWorld);
    expectSound(first);
    // The files agree apart from the time stamp in the header.
    auto body = [](const std::string& scene) { return scene.substr(scene.find("\nrequires")); };
    EXPECT_EQ(body(first.scene), body(second.scene));
    EXPECT_EQ(first.scene.find("0x"), std::string::npos) << "an address in a name";

    // Each instance: its triangle at its own translation, coloured by its own tint.
    const ta::Scene scene(first.scene);
    std::map<long, Vec3> colourAtX;
    for (const ta::Node* mesh : scene.ofType("mesh")) {
        const Vec3 c = centroid(scene.worldVertices(*mesh));
        const ta::Node* shader = nullptr;
        const std::string group = scene.shadingGroupOf(*mesh);
        const std::string source = scene.sourceOf(group + ".surfaceShader");
        shader = scene.find(source.substr(0, source.find('.')));
        ASSERT_NE(shader, nullptr) << mesh->name << " in " << group;
        const std::vector<double> colour = scene.numbers(*shader, ".c");
        ASSERT_EQ(colour.size(), 3u);
        colourAtX[std::lround(c.x - kThird)] = Vec3{colour[0] * 0.8, colour[1] * 0.8, colour[2] * 0.8};
    }
    const std::map<long, Vec3> expected = {{1, {0, 1, 0}}, {2, {1, 0, 0}}, {3, {0, 0, 1}}};
    ASSERT_EQ(colourAtX.size(), expected.size());
    for (const auto& [x, colour] : expected)
        EXPECT_LT(ta::length(colourAtX[x] - colour), 1e-5) << "instance at x=" << x;
}

// ---------------------------------------------------------------------------------------------
// Material names (-n) and shaders the package itself exported (-m).

std::string texturedBox(const std::string& material, const std::string& texture, double x)
{
    return "Transform { translation " + std::to_string(x) + " 0 0 children Shape { appearance Appearance { material " +
           material + (texture.empty() ? "" : " texture ImageTexture { url \"" + texture + "\" }") +
           " } geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] "
           "texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 ] } } } }\n";
}

struct MaterialCase {
    const char* label;
    const char* options;
    std::string world;
    // For the triangle at x = 0, 1, 2 ...: its diffuse colour and texture image ("" for none).
    std::vector<std::pair<Vec3, std::string>> looks;
    std::size_t shaders;  // distinct shaders the meshes use
};

std::vector<MaterialCase> materialCases()
{
    return {
        {"SameNameDifferentValues", "-n",
         texturedBox("DEF M Material { diffuseColor 1 0 0 }", "", 0) +
             texturedBox("DEF M Material { diffuseColor 0 1 0 }", "", 1) + texturedBox("USE M", "", 2),
         {{{1, 0, 0}, ""}, {{0, 1, 0}, ""}, {{0, 1, 0}, ""}},
         2},
        {"OneMaterialTwoTextures", "-n",
         texturedBox("DEF M Material { diffuseColor 0.5 0.5 0.5 }", "a.png", 0) +
             texturedBox("USE M", "b.png", 1) + texturedBox("USE M", "a.png", 2) + texturedBox("USE M", "", 3),
         {{{0.5, 0.5, 0.5}, "a.png"}, {{0.5, 0.5, 0.5}, "b.png"}, {{0.5, 0.5, 0.5}, "a.png"}, {{0.5, 0.5, 0.5}, ""}},
         3},
        {"TarnExportedNamesMerge", "-n -m",
         texturedBox("DEF lambert2_1 Material { diffuseColor 0 0 1 }", "", 0) +
             texturedBox("DEF lambert2_2 Material { diffuseColor 0 0 1 }", "", 1) +
             texturedBox("DEF blinn3_1 Material { diffuseColor 1 1 0 }", "t.png", 2) +
             texturedBox("DEF blinn3_4 Material { diffuseColor 1 1 0 }", "t.png", 3),
         {{{0, 0, 1}, ""}, {{0, 0, 1}, ""}, {{1, 1, 0}, "t.png"}, {{1, 1, 0}, "t.png"}},
         2},
        {"TarnExportedNamesWithDifferentValuesStayApart", "-n -m",
         texturedBox("DEF lambert2_1 Material { diffuseColor 0 0 1 }", "", 0) +
             texturedBox("DEF lambert2_2 Material { diffuseColor 1 0 0 }", "", 1) +
             texturedBox("DEF blinn3_1 Material { diffuseColor 1 1 0 }", "t.png", 2) +
             texturedBox("DEF blinn3_4 Material { diffuseColor 1 1 0 }", "u.png", 3),
         {{{0, 0, 1}, ""}, {{1, 0, 0}, ""}, {{1, 1, 0}, "t.png"}, {{1, 1, 0}, "u.png"}},
         4},
    };
}

class MaterialNamingMeaningTest : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(MaterialNamingMeaningTest, EveryShapeShowsItsOwnColourAndImage)
{
    const MaterialCase& c = GetParam();
    const ta::ConverterResult result = ta::runConverter(header() + c.world, c.options);
    expectSound(result);
    const ta::Scene scene(result.scene);

    std::set<std::string> shaders;
    std::map<long, std::pair<Vec3, std::string>> lookAtX;
    for (const ta::Node* mesh : scene.ofType("mesh")) {
        const long x = std::lround(centroid(scene.worldVertices(*mesh)).x - kThird);
        const std::string group = scene.shadingGroupOf(*mesh);
        const std::string source = scene.sourceOf(group + ".surfaceShader");
        const std::string shaderName = source.substr(0, source.find('.'));
        const ta::Node* shader = scene.find(shaderName);
        ASSERT_NE(shader, nullptr) << mesh->name << " in " << group;
        shaders.insert(shaderName);
        const std::vector<double> colour = scene.numbers(*shader, ".c");
        ASSERT_EQ(colour.size(), 3u) << shaderName;
        std::string image;
        const std::string texture = scene.sourceOf(shaderName + ".color");
        if (!texture.empty()) {
            const ta::Node* file = scene.find(texture.substr(0, texture.find('.')));
            ASSERT_NE(file, nullptr) << texture;
            const auto found = file->attributes.find(".fileTextureName");
            ASSERT_NE(found, file->attributes.end()) << texture;
            image = found->second.empty() ? "" : found->second.back();
        }
        lookAtX[x] = {Vec3{colour[0] * 0.8, colour[1] * 0.8, colour[2] * 0.8}, image};
    }
    ASSERT_EQ(lookAtX.size(), c.looks.size());
    for (std::size_t i = 0; i < c.looks.size(); ++i) {
        const auto& [colour, image] = lookAtX[static_cast<long>(i)];
        EXPECT_LT(ta::length(colour - c.looks[i].first), 1e-5) << "triangle " << i;
        EXPECT_NE(image.find(c.looks[i].second), std::string::npos) << "triangle " << i << " shows " << image;
        if (c.looks[i].second.empty()) {
            EXPECT_EQ(image, "") << "triangle " << i;
        }
    }
    EXPECT_EQ(shaders.size(), c.shaders);
}

INSTANTIATE_TEST_SUITE_P(Names, MaterialNamingMeaningTest, ::testing::ValuesIn(materialCases()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
