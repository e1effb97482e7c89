#include "driver/OptionScanner.h"

#include <cstring>

namespace vr2tarn {

OptionScanner::OptionScanner(int argc, const char* const* argv, const char* optionString)
    : argc_(argc), argv_(argv), optionString_(optionString) {}

int OptionScanner::getOption() {
    if (nextIndex_ >= argc_) return kEnd;

    if (place_ == nullptr || afterLetter_ == ':') {
        place_ = argv_[nextIndex_];
        if (*place_ != '-' && *place_ != '/') return kEnd;
        ++place_;
    } else if (*place_ == '-' || *place_ == '/') {
        ++place_;  // inside a cluster a repeated prefix is stepped over
    }

    const char letter = *place_;
    const char* found = (letter != '\0' && letter != ':') ? std::strchr(optionString_, letter) : nullptr;

    if (letter == '\0' || place_[1] == '\0') {
        ++nextIndex_;
        place_ = nullptr;
    } else {
        ++place_;
    }

    if (found == nullptr) {
        // Whatever follows an unknown letter continues its own word: were the argument
        // flag of an earlier letter kept, the next call would start this word again.
        afterLetter_ = '\0';
        return kUnknown;
    }

    if (found[1] == ':') {
        if (place_ != nullptr) {
            argument_ = place_;  // the rest of the word is the argument
            place_ = nullptr;
            ++nextIndex_;
        } else if (nextIndex_ < argc_) {
            argument_ = argv_[nextIndex_++];
        } else {
            return kEnd;  // the argument is missing: the option is dropped
        }
    }
    afterLetter_ = found[1];
    return letter;
}

}  // namespace vr2tarn
