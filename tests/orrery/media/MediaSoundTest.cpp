/*
 * Checks WAV loading, both through MediaSound on files and through readWav on bytes in memory. The
 * inputs come from one builder that writes a 44-byte header followed by sample data, and each test
 * changes only the fields it is about. Refused names and headers are told apart by their exact
 * captured messages. The last group feeds in wrong lengths, cut files and altered bytes, and
 * checks that the sample and frame counts still agree with the bytes present.
 */
#include "orrery/media/MediaSound.h"

#include "orrery/field/VrmlMFString.h"
#include "orrery/media/WavReader.h"
#include "orrery/node/Doc.h"
#include "support/MediaTestFiles.h"
#include "support/SystemCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace orrery;
using namespace testsupport;

namespace {

using Bytes = std::vector<unsigned char>;

// The defaults describe an accepted file: 12 data bytes at 4 bytes per frame make 3 frames. Fields
// are written as given and not checked against each other, so a test can create a contradictory
// header by changing one of them.
struct WavLayout {
    int formatTag = 1;
    int channels = 2;
    std::uint32_t samplesPerSecond = 22050;
    int blockAlign = 4;
    int bitsPerSample = 16;
    int fmtChunkSize = 16;              // 18 adds the extension-size word, moving "data"
    // Sixty-four bits wide so that -1 stays distinct from every 32-bit length, including
    // 0xFFFFFFF0.
    std::int64_t dataLength = -1;       // -1: the size of `data`
    Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
};

// WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and its low half is
// written as 22 56.
void put16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(Bytes& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Writes exactly four characters and no terminator, so the text must have at least four; "fmt "
// needs its trailing space.
void putText(Bytes& out, const char* text)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(text[i]));
}

Bytes wavFile(const WavLayout& desc);

// A canonical file with one change to the defaults.
WavLayout with(void (*change)(WavLayout&))
{
    WavLayout desc;
    // A plain function pointer is called here, so the lambdas passed in cannot capture anything.
    change(desc);
    return desc;
}

