#include "driver/ConversionRun.h"

#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "driver/CommandLine.h"
#include "driver/FileMessages.h"
#include "driver/LeakChecking.h"
#include "driver/Preamble.h"
#include "driver/SceneSummary.h"
#include "driver/Version.h"
#include "driver/WorldFormat.h"
#include "orrery/node/Limits.h"
#include "orrery/node/OutputFile.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlScene.h"
#include "writer/ConversionBudget.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

bool writeSceneFile(OutputBuffer& out, const ConvertOptions& options, VrmlNodeGroup* root, std::FILE* diagnostics,
                    std::vector<std::string>* missingImages) {
    out.text(preambleText(options.outputPath, options, std::time(nullptr)));
    // The root gets its name on the node itself, outside any name scope, so that the
    // -d dump shows it too.
    if (root->name()[0] == '\0') root->setName("root", nullptr);
    out.put("createNode transform -n \"", root->name(), "\";\n\n");
    // The scene goes once it is written, unless the -d dump still shows it.
    ConvertOptions writing = options;
    writing.releaseWrittenLists = !options.dumpWorld;
    SceneWriter writer(out, writing, diagnostics);
    // Animations are found through the scene's TimeSensors (the traversal never meets them)
    // before the walk, so that each target's curves go out with the target.
    if (VrmlScene* scene = root->scene()) writer.setAnimations(findAnimationChains(scene->timeSensors()));
    writer.convertChildren(root, "");
    out.text(closingText());
    if (missingImages != nullptr) *missingImages = writer.missingImages();
    return !writer.budgetReached();
}

std::string sceneFileFor(const std::string& input, const std::string& outDir) {
    if (input == "-") return "-";
    std::string base = input;
    const std::size_t slash = base.rfind('/');
    auto stripExtension = [&](const char* extension) {
        const std::string suffix = extension;
        if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            (slash == std::string::npos || base.size() - suffix.size() > slash + 1)) {
            base.resize(base.size() - suffix.size());
            return true;
        }
        return false;
    };
    stripExtension(".gz");
    stripExtension(".wrl") || stripExtension(".wrz") || stripExtension(".vrml") || stripExtension(".WRL");
    if (!outDir.empty()) {
        const std::string name = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
        base = outDir + (outDir.back() == '/' ? "" : "/") + name;
    }
    return base + ".ta";
}

namespace {

// How one world's run reports: the legacy form's messages as they have always been, or the
// modern form's, which name the file.
struct RunStyle {
    bool modern = false;
    bool quiet = false;
};

// The outcome of one world.
struct WorldResult {
    int status = 0;
    bool sceneFileWritten = false;
};

// Two names of one file: the same device and inode (both must exist), or, for names not
// there yet, the same place once the existing part of the path is resolved.
bool sameFile(const std::string& a, const std::string& b) {
    if (a == "-" || b == "-") return false;
    struct stat first {}, second {};
    const bool firstThere = ::stat(a.c_str(), &first) == 0, secondThere = ::stat(b.c_str(), &second) == 0;
    if (firstThere && secondThere) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstThere != secondThere) return false;
    std::error_code error;
    const auto resolvedA = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    const auto resolvedB = std::filesystem::weakly_canonical(b, error);
    return !error && resolvedA == resolvedB;
}

