// The real program run with tables of command lines: status, the files it leaves, the first
// line of its messages. Each case runs in a fresh folder holding a few small worlds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that is missing or can't be opened reads as an empty string, so a caller sees it as a
// failed comparison with the expected text and gets no separate error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Blanks the first date line up to its newline, which stays, so the texts being compared keep the
// same number of lines. With no newline after the marker, `npos - at` erases to the end; without
// the marker the text comes back unchanged.
std::string withoutDateLine(std::string text) {
    const std::size_t at = text.find("//Last modified:");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
}

// Text without a newline is returned whole, because `substr` takes `npos` as "to the end"; empty
// text gives an empty line.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The tests also compare w.wrl with this text byte for byte to show that an input was left alone.
// The batch test appends a further node to it, so it must stay a complete world that ends in a
// newline.
const char* const kWorld =
    "#VRML V2.0 utf8\n"
    "DEF Box1 Transform { translation 1 0 0 children Shape { appearance Appearance { material Material { "
    "diffuseColor 1 0 0 } } geometry Box { size 2 1 4 } } }\n";

// A status of -1 means the program did not exit by itself, for example because a signal ended it.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// A scratch folder with the worlds every case may name.
class Folder {
public:
    Folder() {
        // `mkdtemp` writes the unique name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/vr2tarn_run_XXXXXX";
        path_ = ::mkdtemp(pattern);
        writeFile(path_ / "w.wrl", kWorld);
        writeFile(path_ / "v1.wrl", "#VRML V1.0 ascii\nSeparator { Cube { } }\n");
        writeFile(path_ / "x3d.x3dv", "#X3D V3.0 utf8\nShape { }\n");
        writeFile(path_ / "page.wrl", "<html><body>not a world</body></html>\n");
        writeFile(path_ / "header.wrl", "#VRML V2.0 utf8\n");
        // Declares a prototype but never uses it, so the file parses and still holds no node, like
        // header.wrl.
        writeFile(path_ / "protos.wrl", "#VRML V2.0 utf8\nPROTO P [ ] { Group { } }\n");
        writeFile(path_ / "inline.wrl", "#VRML V2.0 utf8\nInline { url \"gone.wrl\" }\nShape { geometry Box { } }\n");
        writeFile(path_ / "points.wrl", "#VRML V2.0 utf8\nShape { geometry PointSet { } }\n");
        writeFile(path_ / "texture.wrl", "#VRML V2.0 utf8\nShape { appearance Appearance { texture ImageTexture "
                                         "{ url \"gone.png\" } } geometry Box { } }\n");
        // The first image is missing, the second (any readable file) is there.
        writeFile(path_ / "found.wrl", "#VRML V2.0 utf8\nShape { appearance Appearance { texture ImageTexture "
                                       "{ url [ \"gone.png\" \"w.wrl\" ] } } geometry Box { } }\n");
        // Has one closing brace too many on its second line: three are opened and four closed. The
        // table expects the error at `broken.wrl:2`.
        writeFile(path_ / "broken.wrl", "#VRML V2.0 utf8\nGroup { children [ Shape { geometry Box { } } ] } }\n");
    }
    ~Folder() {
        // With an `error_code`, `remove_all` reports failure through it and not by an exception,
        // which must not leave a destructor.
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

    // Runs the program with these words in the folder; `input` becomes its standard input.
    RunResult run(const std::vector<std::string>& words, const std::string& input = "") const {
        // Standard input comes from a file, so a case without `input` meets end of file at once
        // and can't wait on the terminal of whoever runs the tests.
        writeFile(path_ / ".stdin", input);
        const pid_t pid = ::fork();
        // The child leaves only through `execv` or `_exit`. A plain `exit` would flush stdio
        // buffers copied from the test process and run its exit handlers a second time.
        if (pid == 0) {
            // Must come before the opens and the exec: the stream files and the words of the
            // command line are relative names that resolve in this folder. Status 120 marks a
            // failure here and 127 a failed exec, and no case in the table expects either.
            if (::chdir(path_.c_str()) != 0) ::_exit(120);
            const int in = ::open(".stdin", O_RDONLY);
            // Output goes to files and not pipes, so the parent can simply wait for the child; a
            // full pipe that nobody reads would block both.
            const int out = ::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            // `execv` takes pointers to non-const char, hence the casts. The pointers refer to the
            // strings in `words`, which outlive the call.
            std::vector<char*> argv{const_cast<char*>(VR2TARN_BINARY)};
            for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execv(VR2TARN_BINARY, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        RunResult run;
        // Only a normal exit has an exit code. A crash becomes -1, which matches no expected
        // status, so it fails the case.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readFile(path_ / ".stdout");
        run.err = readFile(path_ / ".stderr");
        // The stream files go before the result is returned, or `newFiles` would count them as
        // files the program left. Their contents are already in `run`.
        for (const char* name : {".stdin", ".stdout", ".stderr"}) fs::remove(path_ / name);
        return run;
    }

    // The files the folder holds beyond the worlds it started with.
    std::set<std::string> newFiles() const {
        // Must list the same names as the constructor writes. A world added there but not here
        // would turn up as a new file in each case of the table.
        static const std::set<std::string> worlds = {"w.wrl",      "v1.wrl",      "x3d.x3dv",  "page.wrl",
                                                     "header.wrl", "protos.wrl", "broken.wrl", "inline.wrl", "points.wrl",
                                                     "texture.wrl", "found.wrl"};
        std::set<std::string> names;
        // Looks at the top level only: a folder counts as one name and its contents are not seen.
        // A starting world that has vanished isn't noticed either.
        for (const auto& entry : fs::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (!worlds.count(name)) names.insert(name);
        }
        return names;
    }

private:
    fs::path path_;
};

// Each fault the command line had, and the forms that stay as they were.
TEST(CommandRun, TableOfCommandLines) {
    struct Case {
        std::vector<std::string> words;
        int status;
        std::set<std::string> files;  // files left in the folder
        std::string firstMessage;     // the start of standard error's first line
        std::string firstOutput;      // the start of standard output's first line
    } cases[] = {
        // Once endless loops in the option scanner.
        {{"-i", "w.wrl", "-o", "w.ta", "--help"}, 0, {}, "", "vr2tarn 3.0 - convert"},
        {{"-i", "w.wrl", "-o", "o.ta", "--verbose"}, 0, {"o.ta"}, "root", ""},
        {{"-i", "w.wrl", "-o", "o.ta", "-xv"}, 0, {"o.ta"}, "root", ""},
        {{"-i", "w.wrl", "-o", "o.ta", "-qw"}, 0, {"o.ta"}, "", ""},
        {{"--input", "w.wrl", "--output", "o.ta"}, 0, {"o.ta"}, "", ""},
        // Misreadings.
        {{"--version"}, 0, {}, "", "vr2tarn 3.0"},
        {{"-0", "a.ta"}, 2, {}, "vr2tarn: unknown option '-0'", ""},
        {{"w.wrl", "a.ta"}, 2, {}, "vr2tarn: 'a.ta' is a scene file name", ""},
        {{"w.wrl"}, 0, {"w.ta"}, "", ""},
        // What a shell makes of -i *.wrl: every world is converted, not the first alone.
        {{"-i", "found.wrl", "w.wrl"}, 0, {"found.ta", "w.ta"}, "2 converted, 0 failed", ""},
        {{"w.wrl", "--dump"}, 0, {"w.ta", "w_out.wrl"}, "", ""},
        {{"--out-dir", ".", "--", "w.wrl"}, 0, {"w.ta"}, "", ""},
        {{"w.wrl", "-o", "-"}, 0, {}, "", "//Tarn ASCII 7.0 scene"},
        {{"-i", "w.wrl", "-o", "-"}, 0, {}, "", "//Tarn ASCII 7.0 scene"},
        {{"--frobnicate", "w.wrl"}, 2, {}, "vr2tarn: unknown option '--frobnicate'", ""},
        // Statuses.
        {{}, 0, {}, "", ""},
        {{"-l", "m", "-i", "w.wrl", "-o", "o.ta"}, 2, {}, "invalid linear unit argument - m", ""},
        {{"-t", "film", "-i", "w.wrl", "-o", "o.ta"}, 0, {"o.ta"}, "", ""},
        {{"header.wrl"}, 0, {"header.ta"}, "header.wrl: warning: the world holds no nodes", ""},
        {{"protos.wrl"}, 0, {"protos.ta"}, "protos.wrl: warning: the world holds no nodes", ""},
        {{"-i", "header.wrl", "-o", "o.ta"}, 1, {"o.ta"}, "Couldn't load 'header.wrl': no nodes in the file.", ""},
        {{"broken.wrl"}, 1, {"broken.ta"}, "broken.wrl:2: error: parse error", ""},
        {{"inline.wrl"}, 1, {"inline.ta"}, "inline.wrl: warning: couldn't load Inline gone.wrl", ""},
        {{"-i", "inline.wrl", "-o", "o.ta"}, 0, {"o.ta"}, "Warning: couldn't load Inline gone.wrl", ""},
        {{"-w", "points.wrl"}, 0, {"points.ta"}, "points.wrl: warning: Sorry, PointSet nodes are not supported", ""},
        {{"-w", "-i", "points.wrl", "-o", "o.ta"}, 0, {"o.ta"}, "Sorry, PointSet nodes are not supported", ""},
        {{"texture.wrl"}, 1, {"texture.ta"}, "", ""},
        {{"-w", "texture.wrl"}, 1, {"texture.ta"}, "texture.wrl: warning: couldn't find the ImageTexture image gone.png", ""},
        {{"-w", "-i", "texture.wrl", "-o", "o.ta"}, 0, {"o.ta"}, "", ""},
        {{"found.wrl"}, 0, {"found.ta"}, "", ""},
        {{"missing.wrl"}, 1, {}, "missing.wrl: error: No such file or directory", ""},
        {{"-i", "missing.wrl", "-o", "o.ta"}, 1, {"o.ta"}, "Couldn't load 'missing.wrl'", ""},
        // Files that destroy or clash.
        {{"-i", "w.wrl", "-o", "w.wrl"}, 2, {}, "vr2tarn: the output file w.wrl is the input file", ""},
        {{"w.wrl", "-o", "./w.wrl"}, 2, {}, "w.wrl: error: the output file ./w.wrl is the input file", ""},
        {{"-d", "-i", "w.wrl", "-o", "test_out.wrl"}, 2, {}, "vr2tarn: the dump file test_out.wrl is the scene file", ""},
        {{"-d", "-i", "w.wrl", "-o", "o.ta"}, 0, {"o.ta", "test_out.wrl"}, "", ""},
        // Other formats, named.
        {{"v1.wrl"}, 1, {}, "v1.wrl: error: VRML 1.0 is not supported; ", ""},
        {{"x3d.x3dv"}, 1, {}, "x3d.x3dv: error: X3D (classic encoding) is not supported; ", ""},
        {{"page.wrl"}, 1, {}, "page.wrl: error: not a VRML97 world; ", ""},
        {{"-i", "v1.wrl", "-o", "o.ta"}, 1, {"o.ta"}, "vr2tarn: v1.wrl: VRML 1.0 is not supported; ", ""},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so files left by one command line can't satisfy or spoil the
        // next.
        Folder folder;
        std::string label;
        for (const std::string& word : c.words) label += word + " ";
        const RunResult run = folder.run(c.words);
        EXPECT_EQ(run.status, c.status) << label << "\n" << run.err;
        EXPECT_EQ(folder.newFiles(), c.files) << label;
        // Compares only as many characters as the table gives. An empty expectation therefore
        // matches whatever was printed; it does not claim that the stream was silent. The same
        // holds for standard output below.
        EXPECT_EQ(firstLine(run.err).substr(0, c.firstMessage.size()), c.firstMessage) << label << "\n" << run.err;
        EXPECT_EQ(firstLine(run.out).substr(0, c.firstOutput.size()), c.firstOutput) << label;
        // A refused command line must not have touched the input. This matters most where the
        // output names the world itself, as in `-i w.wrl -o w.wrl`.
        if (c.status == 2) {
            EXPECT_EQ(readFile(folder.path() / "w.wrl"), kWorld) << label;
        }
    }
}

TEST(CommandRun, AbsolutePathInFreePositionIsAnInput) {
    Folder folder;
    // The path starts with a slash and has no option before it. The scene is looked for in the
    // folder, which is both the world's own and the working directory.
    const RunResult run = folder.run({(folder.path() / "w.wrl").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder.path() / "w.ta"));
}

TEST(CommandRun, StandardInputAndOutput) {
    Folder folder;
    // The same world is given once through standard input and once by name, both writing to
    // standard output, so the two scenes can be compared directly.
    const RunResult piped = folder.run({"-"}, kWorld);
    const RunResult named = folder.run({"w.wrl", "-o", "-"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    // Shows that the box really was converted; the equality below would also hold for two empty
    // outputs.
    EXPECT_NE(piped.out.find("createNode polyCube"), std::string::npos);
    // Only the //Name: line tells them apart: both name standard output.
    EXPECT_EQ(withoutDateLine(piped.out), withoutDateLine(named.out));
    EXPECT_TRUE(folder.newFiles().empty());
}

TEST(CommandRun, VerboseEndsWithSummary) {
    Folder folder;
    const RunResult run = folder.run({"-v", "w.wrl"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Drops the final newline so that `rfind` finds the one before the last line. If there is only
    // one line, `npos + 1` wraps to 0 and the whole text is kept.
    std::string last = run.err.substr(0, run.err.size() - 1);
    last = last.substr(last.rfind('\n') + 1);
    // The 17 characters stop inside the word after the count, so the check fixes the file name,
    // the note and the number 5 but not the wording that follows.
    EXPECT_EQ(last.substr(0, 17), "w.wrl: note: 5 no") << last;
    EXPECT_NE(last.find("written: 3 transforms, 1 mesh, 0 curves, 0 cameras, 0 lights, 1 shader; "), std::string::npos)
        << last;
}

// A batch writes the same bytes as runs one world at a time, one line per failed world
// and a summary.
TEST(CommandRun, BatchWithJobsMatchesSingleRuns) {
    Folder folder;
    fs::create_directory(folder.path() / "in");
    fs::create_directory(folder.path() / "out");
    // Two jobs share five good worlds and one bad one, so conversions can overlap while the
    // results must still match runs done one by one.
    std::vector<std::string> words = {"--jobs", "2", "--out-dir", "out"};
    for (int i = 0; i < 5; ++i) {
        std::string world = kWorld;
        // The translation differs from world to world, so a scene written under another world's
        // name would show up in the comparison.
        world += "Transform { translation " + std::to_string(i) + " 0 0 children Shape { geometry Sphere { } } }\n";
        writeFile(folder.path() / "in" / ("w" + std::to_string(i) + ".wrl"), world);
        words.push_back("in/w" + std::to_string(i) + ".wrl");
    }
    // This VRML 1.0 file is the one failure: it makes the whole batch end with status 1, while the
    // other five must still be converted.
    words.push_back("v1.wrl");
    const RunResult batch = folder.run(words);
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.err.find("vr2tarn: v1.wrl: not converted\n"), std::string::npos) << batch.err;
    EXPECT_NE(batch.err.find("5 converted, 1 failed\n"), std::string::npos) << batch.err;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "w" + std::to_string(i);
        // Written to the top folder as w0.ta and so on, which leaves the batch's scenes under out/
        // in place for comparison.
        const RunResult single = folder.run({"in/" + name + ".wrl", "-o", name + ".ta"});
        ASSERT_EQ(single.status, 0) << single.err;
        std::string one = withoutDateLine(readFile(folder.path() / (name + ".ta")));
        std::string many = withoutDateLine(readFile(folder.path() / "out" / (name + ".ta")));
        // The //Name: line holds the path each run was given.
        one.replace(one.find("//Name: "), one.find('\n', one.find("//Name: ")) - one.find("//Name: "), "");
        // Cuts from the marker to the end of its line. If a scene had no such line, `find` would
        // give `npos` and `replace` would throw `std::out_of_range`, failing the test.
        many.replace(many.find("//Name: "), many.find('\n', many.find("//Name: ")) - many.find("//Name: "), "");
        EXPECT_EQ(one, many) << name;
    }
    const RunResult quiet = folder.run({"--quiet", "w.wrl", "v1.wrl"});
    // The whole of standard error is compared here, so the summary line must be absent while the
    // line for the failed world stays.
    EXPECT_EQ(quiet.err, "vr2tarn: v1.wrl: not converted\n");
    // Two inputs that would write one scene file.
    writeFile(folder.path() / "w.wrz", kWorld);
    // Both names lose their extension and map to w.ta. The command is refused with status 2, and
    // the message names the earlier input.
    const RunResult clash = folder.run({"w.wrl", "w.wrz"});
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.err.find("writes the same scene file w.ta as w.wrl"), std::string::npos) << clash.err;
}

// An output that is a symbolic link to the input is the input.
TEST(CommandRun, LinkToInputIsRefused) {
    Folder folder;
    // A relative link target is resolved from the link's own folder, so this points to the world
    // beside it.
    fs::create_symlink("w.wrl", folder.path() / "link.ta");
    const RunResult run = folder.run({"-i", "w.wrl", "-o", "link.ta"});
    EXPECT_EQ(run.status, 2);
    // Checks both ways to go wrong: writing through the link would change the world, and replacing
    // the link would leave an ordinary file.
    EXPECT_EQ(readFile(folder.path() / "w.wrl"), kWorld);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link.ta"));
}

TEST(CommandRun, SymlinkedOutputStaysALink) {
    Folder folder;
    fs::create_directory(folder.path() / "real");
    // The old text gives the run something to replace, so finding the scene header there
    // afterwards proves that the output reached the link's target.
    writeFile(folder.path() / "real" / "scene.ta", "old\n");
    fs::create_symlink("real/scene.ta", folder.path() / "link.ta");
    const RunResult run = folder.run({"w.wrl", "-o", "link.ta"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link.ta"));
    EXPECT_EQ(readFile(folder.path() / "real" / "scene.ta").substr(0, 12), "//Tarn ASCII");
}

// Under the dynamic loader run as a command, /proc/self/exe is the loader: a large world
// converts without the heap restart instead of failing.
TEST(CommandRun, LargeWorldUnderTheDynamicLoader) {
    const char* loaders[] = {"/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux-aarch64.so.1"};
    std::string loader;
    for (const char* candidate : loaders)
        if (fs::exists(candidate)) loader = candidate;
    // On a system with neither loader the test is skipped, not failed.
    if (loader.empty()) GTEST_SKIP() << "no dynamic loader found at a known place";
    Folder folder;
    std::string world = "#VRML V2.0 utf8\n";
    // 600 << 10 is 614,400 bytes; at 79 bytes a line that takes nearly 7,800 Transforms.
    while (world.size() < (std::size_t{600} << 10))
        world += "Transform { translation 1 2 3 children Shape { geometry Box { size 1 2 3 } } }\n";
    writeFile(folder.path() / "big.wrl", world);
    // Forks by itself because `Folder::run` executes the program directly, while here the loader
    // must be the executed file and the program its first argument.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The next line clears any glibc tuning inherited from the caller's environment, so the
        // result doesn't depend on the shell that started the tests.
        if (::chdir(folder.path().c_str()) != 0) ::_exit(120);
        ::unsetenv("GLIBC_TUNABLES");
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execl(loader.c_str(), loader.c_str(), VR2TARN_BINARY, "-i", "big.wrl", "-o", "big.ta", nullptr);
        ::_exit(126);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Stops here if a signal ended the child, since the exit code on the next line would then mean
    // nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string scene = readFile(folder.path() / "big.ta");
    // Looks inside the scene as well, because a zero status alone would not show that it was
    // written.
    EXPECT_NE(scene.find("connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;"), std::string::npos);
}

TEST(CommandRun, VersionMatchesTheProject) {
    // The build file is read from the source tree, so the version printed is checked against the
    // project's and not against a copy kept in this test.
    const std::string cmake = readFile(fs::path(VR2TARN_SOURCE_DIR) / "CMakeLists.txt");
    Folder folder;
    const RunResult run = folder.run({"--version"});
    const std::string version = run.out.substr(std::string("vr2tarn ").size());
    // Drops the newline after the version and adds a space. Output `vr2tarn 3.0` gives a search
    // for `project(vr2tarn VERSION 3.0 `, and the space keeps 3.0 from matching a longer version
    // such as 3.0.1.
    EXPECT_NE(cmake.find("project(vr2tarn VERSION " + version.substr(0, version.size() - 1) + " "), std::string::npos)
        << run.out;
}

}  // namespace
