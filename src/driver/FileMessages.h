// The library's messages in the modern command-line form: each line carries the name of
// the file being converted, as compilers write theirs ("in.wrl:5: error: parse error",
// "in.wrl: warning: ..."), so that the messages of a batch can be told apart.
#pragma once
#include <string>
#include <string_view>

#include "orrery/node/System.h"

namespace vr2tarn {
using namespace orrery;

class FileMessages : public System {
public:
    // `quiet` drops every message.
    FileMessages(std::string fileName, bool quiet);
    ~FileMessages() override;

    // Errors reported so far (parse errors and failed loads).
    int errorCount() const { return errorCount_; }
    // Warnings that say part of the world is lost: an Inline or EXTERNPROTO not read.
    int lossCount() const { return lossCount_; }
    // Whether the load reported that the world holds no node (the message itself is held
    // back: a valid world without nodes is converted with a warning instead).
    bool noNodesReported() const { return noNodesReported_; }
    // Writes one line "FILE: KIND: TEXT" (unless quiet).
    void report(const char* kind, std::string_view text);

protected:
    void writeText(Channel channel, std::string_view text) override;

private:
    void line(Channel channel, std::string_view text);

    std::string fileName_;
    bool quiet_;
    std::string pending_[4];  // per channel, the part of a line not yet ended
    int errorCount_ = 0;
    int lossCount_ = 0;
    bool noNodesReported_ = false;
};

}  // namespace vr2tarn
