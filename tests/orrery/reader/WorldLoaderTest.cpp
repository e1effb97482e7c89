#include <gtest/gtest.h>

#include <string>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/node/Limits.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/nodes/VrmlNodeInline.h"
#include "orrery/node/VrmlScene.h"
#include "support/ParserTestSupport.h"
#include "support/SceneTestSupport.h"
#include "support/SystemCapture.h"

using namespace orrery;
using namespace testsupport;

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

// Each scene counts its own load against the budgets: a scene that used its budget up
// stays so, a scene loaded after it starts afresh, and later work of the first scene (nodes
// it adds once the second has loaded) is charged to the first alone.
TEST(WorldLoader, EachSceneCountsItsOwnLoad)
{
    TempWorldDir dir;
    std::string many = "#VRML V2.0 utf8\n";
    for (int i = 0; i < 10; ++i) many += "Group { }\n";
    const std::string large = dir.write("large.wrl", many);
    const std::string small = dir.write("small.wrl", "#VRML V2.0 utf8\nGroup { }\n");

    const Budgets saved = budgets();
    budgets().nodesPerLoad = 3;  // the root and two Groups
    SystemCapture capture;
    VrmlScene first(large.c_str());
    VrmlScene second(small.c_str());
    VrmlNode* late = (new VrmlNodeGroup(nullptr))->retain();
    first.root()->addChildren(VrmlMFNode(late));
    VrmlNode* added = (new VrmlNodeGroup(nullptr))->retain();
    second.root()->addChildren(VrmlMFNode(added));
    budgets() = saved;

    EXPECT_TRUE(first.loadBudget().exhausted());
    EXPECT_FALSE(second.loadBudget().exhausted());
    EXPECT_EQ(occurrences(capture.errors(), "nodes-per-load budget"), 1u) << capture.errors();
    EXPECT_EQ(late->scene(), nullptr);      // refused: the first scene's budget is used up
    EXPECT_EQ(added->scene(), &second);     // the second scene's third node still fits
    late->release();
    added->release();
}

// A scene breaks the cycles of the nodes its own loads found holding themselves, and no
// others: nodes of a parse made without a scene keep theirs while a scene comes and goes.
TEST(WorldLoader, NodesHoldingThemselvesStayWithTheirOwnParse)
{
    ParsedText parsed = parseVrml("DEF A Group { children USE A }");
    ASSERT_EQ(parsed.count(), 1u);
    VrmlNodeGroup* group = parsed.node(0)->asGroup();
    ASSERT_NE(group, nullptr);
    {
        TempWorldDir dir;
        VrmlScene scene(dir.write("w.wrl", "#VRML V2.0 utf8\nDEF B Group { children USE B }\n").c_str());
        ASSERT_EQ(scene.root()->childCount(), 1u);
        EXPECT_EQ(scene.root()->child(0)->asGroup()->childCount(), 1u);
    }
    EXPECT_EQ(group->childCount(), 1u);
}

// An Inline's world is attached while the scene's load runs, and a PROTO instance in it
// may be reached (by the group passing on its transform) before it belongs to the scene:
// its EXTERNPROTO is still fetched through the scene's loader.
TEST(WorldLoader, ExternProtosOfInlineWorldsAreFetched)
{
    TempWorldDir dir;
    dir.write("p.wrl", "#VRML V2.0 utf8\nPROTO P [ ] { Shape { geometry Box { } } }\n");
    dir.write("b.wrl", "#VRML V2.0 utf8\nEXTERNPROTO P [ ] \"p.wrl\"\nP { }\n");
    const std::string world = dir.write("a.wrl", "#VRML V2.0 utf8\nInline { url \"b.wrl\" }\n");
    SystemCapture capture;
    VrmlScene scene(world.c_str());
    VrmlNodeInline* inlined = firstInline(scene);
    ASSERT_NE(inlined, nullptr);
    ASSERT_EQ(inlined->childCount(), 1u);
    EXPECT_NE(inlined->child(0)->asShape(), nullptr) << capture.errors() << capture.warnings();
}

}  // namespace
