// The whole run of the program: options, world loading, scene file, optional VRML dump.
#pragma once

// Returns the process exit status: 0 for a normal run (reported and recovered input
// errors included) and for the usage text; 1 when the output file cannot be created
// or the world could not be loaded.
int runConversion(int argc, const char* const* argv);
