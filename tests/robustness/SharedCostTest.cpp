// Hostile inputs whose cost must grow with the input and no faster: documents read once
// however often and however spelt they are named, chains of documents that include
// themselves refused, budgets applied inside one large node, one message for a flood of
// like faults. Costs are compared by counts (documents read, lines written, instances
// made) at N and 2N, never by time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "driver/ConversionRun.h"
#include "orrery/node/Limits.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScene.h"
#include "orrery/nodes/VrmlNodeInline.h"
#include "orrery/reader/WorldLoader.h"
#include "SceneFileChecker.h"
#include "support/ConverterProcess.h"
#include "support/SceneTestSupport.h"
#include "support/SystemCapture.h"
#include "support/WriterTestSupport.h"
#include "writer/OutputBuffer.h"

using namespace testsupport;
using namespace vr2tarn;

namespace {

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Budgets changed for one test and restored after it.
class BudgetsFor {
public:
    BudgetsFor() : saved_(budgets()) {}
    ~BudgetsFor() { budgets() = saved_; }
    BudgetsFor(const BudgetsFor&) = delete;
    BudgetsFor& operator=(const BudgetsFor&) = delete;

private:
    Budgets saved_;
};

struct SceneText {
    bool complete = false;
    std::string scene;
    std::string diagnostics;
};

// The scene file of a loaded world, written as the program writes it.
SceneText writeScene(VrmlScene& world)
{
    SceneText result;
    std::FILE* diagnostics = std::tmpfile();
    {
        OutputBuffer out(result.scene);
        result.complete = writeSceneFile(out, ConvertOptions(), world.root(), diagnostics);
    }
    result.diagnostics = writer_test::readAll(diagnostics);
    std::fclose(diagnostics);
    return result;
}

// Documents read during a load: the loader notes each read on the debug channel.
std::size_t documentsRead(const SystemCapture& capture) { return occurrences(capture.debugs(), "readWRL "); }

// Inlines naming one leaf through ever longer spellings ("leaf.wrl", "./leaf.wrl",
// "././leaf.wrl", ...): the leaf is read once and shared, at N and 2N spellings.
TEST(SharedDocuments, InlineSpellingsOfOneDocumentShareOneRead)
{
    TempWorldDir dir;
    dir.writeWorld("leaf.wrl", "Group { children Shape { geometry Box { } } }\n");
    for (int spellings : {20, 40}) {
        SCOPED_TRACE(spellings);
        std::string world;
        std::string prefix;
        for (int i = 0; i < spellings; ++i, prefix += "./") world += "Inline { url \"" + prefix + "leaf.wrl\" }\n";
        const std::string path = dir.writeWorld("many.wrl", world);
        SystemCapture capture;
        VrmlScene scene(path.c_str());
        ASSERT_TRUE(scene.loadSucceeded());
        EXPECT_EQ(documentsRead(capture), 2u) << capture.debugs().substr(0, 2000);  // the world and the leaf
        ASSERT_EQ(scene.root()->childCount(), static_cast<std::size_t>(spellings));
        VrmlScope* shared = scene.root()->child(0)->asInline()->loadedScope();
        ASSERT_NE(shared, nullptr);
        for (std::size_t i = 0; i < scene.root()->childCount(); ++i)
            EXPECT_EQ(scene.root()->child(i)->asInline()->loadedScope(), shared) << i;
        EXPECT_EQ(capture.errors(), "");
    }
}

// The document limit counts documents, not references: more Inlines of one file than
// the limit allows documents all get its nodes, without a message.
TEST(SharedDocuments, TheDocumentLimitCountsDocumentsNotReferences)
{
    TempWorldDir dir;
    dir.writeWorld("leaf.wrl", "Group { }\n");
    std::string world;
    const std::size_t references = WorldLoader::kMaxInlineDocuments + 50;
    for (std::size_t i = 0; i < references; ++i) world += "Inline { url \"leaf.wrl\" }\n";
    const std::string path = dir.writeWorld("many.wrl", world);
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    ASSERT_EQ(scene.root()->childCount(), references);
    EXPECT_EQ(scene.root()->child(references - 1)->asInline()->childCount(), 1u);
    EXPECT_EQ(capture.errors(), "");
    EXPECT_EQ(capture.warnings(), "");
}

// Many EXTERNPROTO declarations naming PROTOs of one library: the library is read once
// per load (at N and 2N declarations), and every declaration's instances get their body.
TEST(SharedDocuments, ExternprotoLibraryIsReadOncePerLoad)
{
    TempWorldDir dir;
    dir.writeWorld("lib.wrl", "PROTO Ball [ field SFFloat r 1 ] { Transform { children Shape { geometry Sphere { radius IS r } } } }\n"
                              "PROTO Cube [ ] { Transform { children Shape { geometry Box { } } } }\n");
    for (int declarations : {50, 100}) {
        SCOPED_TRACE(declarations);
        std::string world;
        for (int i = 0; i < declarations; ++i) {
            const char* proto = i % 2 == 0 ? "Ball" : "Cube";
            world += "EXTERNPROTO E" + std::to_string(i) + " [ field SFFloat r ] [ \"lib.wrl#" + proto + "\" ]\n";
            world += "E" + std::to_string(i) + " { }\n";
        }
        const std::string path = dir.writeWorld("uses.wrl", world);
        SystemCapture capture;
        VrmlScene scene(path.c_str());
        ASSERT_TRUE(scene.loadSucceeded());
        EXPECT_EQ(documentsRead(capture), 2u);
        ASSERT_EQ(scene.root()->childCount(), static_cast<std::size_t>(declarations));
        for (std::size_t i = 0; i < scene.root()->childCount(); ++i) {
            VrmlNodeProto* instance = scene.root()->child(i)->asProto();
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->nodeCount(), 1u) << i;
            EXPECT_NE(instance->asTransform(), nullptr) << i;
        }
        EXPECT_EQ(capture.errors(), "");
    }
}

