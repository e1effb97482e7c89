// Whether this build runs under AddressSanitizer, whose allocator replaces the C library's
// and whose leak checker reports every block still held when the process ends.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VR2TARN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VR2TARN_LEAK_CHECKED 1
#endif
#endif
#if !defined(VR2TARN_LEAK_CHECKED)
#define VR2TARN_LEAK_CHECKED 0
#endif

#include <memory>

namespace vr2tarn {

// Hands an object that lives until the process ends to the operating system, which takes
// the whole address space back at once: taking a large scene apart node by node costs a
// tenth to a fifth of a run. Builds with the leak checker free it, so that the checker
// still sees every other leak and the taking apart stays tested.
template <class T> void leaveToProcessEnd(std::unique_ptr<T> owned)
{
#if VR2TARN_LEAK_CHECKED
    owned.reset();
#else
    static_cast<void>(owned.release());
#endif
}

}  // namespace vr2tarn
