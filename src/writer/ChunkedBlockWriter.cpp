#include "writer/ChunkedBlockWriter.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <utility>

namespace vr2tarn {

ChunkedBlockWriter::ChunkedBlockWriter(OutputBuffer& out, HandNotes notes) : out_(out), notes_(std::move(notes)) {}

ChunkedBlockWriter::~ChunkedBlockWriter()
{
    if (!helper_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    helper_.join();
}

void ChunkedBlockWriter::startHelper(std::function<void()> task, std::size_t blocksFirst)
{
    slots_ = std::make_unique<Slot[]>(kSlots);
    blocksBeforeTask_ = blocksFirst;
    try {
        helper_ = std::thread([this, task] { runHelper(task); });
    } catch (const std::system_error&) {
        // No thread to be had (a process limit): the caller does it all, the task first.
        slots_.reset();
        task();
    }
}

void ChunkedBlockWriter::awaitTask()
{
    if (!helper_.joinable()) return;
    std::unique_lock lock(mutex_);
    blocksBeforeTask_ = 0;
    changed_.notify_all();
    changed_.wait(lock, [&] { return taskDone_; });
    if (taskFailure_) std::rethrow_exception(std::exchange(taskFailure_, nullptr));
}

void ChunkedBlockWriter::runHelper(const std::function<void()>& task)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        std::size_t chunk = 0;
        const auto taskDue = [&] { return !taskStarted_ && blocksBeforeTask_ == 0; };
        changed_.wait(lock, [&] { return stopping_ || taskDue() || takeForHelper(chunk); });
        if (stopping_) return;
        if (taskDue()) {
            taskStarted_ = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                task();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            taskDone_ = true;
            taskFailure_ = failure;
            changed_.notify_all();
            continue;
        }
        Slot& slot = slots_[(oldestSlot_ + heldSlots_) % kSlots];
        ++heldSlots_;
        slot.chunk = chunk;
        slot.state = Slot::State::Formatting;
        const FormatChunk& format = *block_->format;
        lock.unlock();
        // The slot and the block stay as they are while the slot is Formatting: the caller
        // waits for it before it appends it or ends the block.
        slot.text.clearHeld();
        slot.notes.clear();
        try {
            format(slot.text, slot.notes, chunk);
        } catch (...) {
            slot.failure = std::current_exception();
        }
        lock.lock();
        slot.state = Slot::State::Ready;
        changed_.notify_all();
    }
}

bool ChunkedBlockWriter::takeForHelper(std::size_t& chunk)
{
    if (block_ == nullptr) return false;
    const std::vector<bool>& taken = block_->taken;
    std::size_t c = std::max(block_->callerNext + lead_, block_->helperNext);
    while (c < block_->chunks && taken[c]) ++c;
    if (c >= block_->chunks) return false;
    if (heldSlots_ == kSlots) {
        // Ahead of the caller with nothing left to hold its chunks: take them nearer next time.
        if (!waitingForSlot_ && lead_ > kLeastLead) --lead_;
        waitingForSlot_ = true;
        return false;
    }
    waitingForSlot_ = false;
    block_->taken[c] = true;
    block_->helperNext = c + 1;
    chunk = c;
    return true;
}

void ChunkedBlockWriter::writeOwn(const FormatChunk& format, std::size_t chunk)
{
    ownNotes_.clear();
    format(out_, ownNotes_, chunk);
    if (!ownNotes_.empty()) notes_(ownNotes_);
}

bool ChunkedBlockWriter::writeBlock(std::size_t chunks, const FormatChunk& format)
{
    if (!helper_.joinable()) {
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            if (out_.pastLimit()) return false;
            writeOwn(format, chunk);
        }
        return true;
    }
    Block block{chunks, &format, std::vector<bool>(chunks, false), 0, 0};
    bool complete = true;
    std::unique_lock lock(mutex_);
    block_ = &block;
    changed_.notify_all();
    try {
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            if (out_.pastLimit()) {
                complete = false;
                break;
            }
            block.callerNext = chunk;
            if (block.taken[chunk]) {
                appendHelperChunk(lock, chunk);
                continue;
            }
            block.taken[chunk] = true;
            lock.unlock();
            writeOwn(format, chunk);
            lock.lock();
        }
    } catch (...) {
        if (!lock.owns_lock()) lock.lock();
        closeBlock(lock);
        throw;
    }
    closeBlock(lock);
    return complete;
}

void ChunkedBlockWriter::appendHelperChunk(std::unique_lock<std::mutex>& lock, std::size_t chunk)
{
    Slot& slot = slots_[oldestSlot_];
    if (slot.state != Slot::State::Ready) {
        // The caller caught up with the helper: give the helper's chunks more lead.
        if (lead_ < kMostLead) ++lead_;
        changed_.wait(lock, [&] { return slot.state == Slot::State::Ready; });
    }
    lock.unlock();
    // The slot is Ready, so the helper leaves it alone until it is freed below. The helper
    // takes its chunks in order and the caller appends them in order, so this is `chunk`.
    assert(slot.chunk == chunk);
    (void)chunk;
    if (slot.failure) std::rethrow_exception(std::exchange(slot.failure, nullptr));
    out_.text(slot.text.held());
    if (!slot.notes.empty()) notes_(slot.notes);
    lock.lock();
    slot.state = Slot::State::Free;
    oldestSlot_ = (oldestSlot_ + 1) % kSlots;
    --heldSlots_;
    changed_.notify_all();
}

void ChunkedBlockWriter::closeBlock(std::unique_lock<std::mutex>& lock)
{
    block_ = nullptr;
    if (blocksBeforeTask_ > 0) --blocksBeforeTask_;
    // After a failure, chunks the helper took may still be held: wait for them and drop them.
    while (heldSlots_ > 0) {
        Slot& slot = slots_[oldestSlot_];
        changed_.wait(lock, [&] { return slot.state == Slot::State::Ready; });
        slot.state = Slot::State::Free;
        slot.failure = nullptr;
        oldestSlot_ = (oldestSlot_ + 1) % kSlots;
        --heldSlots_;
    }
    changed_.notify_all();
}

}  // namespace vr2tarn
