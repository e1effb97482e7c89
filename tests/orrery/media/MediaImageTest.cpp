/*
 * Checks how image files become frames, using small GIFs that are built in memory and written to
 * test files. Each test starts its SystemCapture before the load, because the error text is read
 * back from it afterwards and compared exactly. Results are then checked through the return value,
 * the sizes and the frame pointers. The later tests cover what remains after a failed reload and
 * how a list of urls is tried in order against a base document.
 */
#include "orrery/media/MediaImage.h"

#include "orrery/field/VrmlMFString.h"
#include "orrery/node/Doc.h"
#include "support/GifBuilder.h"
#include "support/MediaTestFiles.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

using Bytes = std::vector<unsigned char>;
const std::vector<GifBuilder::Colour> kRedBlue = {{255, 0, 0}, {0, 0, 255}};

// Index 0 is red and 1 is blue, so the frames are a red/blue checker, all blue and all red. Three
// distinct frames let a test notice one that is lost, repeated or out of order.
Bytes threeFrameGif()
{
    GifBuilder gif;
    gif.screen(2, 2, kRedBlue)
        .image(0, 0, 2, 2, {0, 1, 1, 0})
        .image(0, 0, 2, 2, {1, 1, 1, 1})
        .image(0, 0, 2, 2, {0, 0, 0, 0})
        .trailer();
    return gif.bytes();
}

TEST(MediaImage, NamesOtherThanGifAreRefusedWithBothLines)
{
    // The kind test is exact: "Gif" is not "gif" or "GIF".
    MediaTestFiles files;
    for (const char* name : {"wood.JPG", "wood.Gif", "wood.jpeg", "wood.png", "wood.PNG", "wood.bmp", "wood"}) {
        SCOPED_TRACE(name);
        // The bytes are a valid GIF under every name, so a refusal can only come from the name.
        const std::string path = files.write(name, threeFrameGif());
        SystemCapture capture;
        MediaImage image;
        EXPECT_FALSE(image.loadImage(path.c_str(), nullptr));
        EXPECT_EQ(capture.errors(), "Error: unrecognized image file format (" + path + ").\n" +
                                        "Error: unable to read image file (" + path + ").\n");
        EXPECT_EQ(image.pixels(), nullptr);
        EXPECT_EQ(image.frameCount(), 0);
        // The url stays set after a refused load, although no pixels or frames do.
        EXPECT_STREQ(image.url(), path.c_str());
    }
}

TEST(MediaImage, GifNamesInEitherCaseAreDecoded)
{
    MediaTestFiles files;
    for (const char* name : {"wood.gif", "wood.GIF", "a.b.gif"}) {
        SCOPED_TRACE(name);
        const std::string path = files.write(name, threeFrameGif());
        SystemCapture capture;
        MediaImage image(path.c_str());
        EXPECT_EQ(capture.errors(), "");
        EXPECT_EQ(image.width(), 2);
        EXPECT_EQ(image.height(), 2);
        EXPECT_EQ(image.nComponents(), 3);
        EXPECT_NE(image.pixels(), nullptr);
    }
}

