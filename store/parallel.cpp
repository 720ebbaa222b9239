#include "store/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vantrel {

namespace {

// One batch of work: workers and the caller take indices from `next` until
// they run out.
struct Batch {
    std::size_t count = 0;
    const std::function<void(std::size_t)>* body = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned> helpersLeft{0};
    std::mutex doneMutex;
    std::condition_variable doneCv;

    void Drain() {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            (*body)(i);
        }
    }
};

class Pool {
public:
    explicit Pool(unsigned workers) {
        for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }

    unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

    // Hands the batch to `helpers` workers; the caller drains it too and then
    // waits until every helper has let go of it.
    void Submit(Batch& batch, unsigned helpers) {
        batch.helpersLeft.store(helpers);
        {
            std::lock_guard lock(mutex_);
            for (unsigned i = 0; i < helpers; ++i) queue_.push_back(&batch);
            queued_.fetch_add(helpers, std::memory_order_release);
        }
        cv_.notify_all();
        batch.Drain();
        std::unique_lock lock(batch.doneMutex);
        batch.doneCv.wait(lock, [&] { return batch.helpersLeft.load() == 0; });
    }

private:
    void Run() {
        for (;;) {
            // Work often comes in bursts (chunk after chunk, entry after entry):
            // look for the next batch for a short while before going to sleep,
            // so that a small batch does not wait for a thread to wake up.
            const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (queued_.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < spinUntil)
                std::this_thread::yield();
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_ && queue_.empty()) return;
                batch = queue_.back();
                queue_.pop_back();
                queued_.fetch_sub(1, std::memory_order_relaxed);
            }
            batch->Drain();
            std::lock_guard lock(batch->doneMutex);
            if (batch->helpersLeft.fetch_sub(1) == 1) batch->doneCv.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Batch*> queue_;
    std::atomic<std::size_t> queued_{0};
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

Pool& SharedPool() {
    static Pool pool(HardwareThreads() > 1 ? HardwareThreads() - 1 : 1);
    return pool;
}

}  // namespace

unsigned HardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& body) {
    if (count == 0) return;
    if (threads == 0) threads = HardwareThreads();
    if (threads <= 1 || count == 1) {
        for (std::size_t i = 0; i < count; ++i) body(i);
        return;
    }
    Pool& pool = SharedPool();
    const unsigned helpers = static_cast<unsigned>(
        std::min<std::size_t>({static_cast<std::size_t>(threads - 1), count - 1, pool.workers()}));
    Batch batch;
    batch.count = count;
    batch.body = &body;
    pool.Submit(batch, helpers);
}

}  // namespace vantrel
