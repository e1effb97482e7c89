#include <gtest/gtest.h>

#include <string>

#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/nodes/VrmlNodeInline.h"
#include "orrery/reader/VrmlScene.h"
#include "support/SceneTestSupport.h"
#include "support/SystemCapture.h"

namespace {

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

VrmlNodeInline* firstInline(VrmlScene& scene)
{
    return scene.root()->childCount() > 0 ? scene.root()->child(0)->asInline() : nullptr;
}

// Two worlds loaded in one process, each inlining its own file through another spelling
// of the path. Each is refused before it is read a second time (the parse error in the
// file appears once), with one message, and the second load starts from a clean record.
TEST(WorldLoader, SelfInclusionThroughAnotherSpellingIsRefusedBeforeReading)
{
    TempWorldDir dir;
    struct Case {
        std::string world;
        std::string spelling;
    };
    const Case cases[] = {
        {dir.write("a.wrl", "#VRML V2.0 utf8\nInline { url \"./a.wrl\" }\nGroup { children [ }\n"), "./a.wrl"},
        {dir.write("sub/b.wrl", "#VRML V2.0 utf8\nInline { url \"../sub/./b.wrl\" }\nGroup { children [ }\n"),
         "../sub/./b.wrl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        SystemCapture capture;
        VrmlScene scene(c.world.c_str());
        ASSERT_TRUE(scene.loadSucceeded());
        EXPECT_EQ(occurrences(capture.errors(), "includes itself; not loaded.\n"), 1u) << capture.errors();
        EXPECT_EQ(occurrences(capture.errors(), "parse error"), 1u) << capture.errors();
        EXPECT_NE(capture.errors().find(c.spelling), std::string::npos) << capture.errors();
        ASSERT_NE(firstInline(scene), nullptr);
        EXPECT_EQ(firstInline(scene)->childCount(), 0u);
    }
}

// Which file inlined which is forgotten with the load: a file inlined by another in one
// load may inline that other in a later load (the files changed in between).
TEST(WorldLoader, NothingOfAnEarlierLoadCarriesOver)
{
    TempWorldDir dir;
    const std::string outer = dir.write("c.wrl", "#VRML V2.0 utf8\nInline { url \"d.wrl\" }\n");
    dir.write("d.wrl", "#VRML V2.0 utf8\nGroup { }\n");
    {
        SystemCapture capture;
        VrmlScene scene(outer.c_str());
        EXPECT_EQ(capture.errors(), "");
        ASSERT_NE(firstInline(scene), nullptr);
        EXPECT_EQ(firstInline(scene)->childCount(), 1u);
    }
    dir.write("c.wrl", "#VRML V2.0 utf8\nGroup { }\n");
    const std::string inner = dir.write("d.wrl", "#VRML V2.0 utf8\nInline { url \"c.wrl\" }\n");
    for (int load = 0; load < 2; ++load) {
        SystemCapture capture;
        VrmlScene scene(inner.c_str());
        EXPECT_EQ(capture.errors(), "");
        ASSERT_NE(firstInline(scene), nullptr);
        EXPECT_EQ(firstInline(scene)->childCount(), 1u);
    }
}

}  // namespace