void complain(const RunStyle& style, const std::string& file, const std::string& text) {
    if (style.quiet) return;
    const std::string line = style.modern ? file + ": error: " + text + "\n" : "vr2tarn: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Files the run would damage: the output or the dump naming the input, or each other.
// Reported; checked before anything is read.
bool outputsClash(const ConvertOptions& options, const RunStyle& style) {
    if (options.inputPath != "-" && sameFile(options.inputPath, options.outputPath)) {
        complain(style, options.inputPath,
                 "the output file " + options.outputPath + " is the input file; nothing is read or written");
        return true;
    }
    if (!options.dumpWorld) return false;
    if (options.inputPath != "-" && sameFile(options.inputPath, options.dumpPath)) {
        complain(style, options.inputPath,
                 "the dump file " + options.dumpPath + " is the input file; nothing is read or written");
        return true;
    }
    if (options.outputPath == options.dumpPath || sameFile(options.outputPath, options.dumpPath)) {
        complain(style, options.inputPath,
                 "the dump file " + options.dumpPath + " is the scene file " + options.outputPath +
                     "; nothing is read or written");
        return true;
    }
    return false;
}

// The budgets the command line sets (0: none).
void applyBudgets(const ConvertOptions& options) {
    constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
    if (options.maxNodes) budgets().nodesConverted = *options.maxNodes == 0 ? kNoLimit : *options.maxNodes;
    if (options.maxOutputBytes)
        budgets().sceneFileBytes = *options.maxOutputBytes == 0 ? kNoLimit : *options.maxOutputBytes;
}

// Loads the world with a node budget that scales with the input's size (above the run's floor):
// the scene copies the process-wide budgets when it is made, which is when it loads, and the
// floor is put back afterwards so that the next world of the run starts from it again.
std::unique_ptr<VrmlScene> loadScaledToInput(const ConvertOptions& options, const char* path) {
    struct FloorKept {
        std::uint64_t floor = budgets().nodesPerLoad;
        ~FloorKept() { budgets().nodesPerLoad = floor; }
    } kept;
    budgets().nodesPerLoad = ConversionBudget::forInput(options).loadedNodes;
    return std::make_unique<VrmlScene>(path, nullptr);
}

// Puts a message channel in force for its lifetime.
class MessagesInForce {
public:
    explicit MessagesInForce(System* messages) : previous_(systemServices) {
        if (messages != nullptr) systemServices = messages;
    }
    ~MessagesInForce() { systemServices = previous_; }
    MessagesInForce(const MessagesInForce&) = delete;
    MessagesInForce& operator=(const MessagesInForce&) = delete;

private:
    System* previous_;
};

// Writes the scene file whole (see OutputFile); false when it cannot be created or
// written, or when a budget cut the conversion short (that part is kept). `written`
// tells whether a scene file was left.
bool writeSceneFile(const ConvertOptions& options, VrmlNodeGroup* root, const RunStyle& style,
                    FileMessages* messages, SceneNodeCounter* counter, bool& written) {
    written = false;
    OutputFile file;
    if (!file.open(options.outputPath)) {
        if (style.modern)
            complain(style, options.outputPath, "could not create the scene file: " + file.errorText());
        else
            std::fprintf(stderr, "vr2tarn: Could not create output file %s: %s\n", options.outputPath.c_str(),
                         file.errorText().c_str());
        return false;
    }
    bool complete = true;
    int writeError = 0;
    {
        std::FILE* counting = counter != nullptr ? openCountingStream(file.stream(), *counter) : nullptr;
        {
            OutputBuffer out(counting != nullptr ? counting : file.stream());
            std::FILE* diagnostics = messages != nullptr ? messages->writerStream() : nullptr;
            std::vector<std::string> missingImages;
            complete = writeSceneFile(out, options, root, diagnostics != nullptr ? diagnostics : stderr,
                                      &missingImages);
            // The modern form counts a texture whose image is missing as a loss, listed under -w.
            if (messages != nullptr) {
                for (const std::string& image : missingImages) messages->reportLostImage(image, options.showWarnings);
            }
            out.flush();
            writeError = out.writeError();
        }
        if (counting != nullptr && std::fclose(counting) != 0 && writeError == 0) writeError = EIO;
    }
    if (!file.commit(writeError)) {
        if (style.modern)
            complain(style, options.outputPath, "could not write the scene file: " + file.errorText());
        else
            std::fprintf(stderr, "vr2tarn: Could not write output file %s: %s\n", options.outputPath.c_str(),
                         file.errorText().c_str());
        return false;
    }
    written = true;
    return complete;
}

// Converts one world: the legacy form writes its scene file around an empty world when the
// world cannot be loaded; the modern form then writes none.
WorldResult convertWorld(const ConvertOptions& options, const RunStyle& style) {
    WorldResult result;
    if (outputsClash(options, style)) {
        result.status = 2;
        return result;
    }
    applyBudgets(options);
    const auto start = std::chrono::steady_clock::now();

    std::unique_ptr<FileMessages> messages;
    if (style.modern) messages = std::make_unique<FileMessages>(options.inputPath, style.quiet);
    MessagesInForce inForce(messages.get());

    const std::string foreign = options.inputPath == "-" ? std::string() : foreignFormat(options.inputPath);
    if (!foreign.empty()) {
        complain(style, options.inputPath, style.modern ? foreign : options.inputPath + ": " + foreign);
        result.status = 1;
        if (style.modern) return result;
    }
    // A file of another format is not read at all: the legacy form writes its empty world.
    auto scene = loadScaledToInput(options, foreign.empty() ? options.inputPath.c_str() : nullptr);
    if (!scene->loadSucceeded()) {
        if (style.modern && messages->noNodesReported() && messages->errorCount() == 0) {
            messages->report("warning", "the world holds no nodes; the scene file holds only the root");
        } else {
            result.status = 1;  // reported by the scene
            if (style.modern) {
                if (messages->noNodesReported()) messages->report("error", "no nodes could be read");
                leaveToProcessEnd(std::move(scene));
                return result;
            }
        }
    }
    // Parse errors dropped part of the world, or an Inline or EXTERNPROTO could not be read.
    if (messages && (messages->errorCount() > 0 || messages->lossCount() > 0)) result.status = 1;
    if (scene->loadBudget().exhausted()) result.status = 1;           // reported when it ran out

    VrmlNodeGroup* root = scene->root();
    if (options.verbose) std::cerr << "root" << root->name() << "\n" << std::flush;

    SceneNodeCounter counter;
    const bool summary = style.modern && options.verbose && !style.quiet;
    if (!writeSceneFile(options, root, style, messages.get(), summary ? &counter : nullptr, result.sceneFileWritten))
        result.status = 1;
    if (messages && messages->lossCount() > 0) result.status = 1;  // a texture image missing

    if (options.dumpWorld && !scene->save(options.dumpPath.c_str())) result.status = 1;
    if (summary) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        messages->report("note", summaryText(scene->loadBudget().mostEntered(), counter, seconds));
    }
    leaveToProcessEnd(std::move(scene));  // the run ends here
    return result;
}

