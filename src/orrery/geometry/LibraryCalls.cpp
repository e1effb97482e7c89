#include "orrery/geometry/LibraryCalls.h"

#include <dlfcn.h>

namespace orrery {

// The library stays open until the process ends: the functions found in it are kept by
// callers for as long as they run.
LibraryCalls::LibraryCalls(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

void* LibraryCalls::address(const char* name) const
{
    if (handle_ == nullptr) return nullptr;
    return ::dlsym(handle_, name);
}

}  // namespace orrery
