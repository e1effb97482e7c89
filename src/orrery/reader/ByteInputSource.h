// A byte array in memory read as a stream, NUL bytes included (compressed data, fuzz
// inputs). The bytes are not copied and must outlive the source.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "orrery/reader/InputSource.h"

namespace orrery {

class ByteInputSource final : public InputSource {
public:
    explicit ByteInputSource(std::string_view bytes) : rest_(bytes) {}
    std::size_t read(char* buffer, std::size_t capacity) override {
        const std::size_t count = std::min(capacity, rest_.size());
        if (count > 0) std::memcpy(buffer, rest_.data(), count);
        rest_.remove_prefix(count);
        return count;
    }

private:
    std::string_view rest_;
};

}  // namespace orrery
