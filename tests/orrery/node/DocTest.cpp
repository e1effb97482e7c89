/*
 * Checks how a document url is resolved, split into parts and opened as a file or stream. The
 * first tests work on text alone and need no files. The DocFiles tests run in a temporary
 * directory and follow a Doc through opening, reading and closing, including standard input and
 * output. Remote urls go through a replacement system object that hands back a local copy, so
 * nothing touches the network.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orrery/node/Doc.h"
#include "support/SystemCapture.h"

using namespace orrery;
using namespace testsupport;

namespace {

namespace fs = std::filesystem;

struct ResolveCase {
    const char* url;
    const char* base;  // null: no base document
    const char* resolved;
};

TEST(Doc, RelativeUrlsTakeTheBaseDirectory) {
    // A relative url is appended to the base text up to and including its last separator, of
    // either kind. So x.wrl against worlds\sub/main.wrl gives worlds\sub/x.wrl. Urls that are
    // absolute or carry a scheme ignore the base.
    const ResolveCase cases[] = {
        // Backslash paths.
        {"inline.wrl", "C:\\worlds\\main.wrl", "C:\\worlds\\inline.wrl"},
        {"D:\\other\\x.wrl", "C:\\worlds\\main.wrl", "D:\\other\\x.wrl"},
        {"\\\\server\\share\\x.wrl", "C:\\worlds\\main.wrl", "\\\\server\\share\\x.wrl"},
        {"sub\\x.wrl", "main.wrl", "sub\\x.wrl"},
        {"textures/a.wrl", "C:\\worlds\\main.wrl", "C:\\worlds\\textures/a.wrl"},
        {"file:C:\\w\\a.wrl", "C:\\worlds\\main.wrl", "file:C:\\w\\a.wrl"},
        // Slash paths: "/" separates and starts absolute paths too.
        {"inline.wrl", "/home/u/worlds/main.wrl", "/home/u/worlds/inline.wrl"},
        {"/abs/x.wrl", "/home/u/main.wrl", "/abs/x.wrl"},
        {"sub/x.wrl", "worlds/main.wrl", "worlds/sub/x.wrl"},
        {"x.wrl", "worlds\\sub/main.wrl", "worlds\\sub/x.wrl"},
        {"file:/abs/x.wrl", "/home/u/main.wrl", "file:/abs/x.wrl"},
        {"http://host/x.wrl", "/home/u/main.wrl", "http://host/x.wrl"},
        // No normalisation, no decoding.
        {"../x%20y.wrl", "/a/b/main.wrl", "/a/b/../x%20y.wrl"},
        {"x.wrl", nullptr, "x.wrl"},
        {"x.wrl", "", "x.wrl"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.url);
        Doc base(c.base);
        // The null base is passed on as no base at all, while the empty string is passed as a real
        // Doc whose directory is empty. Both leave the url unchanged.
        Doc doc(c.url, c.base ? &base : nullptr);
        ASSERT_NE(doc.urlText(), nullptr);
        EXPECT_STREQ(doc.urlText(), c.resolved);
    }
}

TEST(Doc, UrlParts) {
    struct Case {
        const char* url;
        const char* directory;
        const char* scheme;
        const char* fragment;
    };
    // The directory keeps its last separator and any scheme in front, the scheme is lowered in
    // case, and the fragment keeps its "#". A drive letter before a backslash counts as a file,
    // but C:/w/a.wrl yields the scheme "c".
    const Case cases[] = {
        {"C:\\a\\b\\c.wrl", "C:\\a\\b\\", "file", ""},
        {"/a/b/c.wrl", "/a/b/", "file", ""},
        {"c.wrl", "", "file", ""},
        {"-", "", "file", ""},
        {"a.wrl#View", "", "file", "#View"},
        {"HTTP://host/w/x.wrl#V", "HTTP://host/w/", "http", "#V"},
        {"C:/w/a.wrl", "C:/w/", "c", ""},
        {"file:C:\\w\\a.wrl", "file:C:\\w\\", "file", ""},
        {"urn:x-y:z", "", "urn", ""},
        {"abcdefghijkl:x", "", "file", ""},  // at most 11 letters make a scheme
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Doc doc(c.url);
        EXPECT_EQ(doc.directoryPart(), c.directory);
        EXPECT_EQ(doc.schemeWord(), c.scheme);
        EXPECT_EQ(doc.fragmentPart(), c.fragment);
    }
    // A Doc without a url has null text, yet its parts are still usable strings and its scheme
    // falls back to "file".
    Doc empty;
    EXPECT_EQ(empty.urlText(), nullptr);
    EXPECT_EQ(empty.directoryPart(), "");
    EXPECT_EQ(empty.schemeWord(), "file");
    EXPECT_EQ(empty.fragmentPart(), "");
}

TEST(Doc, LocalFileNames) {
    struct Case {
        std::string url;
        bool found;
        std::string name;
    };
    const std::string longName = "/tmp/" + std::string(600, 'l') + ".wrl";
    // The name is the url without "file:" and without the fragment; slashes after "file:" are kept
    // as they are. C:/w/a.wrl fails because its scheme reads as "c", and "#View" fails because
    // nothing is left once the fragment is gone.
    const Case cases[] = {
        {"file:C:\\w\\a.wrl", true, "C:\\w\\a.wrl"},
        {"a.wrl#View", true, "a.wrl"},
        {"/w/a.wrl#View", true, "/w/a.wrl"},
        {"file:///tmp/x.wrl", true, "///tmp/x.wrl"},
        {"http://host/x.wrl", false, ""},
        {"C:/w/a.wrl", false, ""},
        {"ftp://host/x.wrl", false, ""},
        {"#View", false, ""},
        {longName, true, longName},  // names are never cut
    };
    SystemCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Doc doc(c.url.c_str());
        std::string name;
        EXPECT_EQ(doc.localFileName(name), c.found);
        // The name is only compared on success; these tests promise nothing about its content
        // after a failure.
        if (c.found) {
            EXPECT_EQ(name, c.name);
        }
    }
    std::string name;
    Doc none;
    EXPECT_FALSE(none.localFileName(name));
}

class DocFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory. Tests within one process reuse the name, which is why TearDown removes the
        // whole tree.
        dir_ = fs::temp_directory_path() / ("doc_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sub");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const fs::path& relative, const std::string& text) {
        const fs::path path = dir_ / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before the path is returned.
        std::ofstream(path) << text;
        return path.string();
    }
    // Reads from the current position to the end in blocks of up to 256 bytes. The stream stays
    // open, so closing it is left to the caller.
    static std::string readAll(std::FILE* file) {
        std::string text;
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
        return text;
    }

    fs::path dir_;
};

TEST_F(DocFiles, OpensRelativeUrlsAgainstTheBase) {
    write("sub/inline.wrl", "inline");
    write("sub/x.wrl", "fragment");
    const Doc base((dir_ / "main.wrl").string().c_str());
    struct Case {
        const char* url;
        const char* text;
    };
    // The second url carries a fragment, which must be removed before the name reaches the file
    // system.
    for (const Case& c : {Case{"sub/inline.wrl", "inline"}, Case{"sub/x.wrl#View", "fragment"}}) {
        SCOPED_TRACE(c.url);
        Doc doc(c.url, &base);
        std::FILE* file = doc.fopen("rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(readAll(file), c.text);
        doc.closeFile();
        EXPECT_EQ(doc.file(), nullptr);
    }
}

TEST_F(DocFiles, LongNamesAreUsedWhole) {
    // Two different files whose names agree in their first 255 characters.
    const std::string stem = std::string(120, 'd') + "/" + std::string(120, 'e') + "/" + std::string(100, 'f');
    // The stem alone has 120 + 1 + 120 + 1 + 100 = 342 characters, so the names differ only well
    // past 255. Splitting it into directories keeps each component below the usual 255-character
    // limit for a single name.
    const std::string first = write(stem + "_one.wrl", "one");
    write(stem + "_two.wrl", "two");
    ASSERT_GT(first.size(), 300u);
    Doc doc(first.c_str());
    std::FILE* file = doc.fopen("rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readAll(file), "one");
    doc.closeFile();
}

TEST_F(DocFiles, MissingFileLeavesErrno) {
    Doc doc((dir_ / "absent.wrl").string().c_str());
    // Cleared first so that ENOENT can only come from this open. Doc::fopen must not disturb errno
    // after the failure.
    errno = 0;
    EXPECT_EQ(doc.fopen("rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    Doc remote("http://host/x.wrl");
    EXPECT_EQ(remote.fopen("rb"), nullptr);
}

TEST_F(DocFiles, SecondOpenIsReported) {
    SystemCapture capture;
    const std::string path = write("a.wrl", "a");
    Doc doc(path.c_str());
    std::FILE* first = doc.fopen("rb");
    ASSERT_NE(first, nullptr);
    // Opening twice is reported but still gives a usable stream, and the Doc then tracks only the
    // newer one. The first stream has to be closed by hand.
    std::FILE* second = doc.fopen("rb");
    EXPECT_EQ(capture.errors(), "Doc::fopen: " + path + " is already open.\n");
    ASSERT_NE(second, nullptr);
    std::fclose(first);  // the Doc no longer refers to the first stream
    doc.closeFile();
}

TEST_F(DocFiles, DashIsStandardInputAndStaysOpen) {
    // The checks below prove that descriptor 0 is still open, which means nothing if it was closed
    // to begin with.
    if (::fcntl(0, F_GETFD) == -1) GTEST_SKIP() << "no standard input in this environment";
    // The fragment is removed before the name is compared with "-", so both spellings reach
    // standard input.
    for (const char* url : {"-", "-#View"}) {
        Doc doc(url);
        EXPECT_EQ(doc.fopen("r"), stdin);
        doc.closeFile();
        // fcntl returns -1 for a closed descriptor, so this shows that closeFile() left the shared
        // stream open.
        EXPECT_NE(::fcntl(0, F_GETFD), -1);
    }
    Doc out("-");
    // The mode picks the stream: "r" gave stdin above, and "w" gives stdout.
    EXPECT_EQ(out.fopen("w"), stdout);
    out.closeFile();
    EXPECT_NE(::fcntl(1, F_GETFD), -1);
}

TEST_F(DocFiles, OpenOutputWritesTheStrippedUrl) {
    const std::string path = (dir_ / "out.wrl").string();
    {
        // The inner scope matters: the Doc owns the output stream, and its destruction gets the
        // text onto disk before the file is read back.
        Doc doc(("file:" + path).c_str());
        std::ostream* out = doc.openOutput();
        ASSERT_NE(out, nullptr);
        *out << "#VRML V2.0 utf8\n";
    }
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "#VRML V2.0 utf8");

    // A missing directory is not created; the caller gets null and must check for it.
    Doc bad((dir_ / "no_such_dir" / "out.wrl").string().c_str());
    EXPECT_EQ(bad.openOutput(), nullptr);
}

// A system that "fetches" remote urls into a local file and records deletions.
class FetchingSystem : public SystemCapture {
public:
    explicit FetchingSystem(std::string copy) : copy_(std::move(copy)) {}
    // Records the scheme and the full url, then returns the path of the prepared file as if it had
    // just been downloaded.
    std::optional<std::string> fetchRemote(const char* url, const char* scheme) override {
        fetched.push_back(std::string(scheme) + " " + url);
        return copy_;
    }
    int deleteFile(const char* path) override {
        // Recorded first, then really deleted, so a test can check both the request and its effect
        // on disk.
        deleted.push_back(path);
        return System::deleteFile(path);
    }
    std::vector<std::string> fetched;
    std::vector<std::string> deleted;

private:
    std::string copy_;
};

TEST_F(DocFiles, RemoteUrlsReadATemporaryCopy) {
    const std::string copy = write("copy.wrl", "remote");
    // The object is never handed to the Doc; creating it is enough to make it the system in use,
    // so it has to exist before the url is resolved.
    FetchingSystem system(copy);
    Doc doc("http://host/w/x.wrl#V");
    std::string name;
    // This call triggers the fetch. The fopen() below reuses the copy, so one entry is recorded,
    // and closeFile() deletes the file.
    ASSERT_TRUE(doc.localFileName(name));
    EXPECT_EQ(name, copy);
    std::FILE* file = doc.fopen("rb");  // the copy is fetched once only
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readAll(file), "remote");
    EXPECT_EQ(system.fetched, std::vector<std::string>{"http http://host/w/x.wrl#V"});
    doc.closeFile();
    EXPECT_EQ(system.deleted, std::vector<std::string>{copy});
    EXPECT_FALSE(fs::exists(copy));
}

TEST(Doc, CopiesTakeTheUrlOnly) {
    Doc base("C:\\w\\main.wrl");
    Doc doc("a.wrl", &base);
    // The copy gets the already resolved url, so it needs no base of its own.
    Doc copy(&doc);
    EXPECT_STREQ(copy.urlText(), "C:\\w\\a.wrl");
    // The cast picks the Doc pointer constructor; a bare nullptr would be ambiguous with the one
    // that takes text.
    Doc fromNull(static_cast<const Doc*>(nullptr));
    EXPECT_EQ(fromNull.urlText(), nullptr);
    doc.assignUrl(nullptr);
    EXPECT_EQ(doc.urlText(), nullptr);
}

}  // namespace
