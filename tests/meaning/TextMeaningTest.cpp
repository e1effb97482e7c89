// Text converted by the real program and read back with the independent reader: the letters
// land under the Shape's transform, flat, facing +Z, with the Shape's material; edges inside a
// letter are smooth and its outline hard; a textured Text carries s, t in [0, 1]; with no font
// the Shape writes nothing and -w says so once; the letter budget ends the run with its message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "SceneFileChecker.h"
#include "orrery/field/Fields.h"
#include "orrery/node/Limits.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeText.h"
#include "support/ConverterProcess.h"
#include "support/TaScene.h"
#include "support/WriterTestSupport.h"

using namespace testsupport;

namespace {

const std::string kHeader = "#VRML V2.0 utf8\n";

void expectChecked(const std::string& scene)
{
    for (const SceneFileViolation& v : checkSceneFile(scene)) { ADD_FAILURE() << "check_ta line " << v.line << ": " << v.message; }
}

TEST(TextMeaning, LettersAreAFlatMeshUnderTheShapesTransformFacingPlusZ)
{
    const ta::ConverterResult run = ta::runConverter(
        kHeader +
            "Transform { translation 1 2 3 children Shape {\n"
            "  appearance Appearance { material Material { diffuseColor 1 0 0 } texture ImageTexture { url \"a.gif\" } }\n"
            "  geometry Text { string [\"HI\", \"O8B\"] fontStyle FontStyle { size 2 justify \"MIDDLE\" } } } }\n",
        "-w");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Text"), std::string::npos) << run.errors;
    expectChecked(run.scene);
    const ta::Scene scene(run.scene);
    const std::vector<const ta::Node*> meshes = scene.ofType("mesh");
    ASSERT_EQ(meshes.size(), 1u);
    const ta::Node& mesh = *meshes[0];
    EXPECT_NE(scene.shadingGroupOf(mesh), "initialShadingGroup");

    const std::vector<ta::Vec3> vertices = scene.worldVertices(mesh);
    ASSERT_FALSE(vertices.empty());
    double minX = INFINITY, maxX = -INFINITY;
    for (const ta::Vec3& v : vertices) {
        EXPECT_NEAR(v.z, 3.0, 1e-6);
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR((minX + maxX) / 2, 1.0, 0.2);  // MIDDLE: centred on the Transform's x

    // Every face turns counter-clockwise seen from +Z; an edge two faces share is smooth,
    // an edge of one face (the outline) hard.
    const std::vector<std::vector<int>> faces = scene.faces(mesh);
    ASSERT_FALSE(faces.empty());
    std::map<std::pair<int, int>, int> uses;
    for (const std::vector<int>& face : faces) {
        ASSERT_EQ(face.size(), 3u);
        const ta::Vec3 normal = ta::cross(vertices[face[1]] - vertices[face[0]], vertices[face[2]] - vertices[face[0]]);
        EXPECT_GE(normal.z, 0.0);
        for (std::size_t k = 0; k < 3; ++k) {
            const int a = face[k], b = face[(k + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    int hard = 0, smooth = 0;
    for (const ta::Scene::Edge& edge : scene.edges(mesh)) {
        const int count = uses[{std::min(edge.a, edge.b), std::max(edge.a, edge.b)}];
        EXPECT_EQ(edge.hard, count == 1) << edge.a << "-" << edge.b << " used " << count;
        (edge.hard ? hard : smooth) += 1;
    }
    EXPECT_GT(hard, 0);
    EXPECT_GT(smooth, 0);

    // Texture coordinates for every corner, all in [0, 1].
    const std::vector<double> uv = scene.numbers(mesh, ".uv");
    ASSERT_FALSE(uv.empty());
    for (double value : uv) {
        EXPECT_GE(value, 0.0);
        EXPECT_LE(value, 1.0);
    }
    for (const std::vector<int>& corners : scene.faceCornerLists(mesh, "mf")) { EXPECT_EQ(corners.size(), 3u); }
}

TEST(TextMeaning, WithoutATextureNoTextureCoordinates)
{
    const ta::ConverterResult run = ta::runConverter(kHeader + "Shape { geometry Text { string \"A\" } }\n");
    const ta::Scene scene(run.scene);
    ASSERT_EQ(scene.ofType("mesh").size(), 1u);
    EXPECT_FALSE(scene.has(*scene.ofType("mesh")[0], ".uv"));
    expectChecked(run.scene);
}

TEST(TextMeaning, WithoutAFontTheShapeWritesNothingAndWarnsOnce)
{
    // A font configuration that knows no font folder.
    const std::filesystem::path config = std::filesystem::temp_directory_path() / "vr2tarn_no_fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const char* before = std::getenv("FONTCONFIG_FILE");
    const std::string saved = before != nullptr ? before : "";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    const ta::ConverterResult run = ta::runConverter(
        kHeader + "Shape { geometry Text { string \"A\" } }\nShape { geometry Text { string \"B\" } }\n"
                  "Shape { geometry Box {} }\n",
        "-w");
    if (before != nullptr) setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else unsetenv("FONTCONFIG_FILE");
    std::filesystem::remove(config);

    EXPECT_EQ(run.status, 0);
    const ta::Scene scene(run.scene);
    EXPECT_EQ(scene.ofType("mesh").size(), 1u);  // the Box's
    const std::string warning = "Sorry, no font was found for Text nodes; they are left out\n";
    const std::size_t at = run.errors.find(warning);
    ASSERT_NE(at, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(warning, at + 1), std::string::npos) << "said twice";
    expectChecked(run.scene);
}

TEST(TextMeaning, TheLetterBudgetEndsTheConversionWithItsMessage)
{
    writer_test::Nodes nodes;
    auto* root = nodes.make<VrmlNodeGroup>("root");
    auto* shape = nodes.make<VrmlNodeShape>();
    auto* text = nodes.make<VrmlNodeText>();
    const char* strings[] = {"HELLO", "WORLD"};
    text->setField("string", VrmlMFString(2, strings));
    writer_test::setNodeField(shape, "geometry", text);
    auto* later = nodes.make<VrmlNodeShape>("Later");
    auto* laterText = nodes.make<VrmlNodeText>();
    const char* laterStrings[] = {"X"};
    laterText->setField("string", VrmlMFString(1, laterStrings));
    writer_test::setNodeField(later, "geometry", laterText);
    writer_test::setChildren(root, {shape, later});

    const Budgets saved = budgets();
    budgets().textLetters = 7;
    const writer_test::Conversion conversion = writer_test::convert(root);
    budgets() = saved;
    EXPECT_NE(conversion.diagnostics.find("Error: the scene's Text nodes hold more than 7 letters (the letters budget); "
                                          "the rest is not converted.\n"),
              std::string::npos)
        << conversion.diagnostics;
    EXPECT_EQ(conversion.scene.find("Later"), std::string::npos);  // nothing after the budget ran out
    // What fitted is kept: the mesh of HELLO, its letters' faces written, not an empty node.
    const ta::Scene scene(conversion.scene);
    const std::vector<const ta::Node*> meshes = scene.ofType("mesh");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_FALSE(scene.faces(*meshes[0]).empty());
}

}  // namespace
