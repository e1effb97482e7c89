#include "writer/OutputBuffer.h"

#include <cerrno>
#include <cstring>

OutputBuffer::OutputBuffer(std::FILE* file, std::size_t capacity)
    : buffer_(capacity < 2 * kFixedTextMax ? 2 * kFixedTextMax : capacity), file_(file)
{
    pos_ = buffer_.data();
    end_ = buffer_.data() + buffer_.size();
}

OutputBuffer::OutputBuffer(std::string& target, std::size_t capacity)
    : buffer_(capacity < 2 * kFixedTextMax ? 2 * kFixedTextMax : capacity), target_(&target)
{
    pos_ = buffer_.data();
    end_ = buffer_.data() + buffer_.size();
}

OutputBuffer::OutputBuffer() : buffer_(kDefaultCapacity)
{
    pos_ = buffer_.data();
    end_ = buffer_.data() + buffer_.size();
}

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
    std::size_t length = static_cast<std::size_t>(pos_ - buffer_.data());
    if (length > 0) {
        if (file_ != nullptr) {
            if (!failed_ && std::fwrite(buffer_.data(), 1, length, file_) != length) fail();
        } else if (target_ != nullptr) {
            target_->append(buffer_.data(), length);
        }
    }
    flushedBytes_ += length;
    pos_ = buffer_.data();
}

void OutputBuffer::flush()
{
    drain();
    if (file_ != nullptr && !failed_ && std::fflush(file_) != 0) fail();
}

void OutputBuffer::fail()
{
    failed_ = true;
    writeError_ = errno != 0 ? errno : EIO;
}
