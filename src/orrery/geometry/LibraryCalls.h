// Opens a system library by its soname when it is first needed, and finds its functions.
// The font and tessellation libraries behind Text are opened this way: a run that meets no
// Text neither maps them nor pays for their start-up (on a small world that start-up was
// most of the run).
#pragma once

namespace orrery {

class LibraryCalls {
public:
    // Opens the library (once per process; later calls share it). A library that cannot be
    // opened leaves the object empty: every lookup then fails.
    explicit LibraryCalls(const char* soname);

    bool isOpen() const { return handle_ != nullptr; }

    // Points `function` at the library's function `name`; false (and null) when the library
    // is not open or has no such function.
    template <typename Function>
    bool find(Function*& function, const char* name) const
    {
        function = reinterpret_cast<Function*>(address(name));
        return function != nullptr;
    }

private:
    void* address(const char* name) const;

    void* handle_ = nullptr;
};

}  // namespace orrery
