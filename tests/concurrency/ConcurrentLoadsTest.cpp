// Loads of different worlds on different threads at the same time give each world exactly
// what a load on one thread gives. Built into the ThreadSanitizer tree too (only the library
// and this file), so it needs nothing but the library.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "orrery/node/Diagnostics.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScene.h"
#include "orrery/node/VrmlScope.h"

using namespace orrery;

namespace {

// Worlds that reach every shared part of a load: PROTOs declared in PROTOs, an EXTERNPROTO
// from another file, Inlines (one inlining another), DEF/USE, ROUTEs and the built-ins; and
// one whose load has messages (a warning, a missing Inline, a parse error).
struct WorldFile {
    const char* name;
    const char* text;
};
const WorldFile kFiles[] = {
    {"protos.wrl", R"(#VRML V2.0 utf8
PROTO Mover [ field SFVec3f where 0 0 0 exposedField SFColor tint 1 0 0 ] {
  PROTO Dot [ field SFColor c 0 0 1 ] { Shape { appearance Appearance { material Material { diffuseColor IS c } }
                                               geometry Sphere { radius 0.5 } } }
  Transform { translation IS where children [ Dot { c IS tint } Group { } ] }
}
DEF M1 Mover { where 1 2 3 }
DEF M2 Mover { where 4 5 6 tint 0 1 0 }
Transform { children [ USE M1 Mover { } ] }
)"},
    {"extern.wrl", R"(#VRML V2.0 utf8
EXTERNPROTO Post [ field SFFloat height ] "library.wrl#Post"
Post { height 3 }
Transform { translation 2 0 0 children Post { } }
)"},
    {"library.wrl", R"(#VRML V2.0 utf8
PROTO Post [ field SFFloat height 1 ] { Transform { children Shape { geometry Cylinder { height IS height } } } }
)"},
    {"inlines.wrl", R"(#VRML V2.0 utf8
Inline { url "parts/part.wrl" }
Transform { translation 0 1 0 children Inline { url "parts/part.wrl" } }
)"},
    {"parts/part.wrl", R"(#VRML V2.0 utf8
DEF P Transform { children [ Shape { geometry Box { size 1 2 3 } } Inline { url "leaf.wrl" } ] }
)"},
    {"parts/leaf.wrl", R"(#VRML V2.0 utf8
Shape { geometry Cone { } }
)"},
    {"animated.wrl", R"(#VRML V2.0 utf8
DEF T Transform { children Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }
                                                             coordIndex [ 0 1 2 -1 ] } } }
DEF C TimeSensor { cycleInterval 2 loop TRUE }
DEF I PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 1 1 1 ] }
ROUTE C.fraction_changed TO I.set_fraction
ROUTE I.value_changed TO T.set_translation
)"},
    {"broken.wrl", R"(#VRML V2.0 utf8
Transform { translation 1e39 0 0 children Inline { url "absent.wrl" } }
Group { children [ Shape { } ] ] }
)"},
};
const char* const kWorlds[] = {"protos.wrl", "extern.wrl", "inlines.wrl", "animated.wrl", "broken.wrl"};

// The world as loaded: each node's VRML text, and the nodes an Inline or a PROTO instance
// holds (which that text does not show), nested.
void describe(VrmlNode* node, std::ostream& out)
{
    if (!node) return;
    if (VrmlNodeGroup* group = node->asGroup()) {
        out << group->typeName() << ' ' << group->name() << " {\n";
        for (std::size_t i = 0; i < group->childCount(); ++i) describe(group->child(static_cast<long>(i)), out);
        out << "}\n";
        return;
    }
    node->print(out, 0);
    out << '\n';
    if (VrmlNodeProto* proto = node->asProto()) describe(proto->firstNode(), out);
}

std::string loadAndDescribe(const std::string& path)
{
    VrmlScene scene(path.c_str());
    std::ostringstream out;
    out << (scene.loadSucceeded() ? "loaded\n" : "failed\n") << loadStatusName(scene.loadStatus()) << '\n';
    // The load's own records: another thread's messages never land in them.
    for (const Diagnostic& record : scene.diagnostics())
        out << severityName(record.severity) << ' ' << record.url << ':' << record.line << ':' << record.column << ": "
            << record.text << '\n';
    describe(scene.root(), out);
    return out.str();
}

// Drops every message: the records are what the tests compare, and the broken world's
// messages from many loads would only fill the test's output. Writing nothing, it is safe
// from any thread.
class SilentSystem : public System {
protected:
    void writeText(Channel, std::string_view) override {}
};

class ConcurrentLoads : public ::testing::Test {
protected:
    void SetUp() override { systemServices = &silent_; }
    void TearDown() override { systemServices = previous_; }

    static void SetUpTestSuite()
    {
        directory_ = std::filesystem::temp_directory_path() / ("orrery_concurrent_" + std::to_string(::getpid()));
        for (const WorldFile& file : kFiles) {
            const std::filesystem::path path = directory_ / file.name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << file.text;
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory_); }
    static std::string path(const char* name) { return (directory_ / name).string(); }

    static inline std::filesystem::path directory_;
    SilentSystem silent_;
    System* previous_ = systemServices;
};

TEST_F(ConcurrentLoads, EachThreadGetsWhatOneThreadGets)
{
    std::vector<std::string> expected;
    for (const char* world : kWorlds) {
        expected.push_back(loadAndDescribe(path(world)));
        ASSERT_EQ(expected.back().rfind("loaded\n", 0), 0u) << world;
    }

    constexpr int kThreads = 4;
    constexpr int kLoadsPerThread = 25;
    std::atomic<int> mismatches{0};
    std::vector<std::string> firstMismatch(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLoadsPerThread; ++i) {
                // Each thread starts at another world, so different worlds load at once.
                const std::size_t which = static_cast<std::size_t>(t + i) % std::size(kWorlds);
                const std::string got = loadAndDescribe(path(kWorlds[which]));
                if (got != expected[which] && mismatches.fetch_add(1) == 0)
                    firstMismatch[static_cast<std::size_t>(t)] = std::string(kWorlds[which]) + ":\n" + got;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    for (const std::string& text : firstMismatch)
        if (!text.empty()) { ADD_FAILURE() << text; }
}

// Each scene counts against its own budgets: a scene held to a few nodes stops, while one
// with the defaults loads the same world whole at the same time on another thread.
TEST_F(ConcurrentLoads, BudgetsAreEachScenesOwn)
{
    const std::string world = path("protos.wrl");
    const std::string whole = loadAndDescribe(world);
    std::string small;
    std::thread limited([&] {
        VrmlScene scene;
        Budgets limits = scene.budgetLimits();
        limits.nodesPerLoad = 3;
        scene.setBudgets(limits);
        scene.loadWorld(world.c_str());
        EXPECT_TRUE(scene.loadBudget().exhausted());
        EXPECT_EQ(scene.loadStatus(), LoadStatus::Partial);
    });
    std::string other;
    std::thread unlimited([&] { other = loadAndDescribe(world); });
    limited.join();
    unlimited.join();
    EXPECT_EQ(other, whole);
}

}  // namespace
