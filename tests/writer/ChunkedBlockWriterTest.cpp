// Blocks written chunk by chunk, with and without the helper thread: the text and the notes
// must come out in chunk order whichever thread formats a chunk and however their speeds
// differ, and a failure on either thread must reach the caller without a hang.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "writer/ChunkedBlockWriter.h"
#include "writer/OutputBuffer.h"

using namespace vr2tarn;

namespace {

// Chunk c is "<c:" and c's lines, each line long enough that chunks outgrow a slot's first
// buffer now and then; every seventh chunk has a note.
void formatChunk(OutputBuffer& out, std::string& notes, std::size_t chunk)
{
    out.put('<', static_cast<long long>(chunk), ':');
    for (std::size_t line = 0; line < chunk % 5 * 300; ++line) out.put(" line ", static_cast<long long>(line), '\n');
    if (chunk % 7 == 0) notes += "note " + std::to_string(chunk) + "\n";
}

struct Written {
    std::string text;
    std::string notes;
};

// Writes `blocks` blocks of `chunks` chunks; `format` formats a chunk.
Written writeBlocks(bool helper, std::size_t blocks, std::size_t chunks, const ChunkedBlockWriter::FormatChunk& format)
{
    Written written;
    {
        OutputBuffer out(written.text, 4096);
        ChunkedBlockWriter writer(out, [&](std::string_view notes) { written.notes += notes; });
        if (helper) writer.startHelper([] {});
        writer.awaitTask();
        for (std::size_t block = 0; block < blocks; ++block) {
            out.put("block ", static_cast<long long>(block), '\n');
            writer.writeBlock(chunks, format);
        }
    }
    return written;
}

TEST(ChunkedBlockWriter, WritesTheChunksInOrderWhicheverThreadIsFaster)
{
    const Written alone = writeBlocks(false, 3, 200, formatChunk);
    ASSERT_NE(alone.text.find("<199:"), std::string::npos);
    ASSERT_NE(alone.notes.find("note 196\n"), std::string::npos);

    const std::thread::id caller = std::this_thread::get_id();
    const auto slowOn = [caller](bool onCaller) {
        return [caller, onCaller](OutputBuffer& out, std::string& notes, std::size_t chunk) {
            if ((std::this_thread::get_id() == caller) == onCaller && chunk % 3 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            formatChunk(out, notes, chunk);
        };
    };
    const struct {
        const char* name;
        ChunkedBlockWriter::FormatChunk format;
    } cases[] = {
        {"even", formatChunk},
        {"slow helper", slowOn(false)},
        {"slow caller", slowOn(true)},
    };
    for (const auto& c : cases) {
        const Written shared = writeBlocks(true, 3, 200, c.format);
        EXPECT_TRUE(shared.text == alone.text) << c.name;
        EXPECT_EQ(shared.notes, alone.notes) << c.name;
    }
}

// The helper can help with the first blocks and only then run its task, while the caller
// writes the next block alone; the text is that of one thread. A task still waiting for its
// blocks is started by awaitTask.
TEST(ChunkedBlockWriter, RunsItsTaskAfterTheFirstBlocks)
{
    const Written alone = writeBlocks(false, 3, 200, formatChunk);
    Written shared;
    std::atomic<int> chunksFormatted = 0;
    int formattedWhenTaskRan = -1;
    const auto counting = [&](OutputBuffer& out, std::string& notes, std::size_t chunk) {
        formatChunk(out, notes, chunk);
        ++chunksFormatted;
    };
    {
        OutputBuffer out(shared.text, 4096);
        ChunkedBlockWriter writer(out, [&](std::string_view notes) { shared.notes += notes; });
        writer.startHelper([&] { formattedWhenTaskRan = chunksFormatted.load(); }, 1);
        for (std::size_t block = 0; block < 3; ++block) {
            out.put("block ", static_cast<long long>(block), '\n');
            writer.writeBlock(200, counting);
            if (block == 1) writer.awaitTask();
        }
    }
    // The first block was whole when the task ran, and the third not begun.
    EXPECT_GE(formattedWhenTaskRan, 200);
    EXPECT_LE(formattedWhenTaskRan, 400);
    EXPECT_TRUE(shared.text == alone.text);
    EXPECT_EQ(shared.notes, alone.notes);

    std::string text;
    OutputBuffer out(text);
    ChunkedBlockWriter writer(out, [](std::string_view) {});
    bool ran = false;
    writer.startHelper([&] { ran = true; }, 5);
    writer.awaitTask();
    EXPECT_TRUE(ran);
}

TEST(ChunkedBlockWriter, HandsOnFailuresOfEitherThread)
{
    std::string text;
    OutputBuffer out(text);
    {
        ChunkedBlockWriter writer(out, [](std::string_view) {});
        writer.startHelper([] { throw std::runtime_error("edge pass failed"); });
        EXPECT_THROW(writer.awaitTask(), std::runtime_error);
    }

    // A chunk that fails, on the helper and on the caller: writeBlock throws, and the next
    // block is written whole.
    const std::thread::id caller = std::this_thread::get_id();
    for (const bool failOnCaller : {false, true}) {
        std::string target;
        OutputBuffer blockOut(target);
        ChunkedBlockWriter writer(blockOut, [](std::string_view) {});
        writer.startHelper([] {});
        writer.awaitTask();
        std::atomic<bool> failed = false;
        const auto failing = [&](OutputBuffer& chunkOut, std::string& notes, std::size_t chunk) {
            const bool onCaller = std::this_thread::get_id() == caller;
            if (chunk > 20 && onCaller == failOnCaller && !failed.exchange(true)) throw std::runtime_error("chunk failed");
            // The caller holds back until the helper has failed, which it will, being given
            // chunks ahead of the caller's.
            while (onCaller && !failOnCaller && chunk > 20 && !failed) std::this_thread::sleep_for(std::chrono::microseconds(100));
            formatChunk(chunkOut, notes, chunk);
        };
        EXPECT_THROW(writer.writeBlock(400, failing), std::runtime_error) << failOnCaller;
        blockOut.flush();
        target.clear();
        writer.writeBlock(50, formatChunk);
        blockOut.flush();
        EXPECT_EQ(target.substr(0, 3), "<0:");
        EXPECT_NE(target.find("<49:"), std::string::npos);
    }
}

}  // namespace
