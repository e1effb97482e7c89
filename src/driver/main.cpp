#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>

#include <unistd.h>

#include "driver/ConversionRun.h"
#include "driver/HeapTuning.h"
#include "orrery/node/OutputFile.h"

using namespace orrery;
using namespace vr2tarn;

namespace {

// Memory ran out: whatever was being built cannot be finished, and unwinding could need
// memory too. Report, leave no temporary file behind, and end with status 1.
[[noreturn]] void outOfMemory()
{
    static const char kMessage[] = "Error: out of memory\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    OutputFile::removeTemporaryFiles();
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    std::set_new_handler(outOfMemory);
    tuneHeapForLargeWorld(argc, argv);
    OutputFile::removeTemporaryFilesOnSignals();
    try {
        return runConversion(argc, argv);
    } catch (const std::bad_alloc&) {
        outOfMemory();
    } catch (const std::length_error&) {
        outOfMemory();  // a size beyond what any allocation could give
    }
}