// The nodes of EXTERNPROTO libraries count against the load's node budget as they are
// parsed, though no walk of the scene enters them: a chain of libraries, each holding nodes
// beyond the PROTO the world uses, passes a node budget that the world's own few nodes stay
// far within; the load stops there with the budget's message and reads no library after it.
TEST(SharedDocuments, ExternprotoLibraryNodesAreChargedToTheNodeBudget)
{
    TempWorldDir dir;
    constexpr int kLibraries = 4;
    constexpr int kNodesEach = 100;
    for (int i = 0; i < kLibraries; ++i) {
        std::string library;
        if (i + 1 < kLibraries) {
            library += "EXTERNPROTO Next [ ] \"lib" + std::to_string(i + 1) + ".wrl#P\"\n"
                       "PROTO P [ ] { Group { children Next { } } }\n";
        } else {
            library += "PROTO P [ ] { Group { } }\n";
        }
        for (int k = 0; k < kNodesEach; ++k) library += "Group { }\n";
        dir.writeWorld("lib" + std::to_string(i) + ".wrl", library);
    }
    dir.writeWorld("late.wrl", "PROTO P [ ] { Group { } }\n");
    const std::string path = dir.writeWorld("world.wrl", "EXTERNPROTO First [ ] \"lib0.wrl#P\"\nFirst { }\n"
                                                         "EXTERNPROTO Late [ ] \"late.wrl#P\"\nLate { }\n");
    struct Case {
        std::uint64_t nodesPerLoad;
        bool exhausted;
    };
    for (const Case& c : {Case{250, true}, Case{1000, false}}) {
        SCOPED_TRACE(c.nodesPerLoad);
        BudgetsFor restore;
        budgets().nodesPerLoad = c.nodesPerLoad;
        SystemCapture capture;
        VrmlScene scene(path.c_str());
        ASSERT_TRUE(scene.loadSucceeded());
        EXPECT_EQ(scene.loadBudget().exhausted(), c.exhausted);
        EXPECT_LE(scene.loadBudget().mostEntered(), c.nodesPerLoad);
        EXPECT_EQ(occurrences(capture.errors(), "(the nodes-per-load budget)"), c.exhausted ? 1u : 0u) << capture.errors();
        // A library met once the budget is spent is not read.
        EXPECT_EQ(capture.debugs().find("late.wrl") != std::string::npos, !c.exhausted);
    }
}

// A PROTO whose body instantiates an EXTERNPROTO of its own document, directly or through
// another document: the document that would include itself is refused with one message,
// at once, and the load ends with no budget used up.
TEST(SharedDocuments, ExternprotoChainThatIncludesItselfIsRefused)
{
    TempWorldDir dir;
    dir.writeWorld("self.wrl", "EXTERNPROTO Again [ ] \"self.wrl#P\"\n"
                               "PROTO P [ ] { Group { children [ Again { } Again { } ] } }\n"
                               "P { }\n");
    dir.writeWorld("a.wrl", "EXTERNPROTO B [ ] \"b.wrl#B\"\nB { }\n");
    dir.writeWorld("b.wrl", "EXTERNPROTO A [ ] \"a.wrl#A\"\n"
                            "PROTO B [ ] { Group { children [ A { } A { } ] } }\n");
    struct Case {
        const char* world;
        const char* refused;
    };
    for (const Case& c : {Case{"self.wrl", "self.wrl"}, Case{"a.wrl", "a.wrl"}}) {
        SCOPED_TRACE(c.world);
        SystemCapture capture;
        VrmlScene scene(dir.file(c.world).c_str());
        ASSERT_TRUE(scene.loadSucceeded());
        EXPECT_FALSE(scene.loadBudget().exhausted());
        EXPECT_LE(documentsRead(capture), 2u);
        EXPECT_GE(occurrences(capture.errors(), "includes itself; not loaded.\n"), 1u) << capture.errors();
        EXPECT_NE(capture.errors().find(std::string("EXTERNPROTO '")), std::string::npos) << capture.errors();
        EXPECT_NE(capture.errors().find(c.refused), std::string::npos) << capture.errors();
    }
}

