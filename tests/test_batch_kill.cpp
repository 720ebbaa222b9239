// vantrel-cli batch-import killed with SIGKILL at spread-out moments:
// afterwards the next open succeeds and every picture is wholly old or wholly
// new.
#include <chrono>
#include <thread>

#include "tests/kill_support.hpp"
#include "tests/test_batch_support.hpp"

namespace vantrel::test {
namespace {

using Clock = std::chrono::steady_clock;

// Where the pixel data of every picture of the entries lies in the package file.
struct Region {
    std::uint64_t offset, length;
};
// Opens package 0 afresh and walks entries first to last inclusive, locating each picture in the
// loaded entry. Pictures that LocatePicture does not find are skipped, so their bytes are never
// checked.
std::vector<Region> PictureRegions(const SampleFolder& folder, std::uint32_t first, std::uint32_t last) {
    PackageSession s;
    folder.Open(s, 0);
    std::vector<Region> regions;
    for (std::uint32_t e = first; e <= last; ++e) {
        s.currentEntryNumber = e;
        EXPECT_TRUE(LoadCurrentEntry(s));
        for (std::uint32_t p = 1; p <= s.current.subItemCount; ++p) {
            const auto h = LocatePicture(s.current.bytes.data(), s.current.size, s.current.subItemOffsets, p);
            if (!h) continue;
            // Format code 1 counts 4 bytes per pixel, so a 128 by 128 picture covers 65536 bytes.
            // Any other format takes its size from MipChainSize.
            const std::uint64_t length =
                h->formatCode == 1 ? static_cast<std::uint64_t>(h->width) * h->height * 4 : MipChainSize(*h);
            // pixelOffset is relative to the entry, so adding the entry's offset gives a position
            // in the whole package file.
            regions.push_back({s.current.offset + h->pixelOffset, length});
        }
    }
    return regions;
}

TEST(BatchKill, KilledImportsLeaveEachPictureOldOrNew) {
    sample::SampleOptions options;
    options.extraEntries = 24;
    options.extraPictures = 4;
    options.extraPictureLog2 = 7;
    options.extraCompressed = false;
    SampleFolder folder(options);
    PackageSession probe;
    folder.Open(probe, 0);
    const std::uint32_t last = probe.openEntryCount();
    // Covers the last extraEntries entries. With 30 entries and 24 extra, first is 7.
    const std::uint32_t first = last - options.extraEntries + 1;
    TempDir in;
    // Each picture gets an inverted copy XORed with its own number p, so the pictures of an entry
    // differ from one another.
    for (std::uint32_t e = first; e <= last; ++e) {
        const auto pictures = DecodedPictures(folder, 0, e);
        for (std::uint32_t p = 1; p <= pictures.size(); ++p)
            WriteBmp(in.path() / BatchExportFileName(e, p), Edited(pictures[p - 1], static_cast<std::uint8_t>(p)));
    }
    // Regions are taken from the untouched package, before any import has run.
    const std::vector<Region> regions = PictureRegions(folder, first, last);
    const fs::path package = folder.Package(0);
    // Every attempt restores this snapshot first, so each kill starts from the same old package.
    const Bytes oldBytes = ReadAll(package);
    const std::vector<std::string> args{"batch-import", package.string(),  "--tables",
                                        folder.tools.string(), "--export-names", "--from",
                                        std::to_string(first), "--to", std::to_string(last),
                                        in.path().string()};
    // The first run goes through and tells how long a batch takes.
    const auto start = Clock::now();
    // A true result means the process was killed. A 120 second limit lets this run finish, so its
    // output becomes the reference new state.
    ASSERT_FALSE(RunAndKill(args, std::chrono::seconds(120)));
    const auto typical = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    const Bytes newBytes = ReadAll(package);
    // The import must change something, or old and new could not be told apart.
    ASSERT_NE(newBytes, oldBytes);

    // A fixed seed keeps the kill moments the same on every run.
    sample::Rng rng(777);
    int killed = 0, mixed = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        WriteAll(package, oldBytes);
        // The delay is typical times (n % 1000) / 900, which ranges from 0 to about 1.11 times
        // typical. With typical 9000 us and n % 1000 = 450, the delay is 4500 us.
        const auto delay = std::chrono::microseconds(
            static_cast<std::int64_t>(static_cast<double>(typical.count()) * (rng.Next() % 1000) / 900.0));
        killed += RunAndKill(args, delay) ? 1 : 0;
        PackageSession s;
        folder.Open(s, 0);  // the open settles the folder
        const Bytes now = ReadAll(package);
        // The import rewrites in place, so the file size never changes.
        ASSERT_EQ(now.size(), oldBytes.size());
        bool anyNew = false, anyOld = false;
        for (const Region& r : regions) {
            const auto at = [&](const Bytes& b) {
                return Bytes(b.begin() + static_cast<std::ptrdiff_t>(r.offset),
                             b.begin() + static_cast<std::ptrdiff_t>(r.offset + r.length));
            };
            const Bytes here = at(now);
            // Where old and new bytes coincide, a region matches both states and counts toward
            // neither flag below.
            const bool isOld = here == at(oldBytes), isNew = here == at(newBytes);
            ASSERT_TRUE(isOld || isNew) << "attempt " << attempt << ", picture at " << r.offset;
            anyNew = anyNew || (isNew && !isOld);
            anyOld = anyOld || (isOld && !isNew);
        }
        // An attempt counts as mixed when some pictures ended new and others old.
        mixed += anyNew && anyOld ? 1 : 0;
        // Nothing outside the pictures changed.
        Bytes masked = now, maskedOld = oldBytes;
        // Zeroing the picture bytes in both copies leaves only the rest of the file to compare.
        for (const Region& r : regions)
            for (std::uint64_t i = r.offset; i < r.offset + r.length; ++i) masked[i] = maskedOld[i] = 0;
        ASSERT_EQ(masked, maskedOld);
        // Opening must also remove the undo log.
        EXPECT_FALSE(fs::exists(folder.game / kUndoLogName));
    }
    // The test needs more than 2 of the 12 attempts to be real kills. The message shows the timing
    // used to choose the delays.
    EXPECT_GT(killed, 2) << "typical batch: " << typical.count() << " us";
    // The batch is undone or kept as a whole.
    EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace vantrel::test
