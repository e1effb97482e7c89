// Process-wide tuning of the C library's heap for a converter run.
#pragma once

// Has the C library's allocator back the heap with transparent huge pages where the system
// offers them on request. A large world allocates hundreds of thousands of small nodes;
// with 4 KiB pages the first touch of every page is a fault, and on virtual machines faults
// are expensive (measured: half the run time of a world of 100,000 shapes). The allocator
// reads this setting only at start-up, from its tunables in the environment, so when the
// setting is missing the program starts itself again once with it added (execution goes on
// normally if that fails). Only for an input file of a megabyte or more: smaller worlds
// finish before faults matter. Does nothing under the sanitizers, which bring their own
// allocator, on other C libraries, or where huge pages are switched off.
void preferHugePagesForHeap(int argc, char** argv);
