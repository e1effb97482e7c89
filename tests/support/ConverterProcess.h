// Runs the real vr2tarn binary on a world given as text, in a fresh temporary folder, and
// returns what it wrote: the scene file, standard error and the exit status.
#pragma once
#include <string>

namespace testsupport {

namespace ta {

struct ConverterResult {
    int status = -1;      // exit status; -1 when the process died of a signal or timed out
    std::string scene;    // the scene file's text (empty when none was written)
    std::string errors;   // standard error
    std::string dump;     // the world as parsed, under -d (empty otherwise)
};

// `arguments` are extra options (e.g. "-a radian -w"); the world is written to "in.wrl" and the
// scene file to "out.ta" in the temporary folder, which is removed afterwards.
ConverterResult runConverter(const std::string& world, const std::string& arguments = "");

// Whether this process may run on two processors or more (else a converter run uses one).
bool twoProcessorsAllowed();
// runConverter with the converter held to one processor (the first this process may use),
// for comparing a run that shares work between two cores with one that does everything in turn.
ConverterResult runConverterOnOneProcessor(const std::string& world, const std::string& arguments = "");
// The scene file without its "//Last modified:" line, which holds the time of the run.
std::string withoutDateLine(std::string scene);

}  // namespace ta

}  // namespace testsupport
