// The output-file rules: what each kind of target looks like after a file is written to it,
// as root and, where permissions decide, as an ordinary user (a forked child that drops
// its identity).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "orrery/node/OutputFile.h"

using orrery::OutputFile;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Writes `text` through an OutputFile; the error text when it fails.
std::string writeThrough(const std::string& path, const std::string& text) {
    OutputFile file;
    if (!file.open(path)) return "open: " + file.errorText();
    std::fputs(text.c_str(), file.stream());
    if (!file.commit()) return "commit: " + file.errorText();
    return "";
}

class OutputFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vr2tarn_output_XXXXXX";
        dir_ = ::mkdtemp(pattern);
        ::chmod(dir_.c_str(), 0777);  // so that an ordinary user may make files here
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    // Whether anything but these names is in the folder (a temporary left behind).
    bool onlyHolds(std::initializer_list<const char*> names) const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            ++count;
            bool known = false;
            for (const char* name : names) known = known || entry.path().filename() == name;
            if (!known) return false;
        }
        return count == names.size();
    }
    // Runs `body` in a child as an ordinary user; its exit status, or -1 when no such user
    // can be had (the test then skips).
    static int asOrdinaryUser(const std::function<int()>& body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
            ::_exit(body());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 99) return -1;
        return WEXITSTATUS(status);
    }

    fs::path dir_;
};

TEST_F(OutputFileTest, SymbolicLinksStayLinks) {
    fs::create_directory(dir_ / "real");
    writeFile(dir_ / "real" / "a.ta", "old");
    fs::create_symlink("real/a.ta", dir_ / "relative.ta");           // relative to its folder
    fs::create_symlink(dir_ / "relative.ta", dir_ / "chain.ta");     // a link to a link
    fs::create_symlink("real/new.ta", dir_ / "dangling.ta");          // its target not there yet
    struct Case {
        const char* link;
        const char* target;
    } cases[] = {{"relative.ta", "real/a.ta"}, {"chain.ta", "real/a.ta"}, {"dangling.ta", "real/new.ta"}};
    for (const Case& c : cases) {
        ASSERT_EQ(writeThrough(at(c.link), std::string("via ") + c.link), "") << c.link;
        EXPECT_TRUE(fs::is_symlink(dir_ / c.link)) << c.link;
        EXPECT_EQ(readFile(dir_ / c.target), std::string("via ") + c.link) << c.link;
    }
    EXPECT_TRUE(onlyHolds({"real", "relative.ta", "chain.ta", "dangling.ta"}));
    std::size_t inReal = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_ / "real")) ++inReal;
    EXPECT_EQ(inReal, 2u);  // no temporary left beside the targets
}

TEST_F(OutputFileTest, ModeIsKept) {
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
        writeFile(dir_ / "a.ta", "old");
        ::chmod(at("a.ta").c_str(), mode);
        ASSERT_EQ(writeThrough(at("a.ta"), "new"), "");
        struct stat status {};
        ::stat(at("a.ta").c_str(), &status);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(readFile(dir_ / "a.ta"), "new");
    }
}

// A file without any write bit is refused even for a user who could override it; an
// ordinary user is refused a file of someone else's that it may not write.
TEST_F(OutputFileTest, ReadOnlyFilesAreRefused) {
    writeFile(dir_ / "a.ta", "old");
    ::chmod(at("a.ta").c_str(), 0444);
    EXPECT_EQ(writeThrough(at("a.ta"), "new"), std::string("open: ") + std::strerror(EACCES));
    EXPECT_EQ(readFile(dir_ / "a.ta"), "old");

    if (::geteuid() != 0) GTEST_SKIP() << "the ordinary-user case needs a file of another user";
    writeFile(dir_ / "b.ta", "root's");
    ::chmod(at("b.ta").c_str(), 0644);
    const std::string path = at("b.ta");
    const int refused = asOrdinaryUser([&] { return writeThrough(path, "new").empty() ? 1 : 0; });
    if (refused < 0) GTEST_SKIP() << "cannot run as an ordinary user";
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(readFile(dir_ / "b.ta"), "root's");
    // The same user may write a file of its own (the folder lets it make the temporary).
    const int written = asOrdinaryUser([&] {
        const std::string own = path + ".own";
        return writeThrough(own, "one").empty() && writeThrough(own, "two").empty() ? 0 : 1;
    });
    EXPECT_EQ(written, 0);
    EXPECT_EQ(readFile(dir_ / "b.ta.own"), "two");
}

