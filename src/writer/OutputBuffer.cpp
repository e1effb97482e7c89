/*
 * Text collects between buffer_ and pos_, and drain() makes room when the space up to end_ is too
 * small. With a file or string as destination it hands the bytes over and starts again at the
 * front; with neither it only counts them. An in-memory buffer moves to a block of twice the size
 * instead and keeps its text.
 */
#include "writer/OutputBuffer.h"

#include <cerrno>
#include <cstring>

namespace vr2tarn {

namespace {

// Raised to at least kRoomMax because reserve() drains once and does not check the room again.
std::size_t usableCapacity(std::size_t capacity) { return capacity < OutputBuffer::kRoomMax ? OutputBuffer::kRoomMax : capacity; }

}  // namespace

OutputBuffer::OutputBuffer(std::FILE* file, std::size_t capacity) : file_(file) { allocate(usableCapacity(capacity)); }

OutputBuffer::OutputBuffer(std::string& target, std::size_t capacity) : target_(&target)
{
    allocate(usableCapacity(capacity));
}

OutputBuffer::OutputBuffer() { allocate(kDefaultCapacity); }

OutputBuffer::OutputBuffer(InMemory, std::size_t capacity) : inMemory_(true) { allocate(usableCapacity(capacity)); }

void OutputBuffer::allocate(std::size_t capacity)
{
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity);
    pos_ = buffer_.get();
    end_ = buffer_.get() + capacity;
}

// The file or string must still be usable here, as the remaining text goes out now.
OutputBuffer::~OutputBuffer() { flush(); }

void OutputBuffer::longText(std::string_view text)
{
    while (!text.empty()) {
        if (pos_ == end_) drain();
        std::size_t room = static_cast<std::size_t>(end_ - pos_);
        std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(pos_, text.data(), n);
        pos_ += n;
        text.remove_prefix(n);
    }
}

void OutputBuffer::drain()
{
    if (inMemory_) {
        // Twice the room: at least kRoomMax is free afterwards, as every caller needs.
        const std::size_t length = static_cast<std::size_t>(pos_ - buffer_.get());
        const std::size_t capacity = 2 * static_cast<std::size_t>(end_ - buffer_.get());
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        std::memcpy(grown.get(), buffer_.get(), length);
        buffer_ = std::move(grown);
        pos_ = buffer_.get() + length;
        end_ = buffer_.get() + capacity;
        return;
    }
    std::size_t length = static_cast<std::size_t>(pos_ - buffer_.get());
    if (length > 0) {
        if (file_ != nullptr) {
            // After a failure later blocks are dropped but still counted below, so bytesWritten()
            // keeps rising.
            if (!failed_ && std::fwrite(buffer_.get(), 1, length, file_) != length) fail();
        } else if (target_ != nullptr) {
            target_->append(buffer_.get(), length);
        }
    }
    flushedBytes_ += length;
    pos_ = buffer_.get();
}

void OutputBuffer::flush()
{
    if (inMemory_) return;  // its text stays until clearHeld()
    drain();
    if (file_ != nullptr && !failed_ && std::fflush(file_) != 0) fail();
}

void OutputBuffer::fail()
{
    failed_ = true;
    // The C standard does not oblige fwrite to set errno; EIO keeps writeError() from being 0
    // after a failure.
    writeError_ = errno != 0 ? errno : EIO;
}

}  // namespace vr2tarn
