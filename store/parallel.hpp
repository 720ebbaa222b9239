#pragma once
// A small shared pool for splitting independent pieces of work (chunks of a
// container, rows of blocks) over the machine's cores.
#include <cstddef>
#include <functional>

namespace vantrel {

// Number of threads the pool uses when a caller asks for "all cores".
unsigned HardwareThreads();

// Runs body(i) for i in [0, count) on up to `threads` threads (the caller's
// thread included). threads == 0 means all cores. Returns when every call has
// returned. Calls must be independent of each other.
void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body);

}  // namespace vantrel
