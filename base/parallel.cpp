/*
 * Runs a loop body over the indices 0 to count-1, either inline on the caller or split by oneTBB
 * into tasks of one index each. The split uses the whole machine, or a task arena capped at the
 * requested thread count; the hardware thread count is read once and cached.
 */
#include "base/parallel.hpp"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>

namespace vantrel {

unsigned HardwareThreads() {
    static const unsigned threads = static_cast<unsigned>(std::max(1, tbb::info::default_concurrency()));
    return threads;
}

void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body) {
    if (count == 0) return;
    if (threads == 0 || threads > HardwareThreads()) threads = HardwareThreads();
    // With one thread or one item, the indices run in order on the caller's thread.
    if (threads == 1 || count == 1) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        return;
    }
    const auto loop = [&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, 1), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t i = r.begin(); i != r.end(); ++i) body(i);
        });
    };
    if (threads == HardwareThreads()) {
        loop();
    } else {
        // A smaller share of the machine: an arena of its own.
        tbb::task_arena arena(static_cast<int>(threads));
        arena.execute(loop);
    }
}

}  // namespace vantrel
