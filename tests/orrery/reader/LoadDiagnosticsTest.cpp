// The messages of a load as records (severity, document, line, column, text) and the load's
// status (whole, partial, failed), for worlds read from files and from memory.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "orrery/node/Diagnostics.h"
#include "orrery/node/Limits.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScene.h"
#include "orrery/nodes/VrmlNodeInline.h"
#include "support/SceneTestSupport.h"
#include "support/GzipText.h"
#include "support/SystemCapture.h"

using namespace orrery;
using namespace testsupport;

namespace {

// A record expected: `url` is a file of the case's folder ("" for none); "{dir}" in the
// text stands for the folder.
struct ExpectedRecord {
    // The fields follow the order in which describe() prints them, apart from the text's {dir},
    // which the test replaces first.
    Severity severity;
    const char* url;
    // 0 when the record concerns the document as a whole, such as a missing file or a spent
    // budget.
    int line;
    // Can be 0 while the line is known, as for a number out of range.
    int column;
    const char* text;
};

// One load from files: what is written to the folder, the budget set, and the status and records
// expected, in order.
struct FileCase {
    const char* name;
    // The case's files: the world is "world.wrl" (not written when absent).
    std::vector<std::pair<const char*, const char*>> files;
    // Counts the nodes of the whole load; the budget row allows 3 and its world holds 5, so the
    // rest is dropped and the load is partial.
    std::uint64_t nodesPerLoad;  // 0: the default budget
    LoadStatus status;
    std::vector<ExpectedRecord> records;
};

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at each position and the
// loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Gives one line such as "error world.wrl:3:10: parse error", with line and column printed even
// when they are 0.
std::string describe(const Diagnostic& record)
{
    return std::string(severityName(record.severity)) + " " + record.url + ":" + std::to_string(record.line) + ":" +
           std::to_string(record.column) + ": " + record.text;
}

// Joins the records in order, so comparing two such strings checks number, order and content at
// once, and a failure shows both lists in full. No records give an empty string.
std::string describe(const std::vector<Diagnostic>& records)
{
    std::string text;
    for (const Diagnostic& record : records) text += describe(record) + "\n";
    return text;
}

// A load that keeps at least one node in spite of an error or a missing part is partial; one that
// ends with no nodes is failed and closes with a "Couldn't load" record. The column of a parse
// error is one past the offending token: in "Group { ] }" the bracket is the ninth character and
// the record says 10. For the bad field type the first column, 27, lies behind the field's name c,
// and the parse error follows at the value, 29.
const FileCase kFileCases[] = {
    {"valid world", {{"world.wrl", "#VRML V2.0 utf8\nGroup { children Shape { geometry Box { } } }\n"}}, 0,
     LoadStatus::Whole, {}},
    {"parse error half-way keeps the nodes before it",
     {{"world.wrl", "#VRML V2.0 utf8\nGroup { }\nGroup { ] }\nGroup { }\n"}}, 0, LoadStatus::Partial,
     {{Severity::Error, "world.wrl", 3, 10, "parse error"}}},
    {"parse error before any node",
     {{"world.wrl", "#VRML V2.0 utf8\n\n  Group { children [ Shape { } ] ] }\n"}}, 0, LoadStatus::Failed,
     {{Severity::Error, "world.wrl", 3, 35, "parse error"},
      {Severity::Error, "world.wrl", 0, 0, "Couldn't load '{dir}/world.wrl': no nodes in the file."}}},
    {"missing world file", {}, 0, LoadStatus::Failed,
     {{Severity::Error, "world.wrl", 0, 0, "Couldn't load '{dir}/world.wrl': No such file or directory."}}},
    {"number out of range is a warning with its line",
     {{"world.wrl", "#VRML V2.0 utf8\nTransform {\n  translation 1e39 0 0\n}\n"}}, 0, LoadStatus::Whole,
     {{Severity::Warning, "world.wrl", 3, 0, "number out of range; read as 3.40282e+38"}}},
    {"missing Inline",
     {{"world.wrl", "#VRML V2.0 utf8\nGroup { }\nInline { url \"missing.wrl\" }\n"}}, 0, LoadStatus::Partial,
     {{Severity::Warning, "world.wrl", 0, 0, "couldn't load Inline missing.wrl (relative <null>)"}}},
    {"parse error inside an Inline document is that document's",
     {{"world.wrl", "#VRML V2.0 utf8\nInline { url \"parts/part.wrl\" }\n"},
      {"parts/part.wrl", "#VRML V2.0 utf8\nShape { }\nShape { geometry Box { size 1 2 3 ] }\n"}},
     0, LoadStatus::Partial, {{Severity::Error, "parts/part.wrl", 3, 36, "parse error"}}},
    {"missing EXTERNPROTO document",
     {{"world.wrl", "#VRML V2.0 utf8\nEXTERNPROTO Post [ field SFFloat height ] \"nothere.wrl#Post\"\nGroup { "
                    "children Post { height 2 } }\n"}},
     0, LoadStatus::Partial,
     {{Severity::Warning, "world.wrl", 0, 0, "couldn't load EXTERNPROTO Post from 'nothere.wrl#Post'"}}},
    {"node budget reached",
     {{"world.wrl", "#VRML V2.0 utf8\nGroup { children [ Group { } Group { } Group { } Group { } ] }\n"}}, 3,
     LoadStatus::Partial,
     {{Severity::Error, "world.wrl", 0, 0,
       "the world needs more than 3 nodes (the nodes-per-load budget); the rest is not loaded."}}},
    {"invalid field type in a PROTO interface stops the parse",
     {{"world.wrl", "#VRML V2.0 utf8\nPROTO P [ field SFColour c 0 0 0 ] { Group { } }\nP { }\n"}}, 0,
     LoadStatus::Failed,
     {{Severity::Error, "world.wrl", 2, 27, "invalid field type: SFColour"},
      {Severity::Error, "world.wrl", 2, 29, "parse error"},
      {Severity::Error, "world.wrl", 0, 0, "Couldn't load '{dir}/world.wrl': no nodes in the file."}}},
};

class LoadDiagnostics : public ::testing::TestWithParam<FileCase> {};

TEST_P(LoadDiagnostics, RecordsAndStatus)
{
    const FileCase& c = GetParam();
    TempWorldDir dir;
    // The files must be in place before the load. The row for the missing world writes none and so
    // meets an empty folder.
    for (const auto& [name, text] : c.files) dir.write(name, text);

    SystemCapture capture;  // the records are kept whatever the message channel does
    VrmlScene scene;
    if (c.nodesPerLoad != 0) {
        // Takes the scene's current limits and changes one, so the other budgets keep their
        // values. This has to happen before loadWorld, which spends them.
        Budgets limits = scene.budgetLimits();
        limits.nodesPerLoad = c.nodesPerLoad;
        scene.setBudgets(limits);
    }
    const bool loaded = scene.loadWorld(dir.file("world.wrl").c_str());

    // A partial load also returns true; the status is what tells it from a whole one.
    EXPECT_EQ(loaded, c.status != LoadStatus::Failed);
    EXPECT_EQ(loadStatusName(scene.loadStatus()), std::string(loadStatusName(c.status)));
    std::vector<Diagnostic> expected;
    // An empty url stays empty and is not turned into the folder's path.
    for (const ExpectedRecord& record : c.records)
        expected.push_back(Diagnostic{record.severity, *record.url ? dir.file(record.url) : "", record.line,
                                      record.column, replaceAll(record.text, "{dir}", dir.path())});
    // The loop after this check leaves out two kinds of record by their first words. The match is
    // case-sensitive, so "couldn't load Inline" is still looked for in the printed messages.
    EXPECT_EQ(describe(scene.diagnostics()), describe(expected));
    // Every record printed through the channel was printed with the same words.
    for (const Diagnostic& record : scene.diagnostics())
        if (record.text.rfind("Couldn't load", 0) != 0 && record.text.rfind("couldn't load EXTERNPROTO", 0) != 0) {
            EXPECT_NE(capture.all().find(record.text), std::string::npos) << record.text << "\n" << capture.all();
        }
}

INSTANTIATE_TEST_SUITE_P(Worlds, LoadDiagnostics, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             // GoogleTest takes just letters, digits and underscores in a
                             // parameter name, so "missing Inline" becomes missing_Inline. Two
                             // rows whose names differ in punctuation alone would clash.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The constructor's load prints its failure once and records it once; the next load
// starts its records afresh.
TEST(LoadDiagnosticsScene, EachLoadHasItsOwnRecords)
{
    TempWorldDir dir;
    const std::string broken = dir.writeWorld("broken.wrl", "Group { }\nGroup { ] }\n");
    const std::string valid = dir.writeWorld("valid.wrl", "Group { }\n");
    SystemCapture capture;
    // Loads at once, so the capture above has to exist before the scene does.
    VrmlScene scene(dir.file("absent.wrl").c_str());
    EXPECT_EQ(scene.loadStatus(), LoadStatus::Failed);
    EXPECT_EQ(capture.errors(), "Couldn't load '" + dir.file("absent.wrl") + "': No such file or directory.\n");
    ASSERT_EQ(scene.diagnostics().size(), 1u);

    EXPECT_TRUE(scene.loadWorld(broken.c_str()));
    EXPECT_EQ(scene.loadStatus(), LoadStatus::Partial);
    // The record of the failed first load is gone; the list holds what this load reported.
    EXPECT_EQ(describe(scene.diagnostics()), "error " + broken + ":3:10: parse error\n");

    EXPECT_TRUE(scene.loadWorld(valid.c_str()));
    EXPECT_EQ(scene.loadStatus(), LoadStatus::Whole);
    EXPECT_TRUE(scene.diagnostics().empty());
}

// Gives 0 both for a node that is no Inline and for an Inline without children, so callers compare
// with a count above 0. They check first that the index exists, as the child is used without a
// null check.
std::size_t inlineChildren(VrmlScene& scene, std::size_t index)
{
    VrmlNodeInline* node = scene.root()->child(static_cast<long>(index))->asInline();
    return node ? node->childCount() : 0;
}

// A world in memory, plain or compressed, reads its relative Inline and EXTERNPROTO beside
// the base url (which names no existing file), and shows that url as its own (the base
// its textures are read against).
TEST(LoadFromMemory, RelativeUrlsResolveAgainstTheBaseUrl)
{
    TempWorldDir dir;
    // The two files lie at different depths below models, the folder of the base url. They are
    // found just when relative urls are joined to that folder and not to the current directory.
    dir.writeWorld("models/part.wrl", "Shape { geometry Box { } }\nShape { geometry Sphere { } }\n");
    dir.writeWorld("models/lib/posts.wrl", "PROTO Post [ ] { Shape { geometry Cylinder { } } }\n");
    const std::string text = "#VRML V2.0 utf8\nEXTERNPROTO Post [ ] \"lib/posts.wrl#Post\"\nPost { }\n"
                             "Inline { url \"part.wrl\" }\n";
    const std::string base = dir.file("models/in-memory.wrl");
    // Both passes must give the same scene, since the compressed form is recognised from the bytes
    // and not from the name, which ends in .wrl both times.
    for (const std::string& bytes : {text, gzip(text)}) {
        SCOPED_TRACE(bytes == text ? "plain" : "gzip");
        SystemCapture capture;
        VrmlScene scene;
        EXPECT_EQ(scene.loadFromMemory(bytes, base.c_str()), LoadStatus::Whole) << capture.all();
        EXPECT_EQ(scene.urlText(), base);
        // Stops the test here if a node is missing, before the children are taken by index: the
        // Post instance is 0 and the Inline is 1.
        ASSERT_EQ(scene.root()->childCount(), 2u);
        VrmlNodeProto* post = scene.root()->child(0)->asProto();
        ASSERT_NE(post, nullptr);
        // A first node in the instance shows that the PROTO's body was really fetched from
        // lib/posts.wrl, not just its interface declared.
        EXPECT_NE(post->firstNode(), nullptr);
        EXPECT_EQ(inlineChildren(scene, 1), 2u);
        EXPECT_TRUE(scene.diagnostics().empty()) << describe(scene.diagnostics());
    }
}

TEST(LoadFromMemory, RecordsNameTheBaseUrl)
{
    SystemCapture capture;
    VrmlScene scene;
    const std::string text = "#VRML V2.0 utf8\nGroup { }\n Group { ] }\nInline { url \"gone.wrl\" }\n";
    EXPECT_EQ(scene.loadFromMemory(text, "/nowhere/world.wrl"), LoadStatus::Partial);
    EXPECT_EQ(describe(scene.diagnostics()), "error /nowhere/world.wrl:3:11: parse error\n");
    // The printed message carries the line alone; url and column are found in the record.
    EXPECT_EQ(capture.errors(), "Error near line 3: parse error\n");
}

// Bytes that are no world, a header alone, and a compressed world cut short.
TEST(LoadFromMemory, BrokenBuffers)
{
    const std::string world = "#VRML V2.0 utf8\nGroup { }\nGroup { }\n";
    const std::string compressed = gzip(world);
    struct Case {
        const char* name;
        std::string bytes;
        LoadStatus status;
        const char* firstRecord;
    };
    const Case cases[] = {
        {"empty", "", LoadStatus::Failed, "error mem.wrl:0:0: Couldn't load 'mem.wrl': no nodes in the file."},
        {"header only", "#VRML V2.0 utf8\n", LoadStatus::Failed,
         "error mem.wrl:0:0: Couldn't load 'mem.wrl': no nodes in the file."},
        {"truncated gzip", compressed.substr(0, compressed.size() - 4), LoadStatus::Partial,
         "error mem.wrl:4:0: could not decompress 'mem.wrl': unexpected end of file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemCapture capture;
        VrmlScene scene;
        EXPECT_EQ(scene.loadFromMemory(c.bytes, "mem.wrl"), c.status) << capture.all();
        // front() needs at least one record, so an empty list has to end the test here.
        ASSERT_FALSE(scene.diagnostics().empty());
        EXPECT_EQ(describe(scene.diagnostics().front()), c.firstRecord);
    }
}

}  // namespace