TEST_F(OutputFileTest, HardLinksKeepSeeingTheFile) {
    writeFile(dir_ / "a.ta", "old");
    fs::create_hard_link(dir_ / "a.ta", dir_ / "b.ta");
    struct stat before {};
    ::stat(at("a.ta").c_str(), &before);
    ASSERT_EQ(writeThrough(at("a.ta"), "new text"), "");
    struct stat after {};
    ::stat(at("a.ta").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(readFile(dir_ / "b.ta"), "new text");
    EXPECT_TRUE(onlyHolds({"a.ta", "b.ta"}));
}

// Names up to the longest the system allows, whose temporary would be longer.
TEST_F(OutputFileTest, LongestNames) {
    for (const std::size_t length : {std::size_t{240}, std::size_t{253}, std::size_t{NAME_MAX}}) {
        const std::string name = std::string(length - 3, 'n') + ".ta";
        const std::string pattern = OutputFile::temporaryPattern(at(name));
        EXPECT_LE(pattern.size() - dir_.string().size() - 1, std::size_t{NAME_MAX}) << length;
        ASSERT_EQ(writeThrough(at(name), "long"), "") << length;
        EXPECT_EQ(readFile(dir_ / name), "long");
        fs::remove(dir_ / name);
    }
}

// Devices and descriptor links are written where they are, never replaced.
TEST_F(OutputFileTest, DevicesAndStandardStreamsAreWrittenDirectly) {
    ASSERT_EQ(writeThrough("/dev/null", "nothing"), "");
    struct stat null {};
    ASSERT_EQ(::lstat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));

    // /dev/stdout of a process whose standard output is a file, and one whose is a pipe.
    writeFile(dir_ / "redirected.ta", "");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(at("redirected.ta").c_str(), O_WRONLY);
        ::dup2(out, 1);
        ::_exit(writeThrough("/dev/stdout", "through stdout").empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readFile(dir_ / "redirected.ta"), "through stdout");
    EXPECT_TRUE(onlyHolds({"redirected.ta"}));

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], 1);
        ::_exit(writeThrough("/dev/stdout", "through a pipe").empty() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string received;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, got);
    ::close(pipeEnds[0]);
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(received, "through a pipe");
}

// A signal while the file is written removes the temporary, leaves the old file, and
// still ends the process by that signal.
TEST_F(OutputFileTest, SignalsRemoveTemporaries) {
    writeFile(dir_ / "a.ta", "old");
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            OutputFile::removeTemporaryFilesOnSignals();
            OutputFile file;
            if (!file.open(at("a.ta"))) ::_exit(1);
            std::fputs("half of it", file.stream());
            std::fflush(file.stream());
            ::raise(signalNumber);
            ::_exit(2);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << signalNumber;
        EXPECT_TRUE(onlyHolds({"a.ta"})) << signalNumber;
        EXPECT_EQ(readFile(dir_ / "a.ta"), "old") << signalNumber;
    }
}

TEST_F(OutputFileTest, FolderThatIsNotThereIsReported) {
    EXPECT_EQ(writeThrough(at("no/such/a.ta"), "x"), std::string("open: ") + std::strerror(ENOENT));
    EXPECT_EQ(writeThrough(dir_.string(), "x"), std::string("open: ") + std::strerror(EISDIR));
}

}  // namespace
