// Work on several threads: parallel loops inside parallel loops, and a full
// repack running beside the editing session that keeps reading and importing.
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>

#include "base/parallel.hpp"
#include "session/catalog.hpp"
#include "session/data_block.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

TEST(Threads, NestedParallelLoopsFinishFromAnyThread) {
    // Each outer piece runs an inner loop, as a batch that reads entries in
    // parallel does with the chunks of each entry. Two callers at once.
    auto run = [](std::uint64_t& total) {
        std::vector<std::uint64_t> sums(16);
        ParallelFor(sums.size(), 0, [&](std::size_t i) {
            std::vector<std::uint64_t> parts(64);
            ParallelFor(parts.size(), 0, [&](std::size_t j) {
                std::vector<std::uint64_t> deepest(4);
                ParallelFor(deepest.size(), 2, [&](std::size_t k) { deepest[k] = i * 1000 + j * 10 + k; });
                parts[j] = std::accumulate(deepest.begin(), deepest.end(), std::uint64_t{0});
            });
            sums[i] = std::accumulate(parts.begin(), parts.end(), std::uint64_t{0});
        });
        total = std::accumulate(sums.begin(), sums.end(), std::uint64_t{0});
    };
    std::uint64_t a = 0, b = 0;
    std::thread other([&] { run(b); });
    run(a);
    other.join();
    std::uint64_t expected = 0;
    for (std::uint64_t i = 0; i < 16; ++i)
        for (std::uint64_t j = 0; j < 64; ++j)
            for (std::uint64_t k = 0; k < 4; ++k) expected += i * 1000 + j * 10 + k;
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
}

// Holds the save right after it has put the new package and index in place,
// until the test lets it go on.
class PausingFiles : public FileSystem {
public:
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }
    // True when the save paused; false when it ended without getting there.
    bool AwaitPause() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return paused_ || ended_; });
        return paused_;
    }
    void Ended() {
        std::lock_guard lock(mutex_);
        ended_ = true;
        cv_.notify_all();
    }

protected:
    bool ShouldFail(const char* operation) override {
        if (std::string_view(operation) == "rename") ++renames_;
        // The folder flush that follows the journal's rename and the two
        // renames of the switch.
        if (renames_ == 3 && std::string_view(operation) == "sync folder") {
            std::unique_lock lock(mutex_);
            paused_ = true;
            cv_.notify_all();
            cv_.wait(lock, [&] { return released_; });
        }
        return false;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool paused_ = false;
    bool released_ = false;
    bool ended_ = false;
    std::atomic<int> renames_{0};
};

TEST(Threads, ReadsAndImportsDuringARepackSeeTheOldPackage) {
    SampleFolder folder;
    const auto original = AllContents(folder, 0);
    PackageSession s;
    folder.Open(s, 0);
    const Bytes saved = Noise(6000, 7);
    ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, saved).ok);

    PausingFiles files;
    SaveOptions options;
    options.mode = SaveMode::Full;
    options.files = &files;
    SaveJob job;
    ASSERT_TRUE(BeginSave(s, options, job).ok);
    Outcome ran = Outcome::Ok();
    std::thread worker([&] {
        ran = RunSave(job);
        files.Ended();
    });
    if (!files.AwaitPause()) {
        worker.join();
        FAIL() << "the save did not reach the switch: " << MessageText(ran.message);
    }

    // The files on disk are the new ones now; the session still reads the
    // package it opened, every entry as it was, through its descriptor.
    ASSERT_NE(ReadAll(folder.Package(0)), Bytes());
    for (std::uint32_t e = 1; e <= s.openEntryCount(); ++e) {
        Bytes bytes;
        ASSERT_TRUE(ReadEntry(*s.package, e, bytes).ok) << e;
        EXPECT_EQ(bytes, original[e - 1]) << e;
    }
    // Selection is refused while the save runs; an import is staged for the next save.
    EXPECT_EQ(SelectItem(s, e0::kModel, 0).code(), Msg::Busy);
    const Bytes later = Noise(700, 8);
    const fs::path block = folder.dir.path() / "later.data";
    WriteAll(block, later);
    ASSERT_TRUE(ImportDataBlock(s, e0::kUnknownType, block).ok);

    files.Release();
    worker.join();
    ASSERT_TRUE(ran.ok) << MessageText(ran.message);
    ASSERT_TRUE(FinishSave(s, job, ran).ok);

    // The session now reads the saved package; the later import waits for the next save.
    EXPECT_EQ(EntryContent(s, e0::kMotion), saved);
    EXPECT_TRUE(s.flags.saveEnabled);
    ASSERT_NE(FindStagedEntry(s, e0::kUnknownType), nullptr);
    EXPECT_EQ(FindStagedEntry(s, e0::kUnknownType)->bytes(), later);
    EXPECT_EQ(FindStagedEntry(s, e0::kMotion), nullptr);
    ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Append)).ok);
    auto expected = original;
    expected[e0::kMotion - 1] = saved;
    expected[e0::kUnknownType - 1] = later;
    EXPECT_EQ(AllContents(folder, 0), expected);
}

}  // namespace
}  // namespace vantrel::test
