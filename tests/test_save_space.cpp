// The free-space check of a save is an upper bound: a save that passes it
// never needs more room than it asked for, even for data that grows under
// zlib (incompressible data in 128-byte chunks nearly doubles).
#include <algorithm>

#include "codecs/container.hpp"
#include "base/messages.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

std::uint64_t FolderBytes(const fs::path& folder) {
    std::uint64_t total = 0;
    for (const auto& f : fs::directory_iterator(folder))
        if (f.is_regular_file()) total += f.file_size();
    return total;
}

// A disk of `free` bytes that watches how far the game folder grows: it
// measures the folder before every file operation of the save.
class WatchedDisk : public FileSystem {
public:
    WatchedDisk(fs::path folder, std::uint64_t free)
        : folder_(std::move(folder)), free_(free), start_(FolderBytes(folder_)) {}
    std::optional<std::uint64_t> FreeSpace(const fs::path&) override { return free_; }
    void Measure() {
        const std::uint64_t now = FolderBytes(folder_);
        if (now > start_) peak = std::max(peak, now - start_);
    }
    std::uint64_t peak = 0;  // the most bytes beyond the folder's size at the start

protected:
    bool ShouldFail(const char*) override {
        Measure();
        return false;
    }

private:
    fs::path folder_;
    std::uint64_t free_;
    std::uint64_t start_;
};

TEST(SaveSpace, IncompressibleDataInSmallChunksStaysWithinTheCheckedSpace) {
    sample::SampleOptions options;
    options.extraEntries = 1;
    options.extraEntrySize = 2u << 20;
    options.extraChunkSize = 128;
    const Bytes replacement = Noise(2u << 20, 99);

    // Runs one save of the replacement with a disk of `free` bytes; false
    // when it was refused for want of space (and then wrote nothing).
    auto save = [&](SaveMode mode, std::uint64_t free, std::uint64_t* peak) {
        SampleFolder folder(options);
        PackageSession s;
        folder.Open(s, 0);
        const std::uint32_t entry = s.openEntryCount();  // the extra entry comes last
        EXPECT_TRUE(StageWholeEntry(s, entry, replacement).ok);
        const Bytes before = ReadAll(folder.Package(0));
        WatchedDisk disk(folder.game, free);
        SaveOptions o = Mode(mode);
        o.files = &disk;
        const Outcome saved = SaveChanges(s, o);
        disk.Measure();
        *peak = disk.peak;
        if (!saved.ok) {
            EXPECT_EQ(saved.code(), Msg::SaveDiskFull) << MessageText(saved.message);
            EXPECT_EQ(ReadAll(folder.Package(0)), before);
            EXPECT_EQ(disk.peak, 0u);
            return false;
        }
        EXPECT_EQ(EntryContent(s, entry), replacement);
        // The stored form grew well beyond the content: the case at hand.
        PackageSession reopened;
        folder.Open(reopened, 0);
        EXPECT_GT(RecordForEntry(reopened, entry)->storedSize, replacement.size() * 3 / 2);
        return true;
    };

    for (const SaveMode mode : {SaveMode::Append, SaveMode::Full}) {
        SCOPED_TRACE(mode == SaveMode::Append ? "append" : "full");
        std::uint64_t used = 0;
        ASSERT_TRUE(save(mode, 1ull << 40, &used));
        ASSERT_GT(used, replacement.size() * 3 / 2);
        // With less free space than the save uses it must be refused up front;
        // with room to spare it goes through. Whenever it goes through it used
        // no more than the disk had.
        for (const std::uint64_t free : {used / 2, used - 1, 2 * used + (2u << 20)}) {
            SCOPED_TRACE(free);
            std::uint64_t peak = 0;
            if (save(mode, free, &peak)) {
                EXPECT_LE(peak, free);
            }
            if (free < used) {
                EXPECT_EQ(peak, 0u);
            }
        }
        std::uint64_t peak = 0;
        EXPECT_TRUE(save(mode, 2 * used + (2u << 20), &peak));
    }
}

TEST(SaveSpace, ContainerBoundHoldsTheWorstCase) {
    // Noise in chunks of several sizes: the written container never exceeds the bound.
    for (const std::uint32_t chunk : {128u, 200u, 4096u, 32768u}) {
        for (const std::uint32_t length : {4u, 128u, 1000u, 65536u, 100000u}) {
            const Bytes source = Noise(length, chunk + length);
            std::uint64_t room = ContainerSizeBound(length, chunk) + 2048;
            Bytes out(static_cast<std::size_t>(room));
            std::uint32_t k = static_cast<std::uint32_t>(room);
            ASSERT_EQ(WriteChunkedContainer(source.data(), length, chunk, out.data(), &k), kContainerWritten);
            EXPECT_LE(k, ContainerSizeBound(length, chunk)) << chunk << " " << length;
        }
    }
}

}  // namespace
}  // namespace vantrel::test