// Large nodes against a small scene-file budget: one IndexedLineSet of many two-point
// polylines, one of a single long polyline, and one IndexedFaceSet of many triangles. Each
// run stops with the budget's message and status 1, within the budget, and leaves a file the
// package reads: a curve or mesh is written whole or not at all (many small curves come near
// the budget, a node larger than all of it is left empty).
TEST(BudgetInsideANode, SceneFileBudgetStopsBeforeALargeNode)
{
    constexpr std::uint64_t kBudget = 256 << 10;
    struct Case {
        const char* name;
        std::string world;
        bool nearBudget;
    };
    std::string lines = "Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 2 3 ] } coordIndex [ ";
    for (int i = 0; i < 200000; ++i) lines += "0 1 -1 ";
    lines += "] } }\n";
    std::string polyline = "Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 2 3 ] } coordIndex [ ";
    for (int i = 0; i < 100000; ++i) polyline += "0 1 ";
    polyline += "] } }\n";
    std::string faces = "Shape { geometry IndexedFaceSet { coord Coordinate { point [ ";
    for (int i = 0; i < 100000; ++i) faces += std::to_string(i) + " " + std::to_string(i % 7) + " 1.5, ";
    faces += "] } coordIndex [ ";
    for (int i = 0; i + 2 < 100000; ++i) faces += std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + " -1 ";
    faces += "] } }\n";
    const std::string world = "#VRML V2.0 utf8\nShape { geometry Box { } }\n";
    for (const Case& c : {Case{"lines", lines, true}, Case{"polyline", polyline, false}, Case{"faces", faces, false}}) {
        SCOPED_TRACE(c.name);
        const ta::ConverterResult run = ta::runConverter(world + c.world, "--max-output 256K");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(occurrences(run.errors, "(the scene-file budget)"), 1u) << run.errors;
        EXPECT_LE(run.scene.size(), kBudget);
        if (c.nearBudget) {
            EXPECT_GT(run.scene.size(), kBudget - (8 << 10));
        }
        std::string faults;
        for (const SceneFileViolation& v : checkSceneFile(run.scene)) faults += v.message + "\n";
        EXPECT_EQ(faults, "");
        // What was written before the large node is there.
        EXPECT_EQ(occurrences(run.scene, "createNode polyCube"), 1u);
    }
}

// Under the budget the same kinds of node are written whole: the stop is the budget's.
TEST(BudgetInsideANode, LineSetUnderTheBudgetIsWhole)
{
    TempWorldDir dir;
    std::string world = "Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 2 3 ] } coordIndex [ ";
    for (int i = 0; i < 100; ++i) world += "0 1 -1 ";
    world += "] } }\n";
    const std::string path = dir.writeWorld("lines.wrl", world);
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    const SceneText written = writeScene(scene);
    EXPECT_TRUE(written.complete);
    EXPECT_EQ(occurrences(written.scene, "createNode nurbsCurve"), 100u);
}

// A PROTO whose body holds a long DEF name costs its instances more than one each against
// the instance budget: at N and 2N instances the same few are made, then the budget stops.
TEST(BudgetInsideANode, LongNamesInAProtoBodyAreChargedToTheInstanceBudget)
{
    TempWorldDir dir;
    const std::string longName(64 * VrmlNodeProto::kNameBytesPerInstance, 'n');
    constexpr std::uint64_t kInstances = 1000;
    std::size_t madeAtN = 0;
    for (int instances : {200, 400}) {
        SCOPED_TRACE(instances);
        std::string world = "PROTO P [ ] { DEF " + longName + " Group { } }\n";
        for (int i = 0; i < instances; ++i) world += "P { }\n";
        const std::string path = dir.writeWorld("names.wrl", world);
        BudgetsFor restore;
        budgets().protoInstancesPerLoad = kInstances;
        SystemCapture capture(false);
        VrmlScene scene(path.c_str());
        EXPECT_TRUE(scene.loadBudget().exhausted());
        std::size_t made = 0;
        for (std::size_t i = 0; i < scene.root()->childCount(); ++i)
            if (VrmlNodeProto* p = scene.root()->child(i)->asProto(); p && p->nodeCount() > 0) ++made;
        EXPECT_LE(made, kInstances / 64 + 1);
        EXPECT_GE(made, 1u);
        if (madeAtN == 0) madeAtN = made;
        EXPECT_EQ(made, madeAtN);
        EXPECT_EQ(occurrences(capture.errors(), "PROTO-instances-per-load budget"), 1u) << capture.errors();
    }
}

