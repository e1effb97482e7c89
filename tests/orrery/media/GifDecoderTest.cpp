/*
 * Checks decodeGif against small GIF files put together in memory, comparing the pixels, the
 * number of frames and the exact text of the messages. Helpers build the bytes, decode() runs the
 * decoder inside a SystemCapture, and the tests look at the three results it returns together.
 * They tell apart silent success, success with a message, and failure, which must leave no frame
 * behind, not even those already read. Tables of cases cover pixel layouts, messages and errors,
 * while the last group feeds files whose sizes, indices or bytes do not fit. Messages are compared
 * character by character, spelling included, so a changed wording in the decoder has to be changed
 * here too.
 */
#include "orrery/media/GifDecoder.h"

#include "support/GifBuilder.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

using Bytes = std::vector<unsigned char>;
using Colours = std::vector<GifBuilder::Colour>;

// Two entries with unequal channels, so the image needs colour components; index 0 is red and
// index 1 blue throughout the tests.
const Colours kRedBlue = {{255, 0, 0}, {0, 0, 255}};
// Every entry has equal channels, which lets the decoder store grey as a single component.
const Colours kBlackWhite = {{0, 0, 0}, {255, 255, 255}};
// All twelve channel values differ, so a swapped pixel, row or channel shows in the result.
const Colours kFourColours = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};

struct Decoded {
    bool ok = false;
    GifImage image;
    std::string messages;
};

// The capture has to exist before the decoder runs and be read before it goes out of scope, or the
// messages would be lost to the test.
Decoded decode(const Bytes& bytes, std::size_t maxBytes = kMaxMediaBytes)
{
    SystemCapture capture;
    Decoded result;
    result.ok = decodeGif(bytes, result.image, maxBytes);
    result.messages = capture.all();
    return result;
}

// Ends where the first block would start and has no trailer, so an error case can append raw bytes
// of its own. An empty table gives a file without a global colour table.
Bytes header(const Colours& table, int width = 2, int height = 2)
{
    GifBuilder gif;
    gif.screen(width, height, table);
    return gif.bytes();
}

// A one-image file of the given size whose pixels are the indices, row by row.
Bytes oneImage(const Colours& table, int width, int height, const std::vector<int>& indices,
               int transparentIndex = -1)
{
    GifBuilder gif;
    gif.screen(width, height, table);
    // The graphic control block has to come before the image it applies to. The default index of
    // -1 leaves it out and the image opaque.
    if (transparentIndex >= 0) gif.graphicControl(transparentIndex);
    gif.image(0, 0, width, height, indices).trailer();
    return gif.bytes();
}

// ---------------------------------------------------------------------------
// Pixel layout: the component count follows the colour table and transparency.

struct LayoutCase {
    const char* name;
    Colours table;
    int transparentIndex;
    // 1 is grey, 2 grey with alpha, 3 colour and 4 colour with alpha.
    int components;
    Bytes pixels;
};

class GifLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(GifLayout, TwoByTwoImageHasTheComponentsOfItsTable)
{
    const LayoutCase& c = GetParam();
    // The indices 0 1 1 0 differ along both rows and columns, so a transposed or shifted image
    // would not pass unless it happened to be symmetric, as a plain transposition is.
    const Decoded d = decode(oneImage(c.table, 2, 2, {0, 1, 1, 0}, c.transparentIndex));
    ASSERT_TRUE(d.ok) << d.messages;
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.image.width, 2);
    EXPECT_EQ(d.image.height, 2);
    EXPECT_EQ(d.image.components, c.components);
    ASSERT_EQ(d.image.frames.size(), 1u);
    EXPECT_EQ(d.image.frames[0], c.pixels);
}

