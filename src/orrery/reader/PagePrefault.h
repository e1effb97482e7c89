// Mapping the pages of fresh memory ahead of the writes that will fill it.
#pragma once
#include <cstddef>

namespace orrery {

// Asks the system to map the pages of a block that is about to be written, in one call.
// On virtual machines the first touch of every page of fresh memory is costly when taken
// one page fault at a time, and a big list touches thousands of them. The contents are not
// changed, so another thread may already be writing the block. A hint only: where the system
// lacks the call, nothing happens.
void prefaultPages(void* data, std::size_t bytes);

}  // namespace orrery
