// Shape, appearance and property nodes: their written fields (Material's near
// tests, FontStyle's family and justify rules), the node constraints of Appearance,
// texture sizes rounded to powers of two, and what Shape and Appearance draw.
#include "orrery/field/Fields.h"
#include "orrery/nodes/VrmlNodeAppearance.h"
#include "orrery/nodes/VrmlNodeBox.h"
#include "orrery/nodes/VrmlNodeFontStyle.h"
#include "orrery/nodes/VrmlNodeImageTexture.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "orrery/nodes/VrmlNodeMovieTexture.h"
#include "orrery/nodes/VrmlNodePixelTexture.h"
#include "orrery/nodes/VrmlNodeShape.h"
#include "orrery/nodes/VrmlNodeTextureTransform.h"
#include "orrery/node/VrmlScene.h"
#include "support/RecordingViewer.h"
#include "support/SystemCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

// Drives the material, font, texture, movie and shape nodes through setField, eventIn and render,
// and compares the results as exact text. printed() returns what printFields writes, where a field
// at its default leaves no line, and RecordingViewer logs the drawing calls of a render in order.
// Rendering can change a node: a pixel texture keeps its scaled image afterwards. Checks of error
// messages need a SystemCapture that is alive while the call under test runs.
std::string printed(const VrmlNode& node)
{
    std::ostringstream out;
    node.printFields(out, 0);
    return out.str();
}

// Builds a buffer whose length matches its size exactly, 15 bytes for 3 by 5 at one component.
// Each byte is 7, so the contents are still predictable after scaling.
VrmlSFImage image(int width, int height, int components)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * components), 7);
    return VrmlSFImage(width, height, components, std::move(pixels));
}

// The comparison with the defaults has a small tolerance: 0.80000005f is stored as the float just
// above 0.8f and still counts as the default, while a blue of 0.001 against 0 is written.
TEST(MaterialTest, ValuesWithinAHairOfTheDefaultsAreNotWritten)
{
    Ref<VrmlNodeMaterial> material(new VrmlNodeMaterial(nullptr));
    material->setField("ambientIntensity", VrmlSFFloat(0.2f));
    material->setField("diffuseColor", VrmlSFColor(0.8f, 0.8f, 0.80000005f));
    EXPECT_EQ(printed(*material), "");
    material->setField("transparency", VrmlSFFloat(0.5f));
    material->setField("emissiveColor", VrmlSFColor(0, 0, 0.001f));
    // Lines come in the node's own order, not in the order of the setField calls, which set
    // transparency first.
    EXPECT_EQ(printed(*material), "\n    emissiveColor 0 0 0.001\n    transparency 0.5");
}

// An empty list or the one default word leaves no line. One other word is written bare and two
// words in brackets; BEGIN twice is written although both words equal the default.
TEST(FontStyleTest, FamilyAndJustifyAreWrittenUnlessEmptyOrTheSingleDefault)
{
    struct Case {
        const char* field;
        std::vector<std::string> words;
        std::string written;
    };
    const Case cases[] = {
        {"family", {"SERIF"}, ""},
        {"family", {}, ""},
        {"family", {"SANS"}, "\n    family \"SANS\" "},
        {"family", {"SERIF", "TYPEWRITER"}, "\n    family [\"SERIF\" \"TYPEWRITER\" ]"},
        {"justify", {"BEGIN"}, ""},
        {"justify", {}, ""},
        {"justify", {"MIDDLE"}, "\n    justify \"MIDDLE\" "},
        {"justify", {"BEGIN", "BEGIN"}, "\n    justify [\"BEGIN\" \"BEGIN\" ]"},
    };
    for (const Case& c : cases) {
        Ref<VrmlNodeFontStyle> style(new VrmlNodeFontStyle(nullptr));
        style->setField(c.field, VrmlMFString(std::vector<std::string>(c.words)));
        // The cases share one test, so the failure text has to tell which one broke.
        EXPECT_EQ(printed(*style), c.written) << c.field << " with " << c.words.size() << " words";
    }
}