// A transparent pixel keeps its table colour and only gets alpha 0: with index 1 transparent, blue
// comes out as 0, 0, 255, 0. The names become part of the test names, for which gtest accepts only
// letters, digits and underscores, each name once.
INSTANTIATE_TEST_SUITE_P(
    Tables, GifLayout,
    testing::Values(
        LayoutCase{"ColourOpaque", kRedBlue, -1, 3, {255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0}},
        LayoutCase{"ColourTransparent", kRedBlue, 1, 4,
                   {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0, 0, 255}},
        LayoutCase{"GreyOpaque", kBlackWhite, -1, 1, {0, 255, 255, 0}},
        LayoutCase{"GreyTransparent", kBlackWhite, 0, 2, {0, 0, 255, 255, 255, 255, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GifDecoder, LargeImageRoundTripsThroughTwelveBitCodesAndTableResets)
{
    // Random indices over 256 colours fill the 4096-entry table several times.
    Colours table(256);
    // The first channel equals the index, so a wrong pixel in a failure message names the index
    // that was decoded.
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                                              static_cast<unsigned char>(i / 2)};
    // A fixed seed makes each run decode the same image, and the plain remainder is used because
    // standard distributions may give different numbers with another library.
    std::mt19937 random(7);
    std::vector<int> indices(128 * 128);
    // Seven in eight pixels come from just four colours, so strings repeat and grow long; the rest
    // draw on all 256 and keep new strings coming.
    for (int& index : indices) index = static_cast<int>(random() % 8 == 0 ? random() % 256 : random() % 4);

    const Decoded d = decode(oneImage(table, 128, 128, indices));
    ASSERT_TRUE(d.ok) << d.messages;
    EXPECT_EQ(d.messages, "");
    ASSERT_EQ(d.image.frames.size(), 1u);
    Bytes expected;
    for (int index : indices) {
        const auto& c = table[static_cast<std::size_t>(index)];
        expected.insert(expected.end(), c.begin(), c.end());
    }
    EXPECT_EQ(d.image.frames[0], expected);
}

TEST(GifDecoder, InterlacedImagesComeOutInRowOrder)
{
    // Heights below 8 leave some interlace passes empty.
    for (int height : {1, 2, 3, 4, 5, 7, 8, 9, 17}) {
        SCOPED_TRACE(height);
        std::vector<int> rowOrder;
        std::vector<int> interlaced;
        // The two pixels hold the row number modulo 4 and its successor, so neighbouring rows
        // never look alike.
        for (int row = 0; row < height; ++row) rowOrder.insert(rowOrder.end(), {row % 4, (row + 1) % 4});
        // The same rows in the order an interlaced file stores them: every eighth row from 0,
        // every eighth from 4, every fourth from 2, then the odd ones. For a height of 4 that is
        // 0, 2, 1, 3.
        for (int row : GifBuilder::interlacedRows(height))
            interlaced.insert(interlaced.end(), {row % 4, (row + 1) % 4});

        GifBuilder gif;
        gif.screen(2, height, kFourColours);
        gif.image(0, 0, 2, height, interlaced, GifImageOptions::withInterlace()).trailer();

        const Decoded d = decode(gif.bytes());
        // The same picture stored without interlacing serves as the expected result, so both files
        // must decode to identical bytes.
        const Decoded plain = decode(oneImage(kFourColours, 2, height, rowOrder));
        ASSERT_TRUE(d.ok) << d.messages;
        ASSERT_TRUE(plain.ok) << plain.messages;
        EXPECT_EQ(d.messages, "");
        ASSERT_EQ(d.image.frames.size(), 1u);
        EXPECT_EQ(d.image.frames[0], plain.image.frames[0]);
    }
}

TEST(GifDecoder, FramesAreScreenSizedAndLaterOnesDrawOverTheEarlier)
{
    GifBuilder gif;
    gif.screen(2, 2, kFourColours)
        .image(0, 0, 2, 2, {0, 1, 2, 3})
        .image(1, 0, 1, 1, {2})                               // one pixel changes
        .image(0, 0, 2, 2, {3, 3, 3, 3}, GifImageOptions::withLocalTable(kRedBlue))   // the local table stays in force
        .image(0, 1, 2, 1, {1, 1})
        .trailer();
    const Decoded d = decode(gif.bytes());
    ASSERT_TRUE(d.ok) << d.messages;
    EXPECT_EQ(d.messages, "");
    ASSERT_EQ(d.image.frames.size(), 4u);
    EXPECT_EQ(d.image.frames[0], (Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
    // The one-pixel frame changes only the top right pixel, to entry 2; the other three are
    // carried over from the frame before.
    EXPECT_EQ(d.image.frames[1], (Bytes{10, 20, 30, 70, 80, 90, 70, 80, 90, 100, 110, 120}));
    // Index 3 is beyond the two-entry local table and takes entry 0.
    EXPECT_EQ(d.image.frames[2], (Bytes{255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}));
    // The last image brings no table of its own, yet its index 1 is blue and not 40, 50, 60: the
    // local table of the third image still applies. Its top row stays red from that image.
    EXPECT_EQ(d.image.frames[3], (Bytes{255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));
}

TEST(GifDecoder, ReadsAtMost256Frames)
{
    GifBuilder gif;
    gif.screen(1, 1, kRedBlue);
    for (int i = 0; i < 300; ++i) gif.image(0, 0, 1, 1, {i % 2});
    // No trailer: reading stops after frame 256 without looking further.
    const Decoded d = decode(gif.bytes());
    ASSERT_TRUE(d.ok) << d.messages;
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.image.frames.size(), kMaxGifFrames);
}

TEST(GifDecoder, ExtensionsAreSkippedAndTransparencyStaysInForce)
{
    GifBuilder gif;
    // The short control block has its transparency bit set but only two data bytes. If it were
    // obeyed, the first frame would have four components and not three.
    gif.screen(1, 2, kRedBlue)
        .comment({'h', 'i'})
        .raw({'!', 0xFF, 3, 'a', 'b', 'c', 2, 'd', 'e', 0})   // an application extension
        .raw({'!', 0xF9, 2, 1, 0, 0})                         // too short to name an index
        .image(0, 0, 1, 2, {0, 1})
        .graphicControl(1)
        .image(0, 0, 1, 2, {1, 0})
        .trailer();
    const Decoded d = decode(gif.bytes());
    ASSERT_TRUE(d.ok) << d.messages;
    // The first frame is opaque (3 components), the second would need 4.
    EXPECT_EQ(d.messages, "Image reader: multiple colormap formats encounted at frame 1\n");
    // A change in the number of components ends the reading but not the result: the frames before
    // it are kept and decoding still succeeds.
    ASSERT_EQ(d.image.frames.size(), 1u);
    EXPECT_EQ(d.image.components, 3);

    GifBuilder later;
    later.screen(1, 1, kRedBlue).graphicControl(1).image(0, 0, 1, 1, {1})
        .raw({'!', 0xF9, 4, 0, 0, 0, 0, 0})                   // no transparency flag: index 1 stays
        .image(0, 0, 1, 1, {0})
        .trailer();
    const Decoded kept = decode(later.bytes());
    ASSERT_TRUE(kept.ok) << kept.messages;
    EXPECT_EQ(kept.messages, "");
    ASSERT_EQ(kept.image.frames.size(), 2u);
    // Blue with alpha 0, as index 1 is the transparent one.
    EXPECT_EQ(kept.image.frames[0], (Bytes{0, 0, 255, 0}));
    // The pixel is opaque, yet it has an alpha byte: transparency stays in force, so this frame
    // has the four components of the first and no message follows.
    EXPECT_EQ(kept.image.frames[1], (Bytes{255, 0, 0, 255}));
}

// ---------------------------------------------------------------------------
// Messages that do not stop decoding.

struct NoticeCase {
    const char* name;
    Bytes file;
    const char* messages;
};

// A GIF stores the pixel aspect ratio as (value + 15) / 64. So 1 gives 16 / 64, a quarter, and the
// advice to scale x by 4; 113 gives 128 / 64 = 2 and a y scale of 2; 49 gives exactly 1 and no
// message.
Bytes withAspect(unsigned char aspect)
{
    GifBuilder gif;
    gif.screen(1, 1, kRedBlue, 0, aspect).image(0, 0, 1, 1, {1}).trailer();
    return gif.bytes();
}

// The image has one pixel but the data holds three. The first is used, and the other two bring the
// message without harming the frame.
Bytes tooMuchData()
{
    GifBuilder gif;
    gif.screen(1, 1, kRedBlue).descriptor(0, 0, 1, 1).raw({2}).subBlocks(GifBuilder::encode({1, 0, 1}, 2)).trailer();
    return gif.bytes();
}

// Neither byte starts a block, so each is reported and passed over until the image descriptor is
// found.
Bytes bogusByte()
{
    GifBuilder gif;
    gif.screen(1, 1, kRedBlue).raw({0x00, 0x7A}).image(0, 0, 1, 1, {1}).trailer();
    return gif.bytes();
}

class GifNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(GifNotice, IsReportedAndTheImageIsKept)
{
    const Decoded d = decode(GetParam().file);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.messages, GetParam().messages);
    // One frame in every case: a notice must not cost the image.
    EXPECT_EQ(d.image.frames.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, GifNotice,
    testing::Values(
        NoticeCase{"NarrowPixels", withAspect(1),
                   "Image reader: warning - non-square pixels; to fix do a 'pnmscale -xscale 4'\n"},
        NoticeCase{"WidePixels", withAspect(113),
                   "Image reader: warning - non-square pixels; to fix do a 'pnmscale -yscale 2'\n"},
        NoticeCase{"SquarePixels", withAspect(49), ""},
        NoticeCase{"TooMuchData", tooMuchData(), "Image reader: too much input data, ignoring extra...\n"},
        NoticeCase{"BogusCharacters", bogusByte(),
                   "Image reader: bogus character 0x00, ignoring\nImage reader: bogus character 0x7a, ignoring\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Errors: no image, every frame dropped.

struct ErrorCase {
    const char* name;
    Bytes file;
    const char* messages;
};

// Takes the bytes by value, so the caller's file is left as it was and the longer copy can be
// returned.
Bytes append(Bytes bytes, std::initializer_list<unsigned char> more)
{
    bytes.insert(bytes.end(), more);
    return bytes;
}

// A valid first frame, then `rest` as the data of a second image of the given size.
Bytes secondFrameData(const Bytes& rest, int width = 2, int height = 2)
{
    GifBuilder gif;
    // The good first frame is there to be lost: a failure in the second image must drop it as
    // well. `rest` starts with the code size byte, and no trailer is added after it.
    gif.screen(2, 2, kFourColours).image(0, 0, 2, 2, {0, 1, 2, 3}).descriptor(0, 0, width, height).raw(rest);
    return gif.bytes();
}

// Code size 2, the four pixels 0 1 2 3 and the end code, then a sub-block that
// claims five bytes where the file has two.
Bytes endCodeWithoutTerminator()
{
    const Bytes packed = GifBuilder::encode({0, 1, 2, 3}, 2);
    Bytes rest = {2, static_cast<unsigned char>(packed.size())};
    rest.insert(rest.end(), packed.begin(), packed.end());
    // The pixels and end code are complete, so the trouble starts only when the decoder looks for
    // the empty block that should close the data.
    rest.insert(rest.end(), {5, 1, 2});
    return secondFrameData(rest);
}

// Codes of width 3 (minimum code size 2: clear 4, end 5, first free entry 6).
Bytes codes3(const std::vector<int>& codes)
{
    std::vector<std::pair<int, int>> widths;
    // A fixed width of 3 is right only for short streams, since codes grow to 4 bits once the
    // eight-entry table is full.
    for (int code : codes) widths.push_back({code, 3});
    Bytes data = {2};
    const Bytes packed = GifBuilder::packCodes(widths);
    // The length goes into a single byte, so the packed codes must stay under 256 bytes: 4, 1, 2
    // take nine bits and thus two bytes.
    data.push_back(static_cast<unsigned char>(packed.size()));
    data.insert(data.end(), packed.begin(), packed.end());
    // The empty block and the trailer make the file complete, so that the codes alone are at
    // fault.
    data.push_back(0);
    data.push_back(';');
    return data;
}

class GifError : public testing::TestWithParam<ErrorCase> {};

TEST_P(GifError, EndsDecodingWithoutAnImage)
{
    const Decoded d = decode(GetParam().file);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.messages, GetParam().messages);
    // Neither frames nor dimensions may survive an error, even where earlier images were read
    // without trouble.
    EXPECT_TRUE(d.image.frames.empty());
    EXPECT_EQ(d.image.width, 0);
}

// The flag byte 0x81 announces four table entries, twelve bytes, and only six follow; 0x80
// announces two, six bytes, and four follow. After a clear, code 1 makes 6 the next free entry, so
// 7 names nothing yet, and 6 straight after a clear has no earlier code to build on. Codes 4, 1, 2
// supply two of the 64 pixels of an 8 by 8 image. The huge screen would need over 12 billion bytes
// for one frame at three components.
INSTANTIATE_TEST_SUITE_P(
    Messages, GifError,
    testing::Values(
        ErrorCase{"ShortSignature", {'G', 'I', 'F', '8'}, "Image reader: error reading magic number\n"},
        ErrorCase{"NotGif", {'P', 'N', 'G', '8', '9', 'a'}, "Image reader: not a GIF file\n"},
        ErrorCase{"BadVersion", {'G', 'I', 'F', '8', '8', 'a'},
                  "Image reader: bad version number, not '87a' or '89a'\n"},
        ErrorCase{"ShortScreen", {'G', 'I', 'F', '8', '7', 'a', 2, 0, 2}, "Image reader: failed to read screen descriptor\n"},
        ErrorCase{"ShortGlobalTable", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0, 1, 2, 3, 4, 5, 6},
                  "Image reader: error reading global colormap\n"},
        ErrorCase{"NoTable", append(header({}), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0}), "Image reader: bad colormap\n"},
        ErrorCase{"NoTrailer", header(kRedBlue), "Image reader: EOF / read error on image data\n"},
        ErrorCase{"NoExtensionLabel", append(header(kRedBlue), {'!'}),
                  "Image reader: OF / read error on extention function code\n"},
        ErrorCase{"ShortDescriptor", append(header(kRedBlue), {',', 0, 0, 0, 0, 1}),
                  "Image reader: couldn't read left/top/width/height\n"},
        ErrorCase{"ShortLocalTable", append(header(kRedBlue), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 1, 2, 3, 4}),
                  "Image reader: error reading local colormap\n"},
        ErrorCase{"NoCodeSize", secondFrameData({}), "Image reader: EOF / read error on image data\n"},
        ErrorCase{"CodeSizeAbove11", secondFrameData({12, 1, 0, 0, ';'}), "Image reader: error reading image\n"},
        ErrorCase{"CodePastTheTable", secondFrameData(codes3({4, 1, 7, 5})),
                  "Image reader: circular table entry BIG ERROR\n"},
        ErrorCase{"CodeNamingItselfAfterClear", secondFrameData(codes3({4, 6, 5})),
                  "Image reader: circular table entry BIG ERROR\n"},
        ErrorCase{"DataEndsBeforeLastPixel", secondFrameData(codes3({4, 1, 2}), 8, 8),
                  "Image reader: ran off the end of my bits\n"},
        ErrorCase{"TruncatedSubBlock", secondFrameData({2, 200, 0x0C, 0x22}),
                  "Image reader: error in reading DataBlock\nImage reader: ran off the end of my bits\n"},
        ErrorCase{"NoTerminatorAfterEndCode", endCodeWithoutTerminator(),
                  "Image reader: error in reading DataBlock\n"
                  "Image reader: missing EOD in data stream (common occurence)\n"
                  "Image reader: EOF / read error on image data\n"},
        ErrorCase{"TruncatedExtension", append(header(kRedBlue), {'!', 0xFE, 10, 'a'}),
                  "Image reader: error in reading DataBlock\nImage reader: EOF / read error on image data\n"},
        ErrorCase{"ZeroSizedScreen", oneImage(kRedBlue, 0, 2, {}), "Image reader: error reading image\n"},
        ErrorCase{"HugeScreen", append(header(kRedBlue, 65535, 65535), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0}),
                  "Image reader: error reading image\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Hostile files: each is limited, never read or written out of bounds.

TEST(GifSafeForms, FramePartlyOffTheScreenKeepsTheOverlap)
{
    // Background index 0 (red) shows where the frame does not reach.
    GifBuilder gif;
    // Only the frame's top left pixel lands on the screen, at column 1 of row 1, which makes the
    // last pixel blue.
    gif.screen(2, 2, kRedBlue).image(1, 1, 2, 2, {1, 1, 1, 1}).trailer();
    const Decoded d = decode(gif.bytes());
    ASSERT_TRUE(d.ok) << d.messages;
    EXPECT_EQ(d.messages, "");
    ASSERT_EQ(d.image.frames.size(), 1u);
    EXPECT_EQ(d.image.frames[0], (Bytes{255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255}));
}

TEST(GifSafeForms, FrameWhollyOffTheScreenLeavesTheBackground)
{
    // From just past the right edge to the largest offset a 16-bit field can hold, where adding
    // the frame's width no longer fits in 16 bits.
    for (int offset : {2, 1000, 65535}) {
        SCOPED_TRACE(offset);
        GifBuilder gif;
        // The background is index 1, blue, and the frame is all red, so a single stray pixel would
        // show.
        gif.screen(2, 2, kRedBlue, 1).image(offset, 0, 3, 3, std::vector<int>(9, 0)).trailer();
        const Decoded d = decode(gif.bytes());
        ASSERT_TRUE(d.ok) << d.messages;
        EXPECT_EQ(d.messages, "");
        ASSERT_EQ(d.image.frames.size(), 1u);
        EXPECT_EQ(d.image.frames[0], (Bytes{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
    }
}

TEST(GifSafeForms, ColourIndexBeyondTheTableTakesEntryZero)
{
    // Minimum code size 3 allows indices up to 7 with a two-entry table; the
    // background index 9 is beyond it as well.
    GifBuilder gif;
    gif.screen(2, 2, kRedBlue, 9).graphicControl(6);
    // Index 7 takes entry 0 and is opaque red; index 6 takes it too but is the transparent index,
    // so its alpha is 0. The second row is not drawn and shows the background, again entry 0,
    // opaque.
    gif.image(0, 0, 2, 1, {7, 6}, GifImageOptions::withCodeSize(3)).trailer();
    const Decoded d = decode(gif.bytes());
    ASSERT_TRUE(d.ok) << d.messages;
    EXPECT_EQ(d.image.components, 4);
    ASSERT_EQ(d.image.frames.size(), 1u);
    EXPECT_EQ(d.image.frames[0],
              (Bytes{255, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255}));

    // With 9-bit roots, index 300 is not mistaken for index 44 (300 mod 256).
    GifBuilder wide;
    wide.screen(2, 1, kRedBlue).graphicControl(44);
    wide.image(0, 0, 2, 1, {300, 44}, GifImageOptions::withCodeSize(9)).trailer();
    const Decoded w = decode(wide.bytes());
    ASSERT_TRUE(w.ok) << w.messages;
    // Both indices end up as the red of entry 0, so alpha alone tells them apart: 255 for index
    // 300, 0 for index 44.
    EXPECT_EQ(w.image.frames.at(0), (Bytes{255, 0, 0, 255, 255, 0, 0, 0}));
}

TEST(GifSafeForms, EarlyEndCodeLeavesTheRestOfTheFrame)
{
    GifBuilder gif;
    // The codes are clear, pixel 1 and end, each 3 bits wide. The second pixel keeps the
    // background red, without a message: a proper end code may come early, while data that simply
    // stops is an error.
    gif.screen(2, 1, kRedBlue).descriptor(0, 0, 2, 1).raw({2}).subBlocks(GifBuilder::packCodes({{4, 3}, {1, 3}, {5, 3}})).trailer();
    const Decoded d = decode(gif.bytes());
    ASSERT_TRUE(d.ok) << d.messages;
    EXPECT_EQ(d.messages, "");
    EXPECT_EQ(d.image.frames.at(0), (Bytes{0, 0, 255, 255, 0, 0}));
}

TEST(GifSafeForms, FramesBeyondTheByteLimitAreLeftOut)
{
    GifBuilder gif;
    gif.screen(2, 2, kRedBlue);
    for (int i = 0; i < 3; ++i) gif.image(0, 0, 2, 2, {i % 2, 0, 0, 1});
    gif.trailer();

    // The third frame does not fit and is left out quietly; the two that do are a valid result.
    const Decoded limited = decode(gif.bytes(), 24);   // two frames of 12 bytes
    ASSERT_TRUE(limited.ok) << limited.messages;
    EXPECT_EQ(limited.messages, "");
    EXPECT_EQ(limited.image.frames.size(), 2u);

    // One byte less than a single frame needs, so there is nothing to keep and decoding fails.
    const Decoded tooSmall = decode(gif.bytes(), 11);
    EXPECT_FALSE(tooSmall.ok);
    EXPECT_EQ(tooSmall.messages, "Image reader: error reading image\n");
    EXPECT_TRUE(tooSmall.image.frames.empty());
}

TEST(GifSafeForms, EveryTruncationAndByteFlipOfAValidFileIsSurvived)
{
    // Not an oracle for the result, only for memory safety and termination: the
    // sanitizer build catches any stray access.
    GifBuilder gif;
    // Transparency, a comment, interlacing and a second, smaller frame bring many of the decoder's
    // paths within reach of the changes below.
    gif.screen(3, 5, kFourColours).graphicControl(2).comment({'x'});
    gif.image(0, 0, 3, 5, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2}, GifImageOptions::withInterlace())
        .image(1, 1, 2, 2, {3, 3, 3, 3})
        .trailer();
    const Bytes valid = gif.bytes();
    // Holds back the messages of the many broken files decoded below.
    SystemCapture quiet;
    // Runs from the empty file to the whole one, both included.
    for (std::size_t length = 0; length <= valid.size(); ++length) {
        GifImage image;
        decodeGif(Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)), image);
    }
    for (std::size_t at = 0; at < valid.size(); ++at) {
        for (int change : {0x00, 0xFF, 1, -1}) {
            Bytes mutated = valid;
            // 0x00 and 0xFF replace the byte, while 1 and -1 are added to it and wrap around
            // within a byte: 255 plus 1 becomes 0. As an int, 0xFF is 255 and so not mistaken for
            // -1.
            mutated[at] = change == 0x00 || change == 0xFF
                              ? static_cast<unsigned char>(change)
                              : static_cast<unsigned char>(mutated[at] + change);
            GifImage image;
            if (decodeGif(mutated, image) && !image.frames.empty()) {
                // Whatever a changed byte does to the size or the components, a frame that is
                // returned must be exactly as long as the image's own figures say.
                ASSERT_EQ(image.frames[0].size(), image.frameBytes());
            }
        }
    }
}

}  // namespace
