// Writes long blocks of the scene file (a large mesh's vertex, edge and face lines) chunk by
// chunk, optionally with a helper thread. The caller goes through the chunks in order and
// formats each one that nobody has taken straight into the output; the helper takes chunks
// some way ahead of it, formats them into buffers of its own, and the caller appends them in
// their place. So the bytes, and the messages handed on per chunk, are exactly those of one
// thread, and the extra memory is a few chunks of text.
//
// The two processors of a shared machine need not be equally fast, so the helper's lead
// adapts: it grows when the caller reaches a chunk the helper has not finished, and shrinks
// when the helper has all its buffers full and waits for the caller. Each thread so does the
// share of the chunks its speed allows.
//
// The helper can run a task of its own (the edge pass), at once or after helping with the
// first blocks, and then join the blocks again; while it runs the task, the caller simply
// writes every chunk itself.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "writer/OutputBuffer.h"

namespace vr2tarn {

class ChunkedBlockWriter {
public:
    // Formats chunk `chunk` of a block into `out`; text for the diagnostics stream goes to
    // `notes`, which is handed on once the chunk's text is in the output.
    using FormatChunk = std::function<void(OutputBuffer& out, std::string& notes, std::size_t chunk)>;
    using HandNotes = std::function<void(std::string_view notes)>;

    // Lines per chunk of a block: small enough that two chunks of text are little memory,
    // large enough that handing one over costs nothing next to formatting it.
    static constexpr std::size_t kChunkLines = 2048;

    ChunkedBlockWriter(OutputBuffer& out, HandNotes notes);
    // Waits for the helper (its task included) to end.
    ~ChunkedBlockWriter();

    ChunkedBlockWriter(const ChunkedBlockWriter&) = delete;
    ChunkedBlockWriter& operator=(const ChunkedBlockWriter&) = delete;

    // Starts the helper thread, which helps with the first `blocksFirst` blocks, runs `task`
    // and then helps with the blocks again. At most once. When no thread can be started, runs
    // `task` here (at once) and writes the blocks alone.
    void startHelper(std::function<void()> task, std::size_t blocksFirst = 0);
    // Waits until the helper's task has ended (starting it now if it still waits for blocks);
    // rethrows what it threw. Without a helper, returns.
    void awaitTask();

    // Writes chunks 0 .. chunks - 1 in order. Stops before a chunk once the output is past
    // its byte limit (the scene-file budget), so one huge block cannot run far beyond it;
    // false when it stopped so.
    bool writeBlock(std::size_t chunks, const FormatChunk& format);

private:
    // A chunk the helper formatted (or is formatting) and the caller has not yet appended.
    struct Slot {
        enum class State { Free, Formatting, Ready };
        OutputBuffer text{OutputBuffer::InMemory{}, kSlotCapacity};
        std::string notes;
        std::size_t chunk = 0;
        State state = State::Free;
        std::exception_ptr failure;
    };
    // The block being written: which chunks are taken, and by whom they are formatted.
    struct Block {
        std::size_t chunks;
        const FormatChunk* format;
        std::vector<bool> taken;
        std::size_t callerNext = 0;  // the chunk the caller is at
        std::size_t helperNext = 0;  // the helper takes its chunks in order, from here on
    };
    static constexpr std::size_t kSlots = 4;
    static constexpr std::size_t kSlotCapacity = std::size_t{128} << 10;
    // How far ahead of the caller's chunk the helper takes its next one: at least the one after
    // the caller's next, at most far enough for a helper many times slower.
    static constexpr std::size_t kLeastLead = 2;
    static constexpr std::size_t kMostLead = 64;

    void runHelper(const std::function<void()>& task);
    // The helper's next chunk: the first free one `lead_` or more after the caller's; false
    // when there is none or no slot to hold it. Called with the lock held.
    bool takeForHelper(std::size_t& chunk);
    void writeOwn(const FormatChunk& format, std::size_t chunk);
    void appendHelperChunk(std::unique_lock<std::mutex>& lock, std::size_t chunk);
    // Ends the block: no chunk is taken any more, and none is being formatted.
    void closeBlock(std::unique_lock<std::mutex>& lock);

    OutputBuffer& out_;
    HandNotes notes_;
    std::string ownNotes_;

    std::mutex mutex_;
    std::condition_variable changed_;
    Block* block_ = nullptr;
    std::unique_ptr<Slot[]> slots_;  // made with the helper: most face sets are small and have none
    std::size_t oldestSlot_ = 0;  // helper chunks are appended in the order they were taken
    std::size_t heldSlots_ = 0;
    std::size_t lead_ = kLeastLead;
    bool waitingForSlot_ = false;
    std::size_t blocksBeforeTask_ = 0;  // blocks still to end before the helper runs its task
    bool taskStarted_ = false;
    bool taskDone_ = false;
    std::exception_ptr taskFailure_;
    bool stopping_ = false;
    std::thread helper_;
};

}  // namespace vr2tarn