// An empty language and the style PLAIN leave no line, and neither does a size one float step
// below 1.
TEST(FontStyleTest, LanguageAndStyleAreWrittenOnlyWithAMeaningfulText)
{
    Ref<VrmlNodeFontStyle> style(new VrmlNodeFontStyle(nullptr));
    style->setField("language", VrmlSFString(""));
    style->setField("style", VrmlSFString("PLAIN"));
    EXPECT_EQ(printed(*style), "");
    style->setField("language", VrmlSFString("en"));
    style->setField("style", VrmlSFString("BOLD"));
    style->setField("size", VrmlSFFloat(0.99999994f));   // within 1e-7 of the default
    EXPECT_EQ(printed(*style), "\n    language \"en\"\n    style \"BOLD\"");
}

TEST(AppearanceTest, TextureFieldRefusesAMaterial)
{
    Ref<VrmlNodeAppearance> appearance(new VrmlNodeAppearance(nullptr));
    Ref<VrmlNodeMaterial> material(new VrmlNodeMaterial(nullptr));
    // Must exist before setField runs, so that the refusal is collected here.
    SystemCapture capture;
    appearance->setField("texture", VrmlSFNode(material.get()));
    EXPECT_EQ(capture.errors(),
              "Invalid type (SFNode) for texture field of Appearance node (expected Texture).\n");
    EXPECT_EQ(appearance->getTexture(), nullptr);
    capture.clear();
    // The same node is accepted by this field, so the refusal above comes from the constraint of
    // the texture field and not from the node itself.
    appearance->setField("material", VrmlSFNode(material.get()));
    EXPECT_EQ(capture.errors(), "");
    EXPECT_EQ(appearance->getMaterial(), material.get());
}

struct PixelCase {
    int width, height;
    // The viewer's whole log for one render; an empty string means that nothing was drawn.
    std::string drawn;
};

class PixelTextureSizeTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PixelTextureSizeTest, IsRoundedDownToPowersOfTwo)
{
    const PixelCase& c = GetParam();
    Ref<VrmlNodePixelTexture> texture(new VrmlNodePixelTexture(nullptr));
    texture->setField("image", image(c.width, c.height, 3));
    RecordingViewer viewer;
    texture->render(&viewer);
    EXPECT_EQ(viewer.text(), c.drawn);
}

// Each side drops to the largest power of two that is not above it, with 256 as the limit: 3 by 5
// becomes 2 by 4, and 512 becomes 256 although it is a power of two already. A side of 1 draws
// nothing, and 4 by 2 needs no scaling call.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PixelTextureSizeTest,
    ::testing::Values(PixelCase{3, 5, "scaleTexture 3 5 2 4 3\ninsertTexture 2 4 3 1 1 data\n"},
                      PixelCase{300, 300, "scaleTexture 300 300 256 256 3\ninsertTexture 256 256 3 1 1 data\n"},
                      PixelCase{1, 8, ""},
                      PixelCase{8, 1, ""},
                      PixelCase{4, 2, "insertTexture 4 2 3 1 1 data\n"},
                      PixelCase{512, 2, "scaleTexture 512 2 256 2 3\ninsertTexture 256 2 3 1 1 data\n"}));

// The first render replaces the stored 3 by 5 image with a 2 by 4 one, so 15 bytes become 8. The
// second render finds the texture already made and sends just a reference to it.
TEST(PixelTextureTest, ScalingChangesTheImageInPlaceAndTheTextureIsReused)
{
    Ref<VrmlNodePixelTexture> texture(new VrmlNodePixelTexture(nullptr));
    texture->setField("image", image(3, 5, 1));
    texture->setField("repeatT", VrmlSFBool(false));
    RecordingViewer viewer;
    texture->render(&viewer);
    EXPECT_EQ(texture->imageWidth(), 2);
    EXPECT_EQ(texture->imageHeight(), 4);
    EXPECT_EQ(texture->getImage().byteCount(), 8u);
    viewer.clear();
    texture->render(&viewer);
    EXPECT_EQ(viewer.text(), "insertTextureReference 1 1\n");
    // Printing after a render writes the scaled image, not the one that was set.
    EXPECT_EQ(printed(*texture), "\n    repeatT FALSE\n    image 2 4 1 7 7 7 7 7 7 7 7 ");
}