unsigned processorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

ConvertOptions optionsFor(const CommandLine& line, const std::string& input) {
    ConvertOptions options = line.options;
    options.inputPath = input;
    options.outputPath = line.outputGiven ? line.options.outputPath : sceneFileFor(input, line.outDir);
    if (options.dumpWorld && !line.dumpPathGiven) {
        // Beside the scene file: out.ta gives out_out.wrl (test.ta gives test_out.wrl).
        std::string stem = options.outputPath == "-" ? sceneFileFor(input == "-" ? "stdin" : input, line.outDir)
                                                     : options.outputPath;
        if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, ".ta") == 0) stem.resize(stem.size() - 3);
        options.dumpPath = stem + "_out.wrl";
    }
    return options;
}

// Exit codes of a batch's worker processes: the statuses, and one more for a world that
// left no scene file.
constexpr int kNotConverted = 3;

// Converts the inputs in worker processes, `jobs` at a time: each world gets a process of
// its own, so that one world's budgets, names and memory never reach another and the bytes
// are those of a run on that world alone.
int runBatch(const CommandLine& line, const RunStyle& style) {
    std::vector<ConvertOptions> worlds;
    std::map<std::string, std::string> inputForOutput;
    bool clash = false;
    for (const std::string& input : line.inputs) {
        worlds.push_back(optionsFor(line, input));
        const ConvertOptions& options = worlds.back();
        if (outputsClash(options, style)) clash = true;
        auto [at, added] = inputForOutput.emplace(options.outputPath, input);
        if (!added) {
            complain(style, input, "writes the same scene file " + options.outputPath + " as " + at->second);
            clash = true;
        }
    }
    if (clash) return 2;

    const unsigned jobs = line.jobs != 0 ? line.jobs : processorCount();
    std::map<pid_t, std::size_t> running;
    std::size_t converted = 0, failed = 0;
    int status = 0;
    auto finishOne = [&]() {
        int waitStatus = 0;
        const pid_t pid = ::wait(&waitStatus);
        if (pid < 0) return false;
        const auto found = running.find(pid);
        if (found == running.end()) return true;
        const std::string& input = worlds[found->second].inputPath;
        running.erase(found);
        const int code = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : kNotConverted;
        if (code == 0) {
            ++converted;
            return true;
        }
        ++failed;
        status = std::max(status, code == 2 ? 2 : 1);
        const std::string message = "vr2tarn: " + input + ": " +
                                    (code == kNotConverted ? "not converted" : code == 2 ? "refused" : "converted with loss") +
                                    "\n";
        std::fwrite(message.data(), 1, message.size(), stderr);
        return true;
    };
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        while (running.size() >= jobs && finishOne()) {}
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const WorldResult result = convertWorld(worlds[i], style);
            std::fflush(nullptr);
            ::_exit(result.status != 0 && !result.sceneFileWritten && result.status != 2 ? kNotConverted
                                                                                        : result.status);
        }
        if (pid < 0) {
            // No process to be had: convert this world here, as a single run would.
            const WorldResult result = convertWorld(worlds[i], style);
            if (result.status == 0) ++converted;
            else ++failed;
            status = std::max(status, result.status);
            continue;
        }
        running.emplace(pid, i);
    }
    while (!running.empty() && finishOne()) {}
    if (!style.quiet) std::fprintf(stderr, "%zu converted, %zu failed\n", converted, failed);
    return status;
}

}  // namespace

int runConversion(int argc, const char* const* argv) {
    CommandLine line = parseCommandLine(argc, argv, std::cerr);
    if (line.form == CommandForm::Legacy) {
        if (line.showUsage) {
            std::fputs(usageText().c_str(), stdout);
            return 0;
        }
        if (line.usageError) return 2;
        return convertWorld(line.options, RunStyle{}).status;
    }
    if (line.usageError) return 2;
    if (line.showHelp) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (line.showVersion) {
        std::printf("vr2tarn %s\n", kProgramVersion);
        return 0;
    }
    const RunStyle style{true, line.quiet};
    if (line.inputs.size() > 1) return runBatch(line, style);
    return convertWorld(optionsFor(line, line.inputs.front()), style).status;
}

}  // namespace vr2tarn