// Out-of-range numbers: one warning per field value, the first number's line and value and
// how many there were, for lists read through every path (short, long enough for the
// read-ahead) and for single values; one number keeps the one-number line.
TEST(WarningFloods, OneOutOfRangeWarningPerFieldWithItsCount)
{
    struct Case {
        const char* name;
        int count;
    };
    TempWorldDir dir;
    for (const Case& c : {Case{"three", 3}, Case{"thousands", 30000}, Case{"twice as many", 60000}}) {
        SCOPED_TRACE(c.name);
        std::string world = "Shape { geometry PointSet { coord Coordinate { point [\n";
        for (int i = 0; i < c.count; ++i) world += "1e39 -2e40 3\n";
        world += "] } } }\nTransform { translation 1e50 0 0 }\nTransform { translation 1e50 1e50 1e50 }\n";
        const std::string path = dir.writeWorld("range.wrl", world);
        SystemCapture capture(false);
        VrmlScene scene(path.c_str());
        const std::string& warnings = capture.warnings();
        EXPECT_EQ(occurrences(warnings, "number out of range"), 3u) << warnings.substr(0, 2000);
        EXPECT_NE(warnings.find("line 3: number out of range; read as 3.40282e+38 (" + std::to_string(2 * c.count) +
                                " numbers of this value out of range)\n"),
                  std::string::npos)
            << warnings;
        const std::string after = "line " + std::to_string(4 + c.count);
        EXPECT_NE(warnings.find(after + ": number out of range; read as 3.40282e+38\n"), std::string::npos) << warnings;
        EXPECT_NE(warnings.find("line " + std::to_string(5 + c.count) +
                                ": number out of range; read as 3.40282e+38 (3 numbers of this value out of range)\n"),
                  std::string::npos)
            << warnings;
    }
}

// Every instance of a PROTO whose body is a Shape meets "child node not group/transform":
// said once for the PROTO when first met, then its count, for N and 2N instances.
TEST(WarningFloods, ChildNotGroupOncePerProtoWithItsCount)
{
    for (int instances : {50, 100}) {
        SCOPED_TRACE(instances);
        std::string world = "#VRML V2.0 utf8\nPROTO Ball [ ] { Shape { geometry Sphere { } } }\n"
                            "PROTO Cube [ ] { Shape { geometry Box { } } }\nCube { }\n";
        for (int i = 0; i < instances; ++i) world += "Ball { }\n";
        const ta::ConverterResult run = ta::runConverter(world);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(occurrences(run.errors, "child node not group/transform\n"), 2u) << run.errors;
        EXPECT_EQ(occurrences(run.errors, "child node not group/transform: " + std::to_string(instances) +
                                              " times in instances of PROTO Ball\n"),
                  1u)
            << run.errors;
        EXPECT_EQ(occurrences(run.errors, "Cube\n"), 0u) << run.errors;
    }
}

// SpotLight angles beyond their meaning are clamped (the cone angle within 0 to pi) with a
// warning; angles within it are written as before.
TEST(ComputedValues, SpotLightAnglesStayWithinTheirMeaning)
{
    struct Case {
        const char* fields;
        double cone;      // radians
        double penumbra;  // radians, negative when no penumbra line
        bool warned;
    };
    const double halfPi = static_cast<double>(static_cast<float>(M_PI / 2));
    const Case cases[] = {
        {"beamWidth 0.5 cutOffAngle 0.7", 1.0, 0.2, false},
        {"cutOffAngle -3e38", 0.0, -1, true},
        {"beamWidth 3e38 cutOffAngle 3e38", 2 * halfPi, -1, true},
        {"beamWidth -1 cutOffAngle 1", 0.0, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const ta::ConverterResult run =
            ta::runConverter(std::string("#VRML V2.0 utf8\nSpotLight { ") + c.fields + " }\n", "-a radian -w");
        ASSERT_EQ(run.status, 0) << run.errors;
        const std::size_t at = run.scene.find("setAttr \".ca\" ");
        ASSERT_NE(at, std::string::npos) << run.scene;
        EXPECT_NEAR(std::stod(run.scene.substr(at + 14)), c.cone, 1e-5);
        const std::size_t penumbra = run.scene.find("setAttr \".pa\" ");
        if (c.penumbra < 0) {
            EXPECT_EQ(penumbra, std::string::npos);
        } else {
            ASSERT_NE(penumbra, std::string::npos);
            EXPECT_NEAR(std::stod(run.scene.substr(penumbra + 14)), c.penumbra, 1e-5);
        }
        EXPECT_EQ(run.errors.find("out of range (0 to pi/2)") != std::string::npos, c.warned) << run.errors;
    }
}

}  // namespace
