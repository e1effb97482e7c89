#include "orrery/reader/InputSource.h"

#include <algorithm>
#include <cstring>

namespace orrery {

std::size_t FileInputSource::read(char* buffer, std::size_t capacity) {
    if (!file_) return 0;
    return std::fread(buffer, 1, capacity, file_);
}

bool FileInputSource::failed() const {
    return file_ && std::ferror(file_) != 0;
}

TextInputSource::TextInputSource(std::string_view text) : rest_(text) {
    // A text ends at its first NUL byte, wherever the view says it ends.
    const std::size_t nul = rest_.find('\0');
    if (nul != std::string_view::npos) rest_ = rest_.substr(0, nul);
}

std::size_t TextInputSource::read(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, rest_.size());
    if (count > 0) std::memcpy(buffer, rest_.data(), count);
    rest_.remove_prefix(count);
    return count;
}

}  // namespace orrery
