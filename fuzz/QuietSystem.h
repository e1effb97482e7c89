// System services for fuzz targets: messages are formatted as usual but not
// written, so that a run is not slowed down by its own diagnostics.
#pragma once

#include "orrery/node/System.h"

using namespace orrery;

class QuietSystem : public System {
public:
    static void install()
    {
        static QuietSystem quiet;
        systemServices = &quiet;
    }

protected:
    void writeText(Channel, std::string_view) override {}
};
