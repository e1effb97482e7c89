// Whether work may be shared between two threads with a gain.
#pragma once

namespace orrery {

// True when this process may run on at least two processors. A run held to one (taskset,
// a container's CPU set) keeps its work on one thread: a second would only take turns with it.
bool twoCoresFree();

}  // namespace orrery
