// End-to-end cases: every tests/golden/NAME.args is one run of the real program in a
// fresh temporary folder holding copies of the folder's input files. What it writes is
// compared byte for byte with the expected files beside NAME.args:
//   NAME.ta      the scene file (the file named after -o, else test.ta); the text of the
//                "//Last modified:" line is masked because it holds the time of the run
//   NAME.dump    the VRML dump test_out.wrl (runs with -d)
//   NAME.stderr  standard error, NAME.stdout standard output (only when present)
//   NAME.status  the exit status (0 when absent)
//   NAME.nofile  present when the run must not create a scene file
//   NAME.unchecked  present (with the reason) when the scene file is not expected to pass
//                the structural checker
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

const fs::path kGoldenDir = fs::path(VR2TARN_SOURCE_DIR) / "tests" / "golden";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string maskDate(std::string text) {
    const std::string marker = "//Last modified:";
    size_t at = text.find(marker);
    if (at != std::string::npos) {
        size_t end = text.find('\n', at);
        text.replace(at, (end == std::string::npos ? text.size() : end) - at, marker + " <date>");
    }
    return text;
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    if (!fs::exists(kGoldenDir)) return names;
    for (const auto& entry : fs::directory_iterator(kGoldenDir))
        if (entry.path().extension() == ".args") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string outputNameFromArgs(const std::string& args) {
    std::istringstream words(args);
    std::string word, output = "test.ta";
    while (words >> word) {
        const bool isOutputOption = word.size() >= 2 && (word[0] == '-' || word[0] == '/') &&
                                    (word[1] == 'o' || word[1] == 'O');
        if (!isOutputOption) continue;
        if (word.size() > 2) output = word.substr(2);
        else if (words >> word) output = word;
    }
    return output;
}

// Input files are copied so that relative urls resolve and nothing is written into the
// source tree; expected-output files are not, so a missing output cannot pass.
void copyInputs(const fs::path& from, const fs::path& to) {
    static const std::vector<std::string> expectedExtensions = {".ta", ".dump", ".stderr", ".stdout", ".status",
                                                               ".nofile", ".args", ".cpp", ".unchecked"};
    for (const auto& entry : fs::directory_iterator(from)) {
        if (entry.is_directory()) {
            fs::create_directories(to / entry.path().filename());
            copyInputs(entry.path(), to / entry.path().filename());
        } else if (std::find(expectedExtensions.begin(), expectedExtensions.end(), entry.path().extension().string()) ==
                   expectedExtensions.end()) {
            fs::copy_file(entry.path(), to / entry.path().filename());
        }
    }
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, MatchesExpectedFiles) {
    const std::string name = GetParam();
    std::string args = readFile(kGoldenDir / (name + ".args"));
    while (!args.empty() && (args.back() == '\n' || args.back() == '\r')) args.pop_back();

    const fs::path work = fs::temp_directory_path() / ("vr2tarn_golden_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    copyInputs(kGoldenDir, work);

    const std::string command = "cd '" + work.string() + "' && '" + VR2TARN_BINARY + "' " + args +
                                " >stdout.txt 2>stderr.txt </dev/null";
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;

    const fs::path expectedStatus = kGoldenDir / (name + ".status");
    const int wantStatus = fs::exists(expectedStatus) ? std::stoi(readFile(expectedStatus)) : 0;
    EXPECT_EQ(status, wantStatus) << command;

    const fs::path output = work / outputNameFromArgs(args);
    if (fs::exists(kGoldenDir / (name + ".nofile"))) {
        EXPECT_FALSE(fs::exists(output)) << "scene file was created";
    } else if (fs::exists(kGoldenDir / (name + ".ta"))) {
        ASSERT_TRUE(fs::exists(output)) << "no scene file " << output;
        const std::string written = readFile(output);
        EXPECT_EQ(maskDate(written), maskDate(readFile(kGoldenDir / (name + ".ta"))));
        // Every scene file must also be structurally sound, unless the case shows input
        // whose faithful conversion is not (NAME.unchecked says why).
        if (!fs::exists(kGoldenDir / (name + ".unchecked"))) {
            std::string faults;
            for (const auto& v : checkSceneFile(written))
                if (!v.fromInput) faults += std::to_string(v.line) + ": " + v.message + "\n";
            EXPECT_EQ(faults, "");
        }
    }
    if (fs::exists(kGoldenDir / (name + ".dump"))) {
        EXPECT_EQ(readFile(work / "test_out.wrl"), readFile(kGoldenDir / (name + ".dump")));
    }
    if (fs::exists(kGoldenDir / (name + ".stderr"))) {
        EXPECT_EQ(readFile(work / "stderr.txt"), readFile(kGoldenDir / (name + ".stderr")));
    }
    if (fs::exists(kGoldenDir / (name + ".stdout"))) {
        EXPECT_EQ(readFile(work / "stdout.txt"), readFile(kGoldenDir / (name + ".stdout")));
    }
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string id = info.param;
                             for (char& c : id)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return id;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
