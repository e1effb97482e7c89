// Test helper: while alive, points `systemServices` at a System that records every
// channel's text instead of writing it, and restores the previous System afterwards.
//
//   SystemCapture capture;            // debug lines are recorded too
//   ... code under test ...
//   EXPECT_EQ(capture.errors(), "Invalid type ...");
#pragma once

#include "orrery/node/System.h"

#include <string>
#include <vector>

namespace testsupport {
using namespace orrery;

class SystemCapture : public System {
public:
    explicit SystemCapture(bool recordDebug = true)
        : previous_(systemServices), recordDebug_(recordDebug)
    {
        systemServices = this;
    }
    ~SystemCapture() override { systemServices = previous_; }

    // Text of one channel, everything written since construction or clear().
    const std::string& errors() const { return text_[0]; }
    const std::string& warnings() const { return text_[1]; }   // includes "Warning: "
    const std::string& statuses() const { return text_[2]; }   // includes the line breaks
    const std::string& debugs() const { return text_[3]; }
    // Error, warning and status text interleaved as standard error would show it.
    const std::string& all() const { return all_; }

    void clear()
    {
        for (auto& t : text_) t.clear();
        all_.clear();
    }

protected:
    void writeText(Channel channel, std::string_view text) override
    {
        text_[static_cast<int>(channel)].append(text);
        if (channel != Channel::Debug) all_.append(text);
    }
    bool debugEnabled() const override { return recordDebug_; }

private:
    System* previous_;
    bool recordDebug_;
    std::string text_[4];
    std::string all_;
};

}  // namespace testsupport