TEST(MediaImage, ThreeFramesAreAllKept)
{
    MediaTestFiles files;
    const std::string path = files.write("anim.gif", threeFrameGif());
    SystemCapture capture;
    MediaImage image;
    // Must be an ASSERT: the lines below do pointer arithmetic on frameAt(), which needs real
    // frames.
    ASSERT_TRUE(image.loadImage(path.c_str(), nullptr));
    EXPECT_EQ(image.frameCount(), 3);
    EXPECT_EQ(image.pixels(), image.frameAt(0));
    // Each frame is 2 x 2 pixels of 3 components, hence 12 bytes. Indexes 0, 1, 1, 0 must come out
    // as red, blue, blue, red in that same order.
    EXPECT_EQ(Bytes(image.frameAt(0), image.frameAt(0) + 12),
              (Bytes{255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0}));
    EXPECT_EQ(Bytes(image.frameAt(1), image.frameAt(1) + 12), (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
    EXPECT_EQ(Bytes(image.frameAt(2), image.frameAt(2) + 12), (Bytes{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}));
    // Indexes outside 0 to 2 give null on both sides instead of wrapping or clamping.
    EXPECT_EQ(image.frameAt(3), nullptr);
    EXPECT_EQ(image.frameAt(-1), nullptr);
}

TEST(MediaImage, UndecodableGifGivesTheReaderMessageThenTheFileLine)
{
    MediaTestFiles files;
    // The six signature bytes are complete, but only one byte of the seven-byte screen descriptor
    // follows, so reading stops there.
    const std::string path = files.write("bad.gif", {'G', 'I', 'F', '8', '9', 'a', 1});
    SystemCapture capture;
    MediaImage image;
    EXPECT_FALSE(image.loadImage(path.c_str(), nullptr));
    EXPECT_EQ(capture.errors(), "Image reader: failed to read screen descriptor\n"
                                "Error: unable to read image file (" + path + ").\n");
    EXPECT_EQ(image.width(), 0);
}

TEST(MediaImage, MissingFileAndNullUrl)
{
    MediaTestFiles files;
    SystemCapture capture;
    MediaImage image;
    EXPECT_FALSE(image.loadImage(files.path("missing.gif").c_str(), nullptr));
    // A null url counts as a successful load of nothing, and it leaves both url and pixels null.
    // Like the missing file before it, it reports no message.
    EXPECT_TRUE(image.loadImage(nullptr, nullptr));
    EXPECT_EQ(image.url(), nullptr);
    EXPECT_EQ(image.pixels(), nullptr);
    EXPECT_EQ(capture.errors(), "");
}

TEST(MediaImage, ReloadingDropsThePreviousImage)
{
    MediaTestFiles files;
    const std::string good = files.write("good.gif", threeFrameGif());
    SystemCapture capture;
    MediaImage image(good.c_str());
    ASSERT_EQ(image.frameCount(), 3);
    // The old frames must go even though the new load fails; otherwise a caller would keep showing
    // the previous picture.
    EXPECT_FALSE(image.loadImage(files.path("missing.gif").c_str(), nullptr));
    EXPECT_EQ(image.frameCount(), 0);
    EXPECT_EQ(image.nComponents(), 0);
    EXPECT_EQ(image.pixels(), nullptr);
}

TEST(MediaImage, FirstReadableUrlRelativeToTheBaseIsLoaded)
{
    MediaTestFiles files;
    files.write("textures/wood.gif", threeFrameGif());
    files.write("textures/wood.jpg", threeFrameGif());
    Doc base(files.path("world.wrl").c_str(), nullptr);

    // Tried in order: the null entry is skipped, none.gif is missing, wood.jpg is refused by name,
    // and wood.gif loads and ends the search. The messages quote the url as listed, while url()
    // holds the resolved path.
    const char* urls[] = {nullptr, "textures/none.gif", "textures/wood.jpg", "textures/wood.gif", "later.gif"};
    SystemCapture capture;
    MediaImage image;
    ASSERT_TRUE(image.loadFirstImage(5, urls, &base));
    EXPECT_EQ(image.frameCount(), 3);
    EXPECT_EQ(std::string(image.url()), files.path("textures/wood.gif"));
    // Only the existing jpg says anything; the missing file is silent.
    EXPECT_EQ(capture.errors(), "Error: unrecognized image file format (textures/wood.jpg).\n"
                                "Error: unable to read image file (textures/wood.jpg).\n");

    capture.clear();
    const VrmlMFString field(std::vector<std::string>{"textures/none.gif", "textures/wood.gif"});
    MediaImage fromField;
    EXPECT_TRUE(fromField.loadFirstImage(field, &base));
    EXPECT_EQ(fromField.frameCount(), 3);

    // The same object still holds three frames here, so a count of 0 shows that a list with no
    // readable entry also empties it.
    const VrmlMFString nothing(std::vector<std::string>{"textures/none.gif"});
    EXPECT_FALSE(fromField.loadFirstImage(nothing, &base));
    EXPECT_EQ(fromField.frameCount(), 0);
    EXPECT_EQ(capture.errors(), "");
}

}  // namespace
