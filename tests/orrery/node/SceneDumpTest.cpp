/*
 * Writes VRML worlds into a temporary folder, loads them into a VrmlScene, saves the scene and
 * compares the written text with the exact layout expected. The small cases go through dumpOf, and
 * two of them parse the dump again to see what survives the round trip. The deep cases nest
 * Transforms thousands of levels down to check that depth is either handled or refused with a
 * message. Where a SystemCapture is used it is made before the scene, because the constructor
 * already reports load errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/ConversionRun.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlScene.h"
#include "support/ParserTestSupport.h"
#include "support/SceneTestSupport.h"
#include "support/SystemCapture.h"

using namespace orrery;
using namespace vr2tarn;
using namespace testsupport;

namespace {

const std::string kHeader = "#VRML V2.0 utf8\n";
const std::string kFieldIndent(8, ' ');

// Loads a world written from `body` and returns the dump of it.
std::string dumpOf(const std::string& body, const char* rootName = nullptr)
{
    TempWorldDir dir;
    const std::string path = dir.writeWorld("world.wrl", body);
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_TRUE(scene.loadSucceeded()) << capture.all();
    if (rootName) scene.root()->setName(rootName);
    const std::string out = dir.file("test_out.wrl");
    EXPECT_TRUE(scene.save(out.c_str()));
    return TempWorldDir::read(out);
}

TEST(SceneDump, FiveLineExample)
{
    EXPECT_EQ(dumpOf("Transform { translation 1 0 0 }", "root"),
              kHeader + "DEF root Group { \n" + kFieldIndent + "children Transform { \n" + kFieldIndent +
                  "translation 1 0 0 }\n }");
}

TEST(SceneDump, EmptyWorld)
{
    TempWorldDir dir;
    const std::string out = dir.file("test_out.wrl");
    {
        VrmlScene scene;
        ASSERT_TRUE(scene.save(out.c_str()));
        EXPECT_EQ(TempWorldDir::read(out), kHeader + "Group {  }");
    }
    {
        VrmlScene scene;
        scene.root()->setName("root");
        ASSERT_TRUE(scene.save(out.c_str()));
        EXPECT_EQ(TempWorldDir::read(out), kHeader + "DEF root Group {  }");
    }
}

TEST(SceneDump, UnwritableFileIsRefused)
{
    TempWorldDir dir;
    VrmlScene scene;
    EXPECT_FALSE(scene.save(dir.file("no/such/folder/test_out.wrl").c_str()));
}

TEST(SceneDump, SharedNodeIsWrittenTwiceAndReadsBackAsTwo)
{
    const std::string dump = dumpOf("DEF A Transform { translation 1 0 0 } Group { children USE A }");
    const std::string definition = "DEF A Transform { \n" + kFieldIndent + "translation 1 0 0 }";
    const std::size_t first = dump.find(definition);
    ASSERT_NE(first, std::string::npos) << dump;
    EXPECT_NE(dump.find(definition, first + 1), std::string::npos) << dump;

    ParsedText reread = parseVrml(dump.substr(kHeader.size()));
    EXPECT_EQ(reread.code, 0);
    ASSERT_EQ(reread.count(), 1u);
    // The single top-level node is the dumped root, so the two nodes of the world are its
    // children: A first, then the Group that held USE A.
    const VrmlMFNode& children = reread.node(0)->asGroup()->getChildren();
    ASSERT_EQ(children.size(), 2u);
    const VrmlNode* again = children[1]->asGroup()->getChildren()[0];
    EXPECT_NE(children[0], again);
    EXPECT_STREQ(again->name(), "A");
}

TEST(SceneDump, PrototypeInstanceIsWrittenAsAComment)
{
    // The notice starts with #, which opens a VRML comment up to the end of the line, so the
    // closing brace has to stand on the next line. Neither the PROTO nor the ROUTE leaves a trace
    // in the dump.
    EXPECT_EQ(dumpOf("PROTO P [ ] { Group { } } P { }\nROUTE X.a TO Y.b"),
              kHeader + "Group { \n" + kFieldIndent +
                  "children P { #VrmlNodeProto::printFields not implemented yet...\n }\n }");
}

TEST(SceneDump, RoutesAreNotWritten)
{
    const std::string dump =
        dumpOf("DEF T TimeSensor { } DEF I PositionInterpolator { } ROUTE T.fraction_changed TO I.set_fraction");
    EXPECT_EQ(dump.find("ROUTE"), std::string::npos) << dump;
}

TEST(SceneDump, EveryFieldLineHasTheSameIndent)
{
    const std::string dump =
        dumpOf("Transform { children Transform { children Transform { translation 1 2 3 } } }");
    EXPECT_NE(dump.find("\n" + kFieldIndent + "translation 1 2 3 }"), std::string::npos) << dump;
    EXPECT_EQ(dump, kHeader + "Group { \n" + kFieldIndent + "children Transform { \n" + kFieldIndent +
                        "children Transform { \n" + kFieldIndent + "children Transform { \n" + kFieldIndent +
                        "translation 1 2 3 }\n }\n }\n }");
}

TEST(SceneDump, BoxSizeStandsOnTheHeaderLine)
{
    const std::string dump = dumpOf("Shape { geometry Box { size 1 2 3 } }");
    EXPECT_NE(dump.find("geometry Box {  size 1 2 3 }"), std::string::npos) << dump;
}

TEST(SceneDump, QuotesAndBackslashesInStringsAreEscaped)
{
    const std::string dump = dumpOf("WorldInfo { title \"say \\\"hi\\\" to C:\\\\dir\" }");
    EXPECT_NE(dump.find("title \"say \\\"hi\\\" to C:\\\\dir\""), std::string::npos) << dump;

    ParsedText reread = parseVrml(dump.substr(kHeader.size()));
    EXPECT_EQ(reread.code, 0);
    EXPECT_EQ(reread.errors, "");
}

// ---------------------------------------------------------------------------------
// Deep worlds: a world nested as deep as realistic files get goes through the whole
// run (load, conversion, dump, destruction); the deepest world the parser accepts
// loads, dumps and goes away; a far deeper one is refused without exhausting the stack.

std::string nestedTransforms(int depth, bool brackets)
{
    std::string text;
    // With brackets a level takes 41 characters to open and 4 to close, so 50 a level holds the
    // text without growing it.
    text.reserve(static_cast<std::size_t>(depth) * 50);
    for (int i = 0; i < depth; ++i)
        text += brackets ? "Transform { translation 0 1 0 children [\n" : "Transform { translation 0 1 0 children\n";
    text += "Shape { geometry Box { } }\n";
    for (int i = 0; i < depth; ++i) text += brackets ? "] }\n" : "}\n";
    return text;
}

// Follows first children in a loop, not by recursion, so the walk needs no deeper stack for a
// deeper world. It stops at the innermost Shape, where asTransform gives null.
int transformDepth(VrmlScene& scene)
{
    int depth = 0;
    for (VrmlNode* node = scene.root()->child(0); node && node->asTransform(); ++depth)
        node = node->asGroup()->child(0);
    return depth;
}

// Runs the program in the folder, as the command line would.
int runInFolder(const TempWorldDir& dir, std::vector<const char*> args, std::string* errors)
{
    // The program is given relative names and the dump lands in the current folder, which belongs
    // to the whole process; it is put back below so that later tests are not affected.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    args.insert(args.begin(), "vr2tarn");
    testing::internal::CaptureStderr();
    const int status = runConversion(static_cast<int>(args.size()), args.data());
    *errors = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(previous);
    return status;
}

TEST(SceneDeep, TenThousandNestedTransformsLoadConvertAndDump)
{
    constexpr int kDepth = 10000;
    TempWorldDir dir;
    const std::string path = dir.writeWorld("deep.wrl", nestedTransforms(kDepth, true));
    {
        // The end of this block destroys the deep tree, which is part of the test, and puts the
        // previous System back before the program runs, whose messages are then caught from
        // standard error.
        SystemCapture capture(false);
        VrmlScene scene(path.c_str());
        ASSERT_TRUE(scene.loadSucceeded());
        EXPECT_EQ(capture.all(), "");
        EXPECT_EQ(transformDepth(scene), kDepth);
    }

    std::string errors;
    EXPECT_EQ(runInFolder(dir, {"-i", "deep.wrl", "-o", "/dev/null", "-d"}, &errors), 0);
    EXPECT_EQ(errors, "");
    const std::string dump = TempWorldDir::read(dir.file("test_out.wrl"));
    const std::string start = kHeader + "DEF root Group { \n" + kFieldIndent + "children DEF t1 Transform { ";
    EXPECT_EQ(dump.compare(0, start.size(), start), 0) << dump.substr(0, 200);
    EXPECT_NE(dump.find("geometry Box {  }"), std::string::npos);
    EXPECT_EQ(dump.substr(dump.size() - 6), "\n }\n }");
}

TEST(SceneDeep, DeepestAcceptedWorldLoadsAndDumps)
{
    // Every Transform, the innermost Shape and its Box take one level each.
    const int depth = VrmlParser::kMaxNestingDepth - 2;
    TempWorldDir dir;
    // No brackets here, because a bracket takes a nesting level too and would halve the depth
    // reached.
    const std::string path = dir.writeWorld("deepest.wrl", nestedTransforms(depth, false));
    SystemCapture capture(false);
    VrmlScene scene(path.c_str());
    ASSERT_TRUE(scene.loadSucceeded()) << capture.all().substr(0, 200);
    EXPECT_EQ(transformDepth(scene), depth);
    ASSERT_TRUE(scene.save(dir.file("test_out.wrl").c_str()));
    EXPECT_NE(TempWorldDir::read(dir.file("test_out.wrl")).find("geometry Box {  }"), std::string::npos);
}

TEST(SceneDeep, FarDeeperWorldReportsOverflow)
{
    const int depth = VrmlParser::kMaxNestingDepth * 4;
    TempWorldDir dir;
    const std::string path = dir.writeWorld("deeper.wrl", nestedTransforms(depth, true));
    const int line = VrmlParser::kMaxNestingDepth / 2 + 2;
    {
        SystemCapture capture(false);
        VrmlScene scene(path.c_str());
        EXPECT_FALSE(scene.loadSucceeded());
        // The parser stops before a single Transform is closed, so no top-level node exists and
        // the load error follows the overflow.
        EXPECT_EQ(capture.errors(), "Error near line " + std::to_string(line) +
                                        ": parser stack overflow\nCouldn't load '" + path + "': no nodes in the file.\n");
    }
    std::string errors;
    EXPECT_EQ(runInFolder(dir, {"-i", "deeper.wrl", "-o", "/dev/null"}, &errors), 1);
    EXPECT_NE(errors.find("parser stack overflow"), std::string::npos) << errors;
}

}  // namespace
