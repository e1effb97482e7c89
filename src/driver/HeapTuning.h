// Process-wide tuning of the C library's heap for a converter run.
#pragma once

namespace vr2tarn {

// Tunes the C library's allocator for one large conversion. A large world allocates
// hundreds of thousands of small nodes; with 4 KiB pages the first touch of every page is a
// fault, and on virtual machines faults are expensive (measured: half the run time of a
// world of 100,000 shapes). So the heap is backed with transparent huge pages where the
// system offers them on request, grows 16 MiB at a time, and keeps what is freed at its top
// instead of handing it back and faulting it in again moments later (a tenth of the run of
// a world of 20,000 PROTO instances). The allocator reads these settings only at start-up,
// from its tunables in the environment, so when they are missing the program starts itself
// again once with them added (execution goes on normally if that fails), and only when
// /proc/self/exe is the running program: not under the dynamic loader run as a command or
// under an emulator such as valgrind, where the program then carries on without them. Only for an input
// file of 512 KiB or more: smaller worlds finish before faults matter. For every world the
// allocator keeps one arena, so that the helper thread of a large mesh's edge pass allocates
// from the main heap instead of faulting in an arena of its own. Does nothing under
// the sanitizers, which bring their own allocator, or on other C libraries.
void tuneHeapForLargeWorld(int argc, char** argv);

}  // namespace vr2tarn
