// Every real-world file of the shared corpus must convert without a crash, a hang or a
// sanitizer report, give a structurally sound scene file, and its VRML dump must read
// back without a parse error when the world holds no PROTO instances.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneFileChecker.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpusDir = fs::path(VR2TARN_SHARED_DIR) / "corpus";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isWorldFile(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".wrl" || extension == ".wrz" || extension == ".gz" || extension == ".vrml";
}

std::vector<std::string> corpusFiles() {
    std::vector<std::string> files;
    if (!fs::exists(kCorpusDir)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpusDir))
        if (entry.is_regular_file() && isWorldFile(entry.path()))
            files.push_back(fs::relative(entry.path(), kCorpusDir).string());
    std::sort(files.begin(), files.end());
    return files;
}

struct RunResult {
    int status;  // exit status, or -1 when the process died of a signal or timed out
    std::string errors;
};

RunResult runConverter(const fs::path& work, const std::string& arguments) {
    const std::string command = "cd '" + work.string() + "' && timeout 300 '" + VR2TARN_BINARY + "' " + arguments +
                                " >/dev/null 2>stderr.txt </dev/null";
    const int raw = std::system(command.c_str());
    RunResult run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(work / "stderr.txt")};
    if (run.status == 124) run.status = -1;  // timeout's status for a run that hung
    return run;
}

bool mentionsSanitizer(const std::string& errors) {
    return errors.find("Sanitizer") != std::string::npos || errors.find("runtime error:") != std::string::npos;
}

std::string firstViolations(const std::vector<SceneFileViolation>& violations) {
    std::string text;
    for (std::size_t i = 0; i < violations.size() && i < 5; ++i)
        text += std::to_string(violations[i].line) + ": " + violations[i].message + "\n";
    return text;
}

class Corpus : public testing::TestWithParam<std::string> {};

TEST_P(Corpus, ConvertsCleanly) {
    const fs::path input = kCorpusDir / GetParam();
    std::string id = GetParam();
    for (char& c : id)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    const fs::path work = fs::temp_directory_path() / ("vr2tarn_corpus_" + id + "_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);

    const RunResult run = runConverter(work, "-d -i '" + input.string() + "' -o out.ta");
    ASSERT_NE(run.status, -1) << "crashed or hung";
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
    EXPECT_FALSE(mentionsSanitizer(run.errors)) << run.errors.substr(0, 4000);

    ASSERT_TRUE(fs::exists(work / "out.ta"));
    // References the input itself leaves dangling are converted as the input says them.
    auto violations = checkSceneFile(readFile(work / "out.ta"));
    std::erase_if(violations, [](const SceneFileViolation& v) { return v.fromInput; });
    EXPECT_TRUE(violations.empty()) << firstViolations(violations);

    // The dump of a world without PROTO instances must read back as it was written.
    const std::string source = readFile(input);
    const bool plainText = source.size() >= 2 && static_cast<unsigned char>(source[0]) != 0x1f;
    if (run.status == 0 && plainText && source.find("PROTO") == std::string::npos && fs::exists(work / "test_out.wrl")) {
        fs::rename(work / "test_out.wrl", work / "dump.wrl");
        const RunResult reread = runConverter(work, "-i dump.wrl -o again.ta");
        EXPECT_EQ(reread.status, 0) << reread.errors.substr(0, 2000);
        EXPECT_EQ(reread.errors.find("rror near line"), std::string::npos) << reread.errors.substr(0, 2000);
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, testing::ValuesIn(corpusFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string id = info.param;
                             for (char& c : id)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return id + "_" + std::to_string(info.index);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

}  // namespace