Bytes wavFile(const WavLayout& desc)
{
    // Only the length fields follow dataLength. The bytes appended at the end are always the whole
    // of data, which lets a header claim more than the file holds.
    const auto length = static_cast<std::uint32_t>(desc.dataLength < 0 ? desc.data.size() : desc.dataLength);
    Bytes out;
    putText(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes. The 20 is "WAVE" (4) plus two chunk headers
    // (8 each), so the defaults give 20 + 16 + 12 = 48 in a file of 56 bytes.
    put32(out, 20 + static_cast<std::uint32_t>(desc.fmtChunkSize) + length);
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32(out, static_cast<std::uint32_t>(desc.fmtChunkSize));
    put16(out, static_cast<std::uint32_t>(desc.formatTag));
    put16(out, static_cast<std::uint32_t>(desc.channels));
    put32(out, desc.samplesPerSecond);
    // Bytes per second, 22050 * 4 = 88200 with the defaults.
    put32(out, desc.samplesPerSecond * static_cast<std::uint32_t>(desc.blockAlign));
    put16(out, static_cast<std::uint32_t>(desc.blockAlign));
    put16(out, static_cast<std::uint32_t>(desc.bitsPerSample));
    // Pads a longer fmt chunk with zero words. A size of 18 adds one word and moves "data" from
    // offset 36 to 38.
    for (int extra = 16; extra < desc.fmtChunkSize; extra += 2) put16(out, 0);
    putText(out, "data");
    put32(out, length);
    out.insert(out.end(), desc.data.begin(), desc.data.end());
    return out;
}

TEST(MediaSound, CanonicalWavFieldsAndSamples)
{
    MediaTestFiles files;
    const std::string path = files.write("tone.wav", wavFile({}));
    SystemCapture capture;
    MediaSound sound(path.c_str());
    EXPECT_EQ(capture.errors(), "");
    // This is not the stored format tag, which is 1 in this file.
    EXPECT_EQ(sound.encoding(), 0);
    EXPECT_EQ(sound.channels(), 2);
    EXPECT_EQ(sound.samplesPerSecond(), 22050);
    EXPECT_EQ(sound.bytesPerFrame(), 4);
    EXPECT_EQ(sound.bitsPerSample(), 16);
    EXPECT_EQ(sound.frameCount(), 3);
    ASSERT_EQ(sound.sampleByteCount(), 12u);
    EXPECT_EQ(Bytes(sound.samples(), sound.samples() + 12), WavLayout{}.data);
    EXPECT_STREQ(sound.url(), path.c_str());
}

// One refused file. The name becomes the suffix of the test name, so it must be unique and made of
// letters, digits or underscores.
struct RefusedHeader {
    const char* name;
    Bytes file;
};

// Overwrites four bytes of a valid file and keeps its length, so a single chunk tag is the only
// difference.
Bytes patched(std::size_t at, const char* text)
{
    Bytes file = wavFile({});
    std::copy(text, text + 4, file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
}

Bytes truncated(std::size_t length)
{
    Bytes file = wavFile({});
    file.resize(length);
    return file;
}

class MediaSoundRefused : public testing::TestWithParam<RefusedHeader> {};

TEST_P(MediaSoundRefused, HeaderIsNotCanonical)
{
    MediaTestFiles files;
    const std::string path = files.write("s.wav", GetParam().file);
    SystemCapture capture;
    MediaSound sound;
    EXPECT_FALSE(sound.loadSound(path.c_str(), nullptr));
    EXPECT_EQ(capture.errors(), "Error: unable to read audio file (" + path + ").\n");
    EXPECT_EQ(sound.frameCount(), 0);
    EXPECT_EQ(sound.samples(), nullptr);
}

// The tags sit at fixed offsets: RIFF at 0, WAVE at 8, "fmt " at 12 and data at 12 + 8 + 16 = 36.
// An 18-byte fmt chunk is refused because only the 16-byte form is accepted, and 43 bytes is one
// short of the header.
INSTANTIATE_TEST_SUITE_P(
    Headers, MediaSoundRefused,
    testing::Values(RefusedHeader{"FmtChunkOf18Bytes", wavFile(with([](WavLayout& s) { s.fmtChunkSize = 18; }))},
                    RefusedHeader{"FloatFormat", wavFile(with([](WavLayout& s) { s.formatTag = 3; }))},
                    RefusedHeader{"NoRiff", patched(0, "RIFX")},
                    RefusedHeader{"NoWave", patched(8, "AVI ")},
                    RefusedHeader{"NoFmt", patched(12, "LIST")},
                    RefusedHeader{"NoData", patched(36, "fact")},
                    RefusedHeader{"ShorterThanTheHeader", truncated(43)},
                    RefusedHeader{"Empty", Bytes{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaSound, FileKindAndMissingFileMessages)
{
    MediaTestFiles files;
    // Both files hold valid WAV bytes, so the extension alone causes the refusal: "wav" and "WAV"
    // are accepted elsewhere in these tests, "Wav" is not.
    const std::string mp3 = files.write("s.mp3", wavFile({}));
    const std::string mixedCase = files.write("s.Wav", wavFile({}));
    const std::string missing = files.path("none.wav");
    SystemCapture capture;
    MediaSound sound;
    EXPECT_FALSE(sound.loadSound(mp3.c_str(), nullptr));
    EXPECT_FALSE(sound.loadSound(mixedCase.c_str(), nullptr));
    EXPECT_FALSE(sound.loadSound(missing.c_str(), nullptr));
    // A null url fails without a message and clears the url left by earlier loads.
    EXPECT_FALSE(sound.loadSound(nullptr, nullptr));
    EXPECT_EQ(sound.url(), nullptr);
    EXPECT_EQ(capture.errors(), "Error: unrecognized audio file format (" + mp3 + ").\n" +
                                    "Error: unrecognized audio file format (" + mixedCase + ").\n" +
                                    "Error: unable to find audio file (" + missing + ").\n");
}

TEST(MediaSound, FirstLoadableUrlRelativeToTheBase)
{
    MediaTestFiles files;
    // Mono 16-bit samples take 2 bytes per frame, so the same 12 bytes now make 6 frames.
    files.write("sounds/a.WAV", wavFile(with([](WavLayout& s) {
        s.channels = 1;
        s.blockAlign = 2;
    })));
    Doc base(files.path("world.wrl").c_str(), nullptr);
    SystemCapture capture;
    MediaSound sound;
    const char* urls[] = {"sounds/none.wav", "sounds/a.WAV"};
    ASSERT_TRUE(sound.loadFirstSound(2, urls, &base));
    EXPECT_EQ(sound.channels(), 1);
    EXPECT_EQ(sound.frameCount(), 6);
    // The missing first entry is reported even though the second one loads, and the message quotes
    // the url as listed.
    EXPECT_EQ(capture.errors(), "Error: unable to find audio file (sounds/none.wav).\n");

    const VrmlMFString field(std::vector<std::string>{"sounds/a.WAV"});
    MediaSound fromField;
    EXPECT_TRUE(fromField.loadFirstSound(field, &base));
    EXPECT_EQ(fromField.frameCount(), 6);
}

TEST(MediaSound, LoadsWithoutAWholeFrameFail)
{
    // No data, less than one frame, and a zero block alignment all leave nothing.
    MediaTestFiles files;
    // The headers themselves are accepted, so no message appears. With a block alignment of 16, 12
    // / 16 gives 0 frames, and the channel count is dropped along with the samples.
    for (const WavLayout& desc : {with([](WavLayout& s) { s.data.clear(); }), with([](WavLayout& s) { s.blockAlign = 16; }),
                                 with([](WavLayout& s) { s.blockAlign = 0; })}) {
        const std::string path = files.write("s.wav", wavFile(desc));
        SystemCapture capture;
        MediaSound sound(path.c_str());
        EXPECT_EQ(sound.frameCount(), 0);
        EXPECT_EQ(sound.samples(), nullptr);
        EXPECT_EQ(sound.channels(), 0);
        EXPECT_EQ(capture.errors(), "");
    }
}

// ---------------------------------------------------------------------------
// Hostile files.

TEST(WavSafeForms, DataLengthBeyondTheFileReadsWhatIsThere)
{
    // The header claims almost 4 GiB but only 10 bytes follow. All 10 are kept, while the frame
    // count rounds down: 10 / 4 = 2.
    const Bytes file = wavFile(with([](WavLayout& s) {
        s.dataLength = 0xFFFFFFF0;
        s.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    }));
    WavSound sound;
    ASSERT_TRUE(readWav(file, sound));
    EXPECT_EQ(sound.samples.size(), 10u);
    EXPECT_EQ(sound.frameCount, 2);

    MediaTestFiles files;
    const std::string path = files.write("long.wav", file);
    MediaSound fromFile(path.c_str());
    EXPECT_EQ(fromFile.sampleByteCount(), 10u);
    EXPECT_EQ(fromFile.frameCount(), 2);
}

TEST(WavSafeForms, SamplesStopAtTheByteLimit)
{
    const Bytes file = wavFile(with([](WavLayout& s) { s.data = Bytes(100, 7); }));
    WavSound sound;
    // The third argument caps the sample bytes: 10 of the 100 are kept, which again makes 2 whole
    // frames.
    ASSERT_TRUE(readWav(file, sound, 10));
    EXPECT_EQ(sound.samples, Bytes(10, 7));
    EXPECT_EQ(sound.frameCount, 2);
}

TEST(WavSafeForms, EveryTruncationAndByteFlipOfAValidFileIsSurvived)
{
    const Bytes valid = wavFile({});
    for (std::size_t length = 0; length <= valid.size(); ++length) {
        WavSound sound;
        const bool ok = readWav(Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)), sound);
        // From 44 bytes on the header is complete, so readWav succeeds even with no samples.
        // MediaSound is stricter and fails without a whole frame.
        EXPECT_EQ(ok, length >= 44);
        EXPECT_LE(sound.samples.size(), length >= 44 ? length - 44 : 0);
    }
    for (std::size_t at = 0; at < valid.size(); ++at) {
        for (unsigned char value : {0x00, 0xFF}) {
            Bytes mutated = valid;
            mutated[at] = value;
            WavSound sound;
            // Either result is allowed, since some bytes matter to the header check and others do
            // not. Only a successful read has to keep its counts consistent.
            if (readWav(mutated, sound)) {
                EXPECT_LE(sound.samples.size(), mutated.size() - 44);
                // Zeroing the low byte of the block alignment turns 4 into 0, so the division
                // below needs this guard.
                if (sound.bytesPerFrame > 0) {
                    EXPECT_EQ(sound.frameCount, static_cast<int>(sound.samples.size()) / sound.bytesPerFrame);
                }
            }
        }
    }
}

}  // namespace
