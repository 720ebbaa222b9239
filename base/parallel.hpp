#pragma once
// Splitting independent pieces of work (chunks of a container, rows of
// blocks, entries of a batch) over the machine's cores, on oneTBB's
// work-stealing scheduler: a loop may run inside another loop's body (the
// inner one then shares the same workers instead of waiting for free ones)
// and may be started from any thread.
#include <cstddef>
#include <functional>

namespace vantrel {

// Number of threads the scheduler uses when a caller asks for "all cores".
unsigned HardwareThreads();

// Runs body(i) for i in [0, count) on up to `threads` threads (the caller's
// thread included). threads == 0 means all cores, 1 runs everything on the
// caller's thread. Returns when every call has returned. Calls must be
// independent of each other.
void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body);

}  // namespace vantrel