// 4 by 4 pixels with 3 components need 48 bytes and the image has 5, so the render must make no
// viewer call.
TEST(PixelTextureTest, ImageWithTooFewBytesMakesNoTexture)
{
    Ref<VrmlNodePixelTexture> texture(new VrmlNodePixelTexture(nullptr));
    texture->setField("image", VrmlSFImage(4, 4, 3, std::vector<unsigned char>(5, 1)));
    RecordingViewer viewer;
    texture->render(&viewer);
    EXPECT_EQ(viewer.text(), "");
}

// Setting url loads nothing: before a render the size and count getters answer 0 and the pixel
// pointer is null, while the url itself can be printed.
TEST(ImageTextureTest, UndrawnTextureHasNoImage)
{
    Ref<VrmlNodeImageTexture> texture(new VrmlNodeImageTexture(nullptr));
    texture->setField("url", VrmlMFString("wood.gif"));
    EXPECT_EQ(texture->componentCount(), 0);
    EXPECT_EQ(texture->imageWidth(), 0);
    EXPECT_EQ(texture->imageHeight(), 0);
    EXPECT_EQ(texture->frameCount(), 0);
    EXPECT_EQ(texture->pixelData(), nullptr);
    EXPECT_EQ(printed(*texture), "\n    url \"wood.gif\" ");
}

TEST(ImageTextureTest, UnreadableUrlIsReportedThroughTheSystemServices)
{
    Ref<VrmlNodeImageTexture> texture(new VrmlNodeImageTexture(nullptr));
    texture->setField("url", VrmlMFString("/nonexistent/wood.gif"));
    RecordingViewer viewer;
    // The url is read during render, so the capture has to start before it.
    SystemCapture capture;
    texture->render(&viewer);
    EXPECT_EQ(capture.errors(),
              "Error: couldn't read ImageTexture from URL \"/nonexistent/wood.gif\" \n");
    EXPECT_EQ(viewer.text(), "");
}

TEST(MovieTextureTest, SpeedEventIsIgnoredWhilePlaying)
{
    // Declared before the nodes so that it outlives them: a movie takes itself off its scene's
    // list when it is destroyed.
    VrmlScene scene;
    Ref<VrmlNodeMaterial> target(new VrmlNodeMaterial(&scene));
    Ref<VrmlNodeMovieTexture> movie(new VrmlNodeMovieTexture(&scene));
    EXPECT_EQ(scene.movies(), VrmlScene::NodeList{movie.get()});
    // The route turns a speed change into a queued event that can be counted; both ends carry an
    // SFFloat.
    movie->addRoute("speed_changed", target.get(), "set_shininess");
    movie->setField("startTime", VrmlSFTime(5.0));

    const VrmlSFFloat fast(2.0f);
    movie->eventIn(1.0, "set_speed", &fast);
    EXPECT_EQ(movie->getSpeed(), 2.0f);
    EXPECT_TRUE(movie->changedFlag());
    EXPECT_EQ(scene.pendingEventCount(), 1);
    EXPECT_EQ(printed(*movie), "\n    speed 2\n    startTime 5");

    // Time 4 lies before startTime 5 and leaves the movie idle; time 6 starts it.
    movie->update(4.0);
    EXPECT_FALSE(movie->getIsActive());
    movie->update(6.0);
    ASSERT_TRUE(movie->getIsActive());
    const VrmlSFFloat slow(0.5f);
    // The flag is still set from the earlier change, so it is cleared to show that the next event
    // does not set it again.
    movie->clearChanged();
    movie->eventIn(7.0, "speed", &slow);
    EXPECT_EQ(movie->getSpeed(), 2.0f);
    EXPECT_FALSE(movie->changedFlag());
    // Still the event of the first change: scene.update has not run, so nothing has taken it off
    // the queue.
    EXPECT_EQ(scene.pendingEventCount(), 1);
}

