// Batch export on several threads: the same files and the same progress
// reports, in the same order, as one entry after the other.
#include "tests/test_batch_support.hpp"

namespace vantrel::test {
namespace {

TEST(BatchExportThreads, SameFilesAndReportsAsOneAfterTheOther) {
    sample::SampleOptions options;
    options.extraEntries = 60;
    options.extraPictures = 3;
    options.extraPictureLog2 = 5;
    SampleFolder folder(options);
    PackageSession s;
    folder.Open(s, 0);
    // Index 0 holds the one-thread run and index 1 the two-thread run.
    std::map<std::string, Bytes> filesOf[2];
    std::vector<BatchProgress> reportsOf[2];
    BatchExportResult results[2];
    for (int run = 0; run < 2; ++run) {
        TempDir out;
        std::mutex m;
        bool overlapped = false, inside = false;
        BatchControl control = Threads(run == 0 ? 1 : 2);
        // The inside flag is set and cleared under the mutex, with the push between them. If a
        // second report arrived while one was still running, it would find inside true and set
        // overlapped.
        control.progress = [&](const BatchProgress& p) {
            // Never two reports at once.
            {
                std::lock_guard<std::mutex> hold(m);
                overlapped = overlapped || inside;
                inside = true;
            }
            reportsOf[run].push_back(p);
            std::lock_guard<std::mutex> hold(m);
            inside = false;
        };
        // Exports every entry, 1 through openEntryCount, into a fresh folder per run.
        ASSERT_TRUE(BatchExport(s, {1, s.openEntryCount(), out.path()}, control, results[run]));
        EXPECT_FALSE(overlapped);
        filesOf[run] = FolderFiles(out.path());
    }
    EXPECT_EQ(filesOf[0], filesOf[1]);
    // 60 extra entries with 3 pictures each give at least 180 files. Other entries can add more.
    EXPECT_GE(filesOf[0].size(), options.extraEntries * options.extraPictures);
    ASSERT_EQ(reportsOf[0].size(), reportsOf[1].size());
    // Reports must match field by field at each position, so their order has to be the same too.
    for (std::size_t i = 0; i < reportsOf[0].size(); ++i) {
        const BatchProgress& a = reportsOf[0][i];
        const BatchProgress& b = reportsOf[1][i];
        ASSERT_TRUE(a.entryNumber == b.entryNumber && a.picturesDone == b.picturesDone &&
                    a.picturesTotal == b.picturesTotal && a.entriesDone == b.entriesDone &&
                    a.entriesTotal == b.entriesTotal)
            << "report " << i;
    }
    EXPECT_EQ(results[0].picturesWritten, results[1].picturesWritten);
    // Only the one-thread result is checked against the entry count; the two-thread count is
    // compared only through picturesWritten.
    EXPECT_EQ(results[0].entriesWalked, s.openEntryCount());
}

}  // namespace
}  // namespace vantrel::test
