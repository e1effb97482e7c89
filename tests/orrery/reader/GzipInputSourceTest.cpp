/*
 * Checks how openWorldInput treats plain, short, compressed, damaged and multi-member input. Each
 * test wraps bytes held in memory in an input source, hands it over together with a display name
 * and drains the result through readAll. The name has no part in finding the data; it shows up in
 * the error text. Tests that check messages create their SystemCapture before the source is
 * opened, so that nothing printed on the way is missed.
 */
#include <gtest/gtest.h>

#include <string>

#include "orrery/reader/ByteInputSource.h"
#include "orrery/reader/GzipInputSource.h"
#include "support/GzipText.h"
#include "support/SystemCapture.h"

using namespace orrery;
using namespace testsupport;

namespace {

// Reads everything through deliberately small reads, as the scanner's refills would.
std::string readAll(InputSource& source, std::size_t chunk = 7) {
    // A read of 0 bytes ends the loop. The last read may fill just part of the buffer, so count
    // bytes are appended and not the whole buffer.
    std::string text, buffer(chunk, '\0');
    while (std::size_t count = source.read(buffer.data(), buffer.size())) text.append(buffer, 0, count);
    return text;
}

// Comes to about 69 KB, so that even the 4096-byte reads need many rounds.
std::string worldText() {
    std::string text = "#VRML V2.0 utf8\n";
    for (int i = 0; i < 2000; ++i) text += "Transform { translation " + std::to_string(i) + " 0 0 }\n";
    return text;
}

TEST(GzipInput, PlainTextPassesThroughUnchanged) {
    const std::string text = worldText();
    auto source = openWorldInput(std::make_unique<TextInputSource>(text), "plain.wrl");
    EXPECT_EQ(readAll(*source), text);
    EXPECT_FALSE(source->failed());
}

TEST(GzipInput, ShortInputsAreNotMistakenForGzip) {
    // The byte 0x1f is the first half of the gzip signature. A source that looks ahead for the
    // second half must still hand this byte on when the input ends there.
    for (std::string text : {std::string(), std::string("\x1f"), std::string("#")}) {
        auto source = openWorldInput(std::make_unique<TextInputSource>(text), "short.wrl");
        EXPECT_EQ(readAll(*source), text);
    }
}

TEST(GzipInput, CompressedStreamIsInflated) {
    const std::string text = worldText();
    const std::string compressed = gzip(text);
    SystemCapture capture;
    auto source = openWorldInput(std::make_unique<ByteInputSource>(compressed), "world.wrz");
    EXPECT_EQ(readAll(*source, 4096), text);
    // The cast is unchecked and holds because compressed input is opened as a GzipInputSource. Do
    // not copy it to a test with plain input.
    EXPECT_FALSE(static_cast<GzipInputSource&>(*source).damaged());
    EXPECT_EQ(capture.errors(), "");
}

TEST(GzipInput, ConcatenatedMembersAreReadInTurn) {
    const std::string first = "#VRML V2.0 utf8\nGroup {}\n", second = "Transform {}\n";
    // The gzip format allows several members back to back, so the end of the first one is not the
    // end of the data.
    const std::string compressed = gzip(first) + gzip(second);
    auto source = openWorldInput(std::make_unique<ByteInputSource>(compressed), "two.wrl.gz");
    EXPECT_EQ(readAll(*source), first + second);
}

TEST(GzipInput, TruncatedStreamKeepsWhatWasInflatedAndReportsOnce) {
    const std::string text = worldText();
    const std::string compressed = gzip(text);
    SystemCapture capture;
    auto source = openWorldInput(
        std::make_unique<ByteInputSource>(std::string_view(compressed).substr(0, compressed.size() / 2)), "cut.wrz");
    const std::string got = readAll(*source, 4096);
    EXPECT_TRUE(static_cast<GzipInputSource&>(*source).damaged());
    EXPECT_FALSE(source->failed());  // reported once here, not again by the reader
    EXPECT_FALSE(got.empty());
    // What was inflated before the cut must be an exact beginning of the text, however long it is.
    EXPECT_EQ(got, text.substr(0, got.size()));
    EXPECT_EQ(capture.errors(), "Error: could not decompress 'cut.wrz': unexpected end of file\n");
}

TEST(GzipInput, CorruptStreamReportsZlibReason) {
    std::string compressed = gzip(worldText());
    // Starting at byte 20 leaves the signature and the 10-byte fixed header whole, so the input is
    // still taken for gzip and the damage is met while inflating.
    for (std::size_t i = 20; i < compressed.size(); i += 3) compressed[i] = static_cast<char>(compressed[i] ^ 0x5a);
    SystemCapture capture;
    auto source = openWorldInput(std::make_unique<ByteInputSource>(compressed), "bad.wrz");
    readAll(*source);
    EXPECT_TRUE(static_cast<GzipInputSource&>(*source).damaged());
    // rfind from position 0 tests for a prefix; the reason that zlib gives after it is left open.
    EXPECT_EQ(capture.errors().rfind("Error: could not decompress 'bad.wrz': ", 0), 0u) << capture.errors();
}

}  // namespace
