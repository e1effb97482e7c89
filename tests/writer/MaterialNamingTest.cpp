// Shader and shading-group names taken from DEF names (-n, -m), and the cache that keeps a
// material from being written twice.
#include <gtest/gtest.h>

#include <string>

#include "orrery/nodes/VrmlNodeMaterial.h"
#include "support/WriterTestSupport.h"

using namespace orrery;
using namespace vr2tarn;
using namespace testsupport;

namespace {

using namespace writer_test;

struct NamingCase {
    std::string defName;
    bool fromTarn;
    std::string shader;
    std::string group;
};

TEST(MaterialNamingTest, DefNamesBecomeSafeShaderAndGroupNames)
{
    const NamingCase cases[] = {
        {"Paint", false, "Paint", "PaintSG"},
        {"a-b:c#d", false, "a_b_c_d", "a_b_c_dSG"},
        {"x;y$z", false, "x_y_z", "x_y_zSG"},
        {"lambert1", false, "lambert1_1", "lambert1_1SG"},  // without -m: a new shader, the default one keeps its name
        {"lambert1_3", true, "lambert1", "initialShadingGroup"},
        {"blinn2_5", true, "blinn2", "blinn2SG"},
        {"a_b_-12", true, "a_b", "a_bSG"},        // the number may carry a sign
        {"tail_7x", true, "tail", "tailSG"},      // text after the number does not matter
        {"name_x", true, "name_x", "name_xSG"},   // no number after the last underscore
        {"plain", true, "plain", "plainSG"},
        {"odd;_4", true, "odd_", "odd_SG"},       // cut first, then made safe
        {std::string(2000, 'm'), false, std::string(1024, 'm'), std::string(1024, 'm') + "SG"},
    };
    for (const NamingCase& c : cases) {
        Nodes nodes;
        auto* material = nodes.make<VrmlNodeMaterial>(c.defName.c_str());
        ConvertOptions options;
        options.useMaterialNames = true;
        options.fromTarn = c.fromTarn;
        std::string scene;
        OutputBuffer out(scene);
        SceneWriter writer(out, options, nullptr);
        writer.convertMaterial(material, "");
        EXPECT_EQ(writer.currentMaterial(), c.shader) << c.defName.substr(0, 20);
        EXPECT_EQ(writer.currentShadingGroup(), c.group) << c.defName.substr(0, 20);
    }
}

TEST(MaterialNamingTest, CacheMatchesByNameOrByValuesAndTexture)
{
    Nodes nodes;
    auto* red = nodes.make<VrmlNodeMaterial>();
    auto* sameRed = nodes.make<VrmlNodeMaterial>();
    auto* almostRed = nodes.make<VrmlNodeMaterial>();
    auto* blue = nodes.make<VrmlNodeMaterial>();
    red->setField("diffuseColor", VrmlSFColor(1, 0, 0));
    sameRed->setField("diffuseColor", VrmlSFColor(1, 0, 0));
    almostRed->setField("diffuseColor", VrmlSFColor(1, 0, 5e-8f));  // within 1e-7
    blue->setField("diffuseColor", VrmlSFColor(0, 0, 1));

    std::string scene;
    OutputBuffer out(scene);
    SceneWriter writer(out, ConvertOptions(), nullptr);
    writer.convertMaterial(red, "");
    EXPECT_EQ(writer.currentShadingGroup(), "Mat1SG");
    writer.convertMaterial(sameRed, "");
    EXPECT_EQ(writer.currentShadingGroup(), "Mat1SG");
    writer.convertMaterial(almostRed, "");
    EXPECT_EQ(writer.currentShadingGroup(), "Mat1SG");
    writer.convertMaterial(red, "file9");  // same values, but a texture: a new material
    EXPECT_EQ(writer.currentShadingGroup(), "Mat4SG");
    writer.convertMaterial(blue, "");
    EXPECT_EQ(writer.currentShadingGroup(), "Mat5SG");
    out.flush();
    EXPECT_EQ(scene.find("Mat2"), std::string::npos);
    EXPECT_EQ(scene.find("Mat3"), std::string::npos);
    EXPECT_NE(scene.find("connectAttr -f file9.outColor Mat4.color;\n"), std::string::npos);
    EXPECT_NE(scene.find("\"lightLinker1.lnk[4].olnk\""), std::string::npos);  // Mat1 2, Mat4 3, Mat5 4
}


// The cache finds materials by their values through cells of 1/1024; values within 1e-7 of
// each other on two sides of a cell border must still be found, and among several equal
// materials the one written first wins.
TEST(MaterialNamingTest, CacheFindsEqualValuesAcrossCellBordersInWrittenOrder)
{
    const float border = 7.0f / 2048.0f;  // halfway between 3/1024 and 4/1024
    Nodes nodes;
    auto make = [&](float diffuseRed, float rest) {
        auto* material = nodes.make<VrmlNodeMaterial>();
        material->setField("diffuseColor", VrmlSFColor(diffuseRed, rest, rest));
        material->setField("emissiveColor", VrmlSFColor(rest, rest, rest));
        material->setField("specularColor", VrmlSFColor(rest, rest, rest));
        material->setField("shininess", VrmlSFFloat(rest));
        material->setField("transparency", VrmlSFFloat(rest));
        return material;
    };
    std::string scene;
    OutputBuffer out(scene);
    SceneWriter writer(out, ConvertOptions(), nullptr);
    auto groupOf = [&](VrmlNodeMaterial* material) {
        writer.convertMaterial(material, "");
        return writer.currentShadingGroup();
    };

    // One value near a border: the cell on its other side is searched too.
    EXPECT_EQ(groupOf(make(border - 6e-8f, 0.5f)), "Mat1SG");
    EXPECT_EQ(groupOf(make(border + 9e-8f, 0.5f)), "Mat2SG");  // 1.5e-7 from Mat1: not equal
    EXPECT_EQ(groupOf(make(border + 1e-8f, 0.5f)), "Mat1SG");  // equals both; Mat1 came first
    EXPECT_EQ(groupOf(make(border + 5e-8f, 0.5f)), "Mat2SG");  // 1.1e-7 from Mat1, 4e-8 from Mat2
    EXPECT_EQ(groupOf(make(border - 2e-7f, 0.5f)), "Mat5SG");

    // Every value near a border: searched through all entries, with the same answers.
    EXPECT_EQ(groupOf(make(border - 3e-8f, border - 3e-8f)), "Mat6SG");
    EXPECT_EQ(groupOf(make(border + 3e-8f, border + 3e-8f)), "Mat6SG");
    EXPECT_EQ(groupOf(make(border + 3e-8f, border + 2e-7f)), "Mat8SG");
}

}  // namespace