TEST(MovieTextureTest, LeavesTheMovieListOfItsScene)
{
    VrmlScene first;
    VrmlScene second;
    {
        Ref<VrmlNodeMovieTexture> movie(new VrmlNodeMovieTexture(&first));
        Ref<VrmlNode> copy(movie->cloneSelf());
        // The copy joins no list, so the size stays 1 while both nodes are alive.
        EXPECT_EQ(first.movies().size(), 1u);
        movie->addToScene(&second, nullptr);
        EXPECT_TRUE(first.movies().empty());
        EXPECT_EQ(second.movies(), VrmlScene::NodeList{movie.get()});
    }
    // The inner block has released the movie, which takes it off the second list.
    EXPECT_TRUE(second.movies().empty());
}

// The twelve setMaterial numbers are ambient intensity, diffuse, emissive, shininess, specular and
// transparency. The texture transform call comes even without a TextureTransform node, with values
// that leave the coordinates as they are.
TEST(ShapeTest, DrawsAppearanceThenGeometryInOneObject)
{
    Ref<VrmlNodeShape> shape(new VrmlNodeShape(nullptr));
    shape->setName("S");
    auto* appearance = new VrmlNodeAppearance(nullptr);
    auto* material = new VrmlNodeMaterial(nullptr);
    auto* texture = new VrmlNodePixelTexture(nullptr);
    // Both sides are powers of two already, so the log has no scaleTexture call.
    texture->setField("image", image(2, 2, 4));
    appearance->setField("material", VrmlSFNode(material));
    appearance->setField("texture", VrmlSFNode(texture));
    shape->setField("appearance", VrmlSFNode(appearance));
    shape->setField("geometry", VrmlSFNode(new VrmlNodeBox(nullptr)));
    RecordingViewer viewer;
    shape->render(&viewer);
    // A four-component texture makes the material white and opaque.
    EXPECT_EQ(viewer.text(),
              "beginObject S\n"
              "setMaterial 0.2 1 1 1 0 0 0 0.2 0 0 0 0\n"
              "setTextureTransform 0 0 0 1 1 0 0\n"
              "insertTexture 2 2 4 1 1 data\n"
              "setMaterialMode 4 0\n"
              "insertBox 2 2 2\n"
              "endObject\n");
}

// Without an appearance, setColor replaces setMaterial and the first number of setMaterialMode is
// 0, against 4 with the four-component texture above. An unnamed shape leaves just a space after
// beginObject.
TEST(ShapeTest, WithoutAppearanceDrawsWhite)
{
    Ref<VrmlNodeShape> shape(new VrmlNodeShape(nullptr));
    shape->setField("geometry", VrmlSFNode(new VrmlNodeBox(nullptr)));
    RecordingViewer viewer;
    shape->render(&viewer);
    EXPECT_EQ(viewer.text(), "beginObject \nsetColor 1 1 1 1\nsetMaterialMode 0 0\ninsertBox 2 2 2\nendObject\n");
}

TEST(ShapeTest, WithoutGeometryDrawsNothing)
{
    Ref<VrmlNodeShape> shape(new VrmlNodeShape(nullptr));
    auto* appearance = new VrmlNodeAppearance(nullptr);
    // Raises the flag so that the last check can see it fall: the shape clears its appearance's
    // flag even when it draws nothing.
    appearance->markChanged();
    shape->setField("appearance", VrmlSFNode(appearance));
    RecordingViewer viewer;
    shape->render(&viewer);
    EXPECT_EQ(viewer.text(), "");
    EXPECT_FALSE(appearance->changedFlag());
}

TEST(TextureTransformTest, WritesOnlyChangedValues)
{
    Ref<VrmlNodeTextureTransform> transform(new VrmlNodeTextureTransform(nullptr));
    // 1.00000001f is nearer to 1 than to the next float, about 1.00000012, so it is stored as
    // exactly 1.
    transform->setField("scale", VrmlSFVec2f(1, 1.00000001f));
    EXPECT_EQ(printed(*transform), "");
    transform->setField("rotation", VrmlSFFloat(0.5f));
    EXPECT_EQ(printed(*transform), "\n    rotation 0.5");
}

} // namespace
