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
    // Counts a texture whose image file is missing as a loss; writes the warning when `show`.
    void reportLostImage(const std::string& url, bool show);
    // Writes one line "FILE: KIND: TEXT" (unless quiet).
    void report(const char* kind, std::string_view text);

    // A stream for the scene writer's messages: its errors ("Error: ...") and warnings
    // ("Sorry, ...", "child node ...") get the same prefixes, its verbose log passes as it
    // is. Null when the platform cannot make one (the caller then uses standard error).
    // Lives until this object ends.
    std::FILE* writerStream();
    // Takes a piece of the scene writer's text.
    void writerText(std::string_view text);

protected:
    void writeText(Channel channel, std::string_view text) override;

private:
    void line(Channel channel, std::string_view text);

    std::string fileName_;
    bool quiet_;
    void writerLine(std::string_view text);

    std::string pending_[4];  // per channel, the part of a line not yet ended
    std::string writerPending_;
    std::FILE* writerStream_ = nullptr;
    int errorCount_ = 0;
    int lossCount_ = 0;
    bool noNodesReported_ = false;
};

}  // namespace vr2tarn
