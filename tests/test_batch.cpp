// Batch export and import of pictures: names, the dialogs' checks, the files
// written, the pictures replaced, refusals, and the undo log of in-place
// writes under failures.
#include "package/in_place.hpp"
#include "package/picture_apply.hpp"
#include "session/catalog.hpp"
#include "session/picture_import.hpp"
#include "tests/test_batch_support.hpp"
#include "tests/test_pictures_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

TEST(BatchNames, ExportAndRuleNames) {
    // Entry and picture numbers are zero-padded to five digits. A six-digit entry such as 123456
    // is written whole.
    EXPECT_EQ(BatchExportFileName(12, 3), "00012_00003.bmp");
    EXPECT_EQ(BatchExportFileName(123456, 1), "123456_00001.bmp");
    BatchImportRequest r;
    r.prefix = "qwe";
    r.width = 3;
    // The number is padded to at least the request's width, then the suffix and .bmp follow: 7 at
    // width 3 gives qwe007, and 1234 stays four digits.
    EXPECT_EQ(BatchImportFileName(r, 7), "qwe007.bmp");
    EXPECT_EQ(BatchImportFileName(r, 1234), "qwe1234.bmp");
    r.suffix = "_a";
    r.width = 1;
    // At width 1 there is no padding, so 18 with suffix _a gives qwe18_a.bmp.
    EXPECT_EQ(BatchImportFileName(r, 18), "qwe18_a.bmp");
}

TEST(BatchDialogs, ChecksInTheirOrder) {
    TempDir dir;
    const std::string folder = dir.path().string();
    struct Case {
        BatchExportTexts texts;
        Msg refused;  // None: accepted
    };
    // The order is folder, then empty number, then invalid number, then reversed range. For
    // example, {"", "", ""} is refused for the folder, and 99999999999 is invalid because it
    // exceeds 4294967295.
    const std::vector<Case> exportCases = {
        {{"1", "1", ""}, Msg::BatchBadFolder},
        {{"", "", ""}, Msg::BatchBadFolder},  // the folder is checked first
        {{"1", "1", folder + "/missing"}, Msg::BatchBadFolder},
        {{"", "3", folder}, Msg::BatchNumberEmpty},
        {{"2", "", folder + "/"}, Msg::BatchNumberEmpty},
        {{"1x", "3", folder}, Msg::BatchNumberInvalid},
        {{"1", "99999999999", folder}, Msg::BatchNumberInvalid},
        {{"5", "4", folder}, Msg::BatchRangeReversed},
        {{"4", "5", folder}, Msg::None},
        {{"4", "5", folder + "/"}, Msg::None},
    };
    for (const Case& c : exportCases) {
        // Each failure is labelled with the range and folder of its case.
        SCOPED_TRACE(c.texts.firstEntry + ".." + c.texts.lastEntry + " in " + c.texts.folder);
        BatchExportRequest r;
        const Outcome o = ParseBatchExportTexts(c.texts, r);
        EXPECT_EQ(o.ok, c.refused == Msg::None);
        if (!o.ok) {
            EXPECT_EQ(o.code(), c.refused);
        }
        if (o.ok) {
            // Every accepted case reads 4 to 5, so the parsed values can be checked against fixed
            // numbers.
            EXPECT_EQ(r.firstEntry, 4u);
            EXPECT_EQ(r.lastEntry, 5u);
            // A trailing separator on the folder is dropped, so both spellings compare equal to
            // the temporary folder.
            EXPECT_EQ(r.folder, dir.path());  // with or without the trailing separator
        }
    }
    // Message box text is the message followed by a newline and a space.
    EXPECT_EQ(MessageBoxText(Message(Msg::BatchBadFolder)), "非法路径！\n ");
    EXPECT_EQ(MessageBoxText(Message(Msg::BatchNumberEmpty)), "序号不能为空！\n ");

    // With the flag false, the numbering-rule texts and the folder are checked. With it true, the
    // first five texts may be empty and only the folder and the last two texts count.
    struct ImportCase {
        BatchImportTexts texts;
        Msg refused;
    };
    // A prefix holding "../" is refused as a bad folder, and an empty prefix is accepted. A first
    // file number of 020 above 018 is reversed.
    const std::vector<ImportCase> importCases = {
        {{"1", "qwe", "001", "", "018", "", false, "", ""}, Msg::BatchBadFolder},
        {{"1", "qwe", "001", "", "", folder, false, "", ""}, Msg::BatchNumberEmpty},
        {{"", "qwe", "001", "", "018", folder, false, "", ""}, Msg::BatchNumberEmpty},
        {{"1", "qwe", "020", "", "018", folder, false, "", ""}, Msg::BatchFileNumbersReversed},
        {{"1", "../qwe", "001", "", "018", folder, false, "", ""}, Msg::BatchBadFolder},
        {{"1", "", "001", "", "018", folder, false, "", ""}, Msg::None},
        {{"", "", "", "", "", folder, true, "3", ""}, Msg::BatchNumberEmpty},
        {{"", "", "", "", "", folder, true, "3", "2"}, Msg::BatchRangeReversed},
        {{"", "", "", "", "", folder, true, "2", "3"}, Msg::None},
    };
    for (const ImportCase& c : importCases) {
        BatchImportRequest r;
        const Outcome o = ParseBatchImportTexts(c.texts, r);
        EXPECT_EQ(o.ok, c.refused == Msg::None) << c.texts.prefix << c.texts.firstNumber;
        if (!o.ok) {
            EXPECT_EQ(o.code(), c.refused);
        }
    }
    BatchImportRequest r;
    ASSERT_TRUE(ParseBatchImportTexts({"1", "qwe", "001", "", "018", folder, false, "", ""}, r));
    // The width comes from the length of the first number's text: "001" gives width 3, and the
    // numbers parse to 1 and 18.
    EXPECT_EQ(r.width, 3u);
    EXPECT_EQ(r.firstNumber, 1u);
    EXPECT_EQ(r.lastNumber, 18u);
}

TEST(BatchExport, WritesTheSinglePictureExportsBytes) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    TempDir out;
    std::vector<BatchProgress> reports;
    BatchControl control = Threads(1);
    // Every progress report is kept, so the order and counts can be checked below.
    control.progress = [&](const BatchProgress& p) { reports.push_back(p); };
    BatchExportResult result;
    // Entries 1 to 3 are walked with a single thread, and files are written into the temporary
    // folder.
    ASSERT_TRUE(BatchExport(s, {e0::kPackRaw, e0::kModel, out.path()}, control, result));
    const auto files = FolderFiles(out.path());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    // Entry 1 holds three pictures, entry 2 (compressed) one; entry 3 is a model.
    const auto raw = DecodedPictures(folder, 0, e0::kPackRaw);
    const auto packed = DecodedPictures(folder, 0, e0::kPackCompressed);
    ASSERT_EQ(raw.size(), 3u);
    std::vector<std::string> expected;
    for (std::uint32_t p = 1; p <= raw.size(); ++p) expected.push_back(BatchExportFileName(e0::kPackRaw, p));
    for (std::uint32_t p = 1; p <= packed.size(); ++p) expected.push_back(BatchExportFileName(e0::kPackCompressed, p));
    EXPECT_EQ(names, expected);
    // A batch file holds the same bytes as a single export of that decoded picture.
    EXPECT_EQ(files.at("00001_00002.bmp"), *RasterBmpBytes(raw[1]));
    EXPECT_EQ(files.at("00002_00001.bmp"), *RasterBmpBytes(packed[0]));
    EXPECT_EQ(result.picturesWritten, raw.size() + packed.size());
    // Only the two packs produce pictures, but the model entry is still counted among the entries
    // walked.
    EXPECT_EQ(result.texturePacks, 2u);
    EXPECT_EQ(result.entriesWalked, 3u);
    EXPECT_EQ(MessageText(BatchExportSummary(result)),
              "已导出 " + std::to_string(raw.size() + packed.size()) + " 张图片（2 个图包）");

    // Per picture, then the entry; the model closes with no pictures.
    ASSERT_EQ(reports.size(), raw.size() + 1 + packed.size() + 1 + 1);
    // The first report follows entry 1's first picture: 1 of 3 pictures done and no entry
    // finished. reports[3] closes entry 1 with 3 done and 1 entry finished.
    EXPECT_EQ(reports[0].entryNumber, 1u);
    EXPECT_EQ(reports[0].picturesDone, 1u);
    EXPECT_EQ(reports[0].picturesTotal, 3u);
    EXPECT_EQ(reports[0].entriesDone, 0u);
    EXPECT_EQ(reports[3].picturesDone, 3u);
    EXPECT_EQ(reports[3].entriesDone, 1u);
    // The final report closes the model entry, with 0 pictures in total and 3 of 3 entries done.
    EXPECT_EQ(reports.back().entryNumber, 3u);
    EXPECT_EQ(reports.back().picturesTotal, 0u);
    EXPECT_EQ(reports.back().entriesDone, 3u);
    EXPECT_EQ(reports.back().entriesTotal, 3u);
}

TEST(BatchExport, OneEntryThatIsNoPackWritesNothing) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    TempDir out;
    // A model, an empty entry and a sound bank are each walked once and write nothing.
    for (std::uint32_t e : {e0::kModel, e0::kEmpty, e0::kSoundBank}) {
        BatchExportResult result;
        ASSERT_TRUE(BatchExport(s, {e, e, out.path()}, Threads(0), result));
        EXPECT_EQ(result.entriesWalked, 1u);
        EXPECT_EQ(result.picturesWritten, 0u);
    }
    EXPECT_TRUE(FolderFiles(out.path()).empty());
    // A range past the package's end stops at its last entry; one outside it is refused.
    BatchExportResult result;
    // The last entry to 0xFFFFFFFF is clamped to the package's end, so exactly one entry is
    // walked.
    EXPECT_TRUE(BatchExport(s, {s.openEntryCount(), 0xFFFFFFFFu, out.path()}, Threads(0), result));
    EXPECT_EQ(result.entriesWalked, 1u);
    // A start one past the end is refused as out of range.
    EXPECT_EQ(BatchExport(s, {s.openEntryCount() + 1, s.openEntryCount() + 1, out.path()}, Threads(0), result).code(),
              Msg::EntryOutOfRange);
    // A missing folder is refused, and a music link (opened as package 5) cannot be batch
    // exported.
    EXPECT_EQ(BatchExport(s, {1, 1, out.path() / "gone"}, Threads(0), result).code(), Msg::BatchBadFolder);
    PackageSession music;
    folder.Open(music, 5);
    EXPECT_EQ(BatchExport(music, {1, 1, out.path()}, Threads(0), result).code(), Msg::BatchNotForMusicLink);
}

TEST(BatchExport, AbortStopsWriting) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    for (unsigned threads : {1u, 2u}) {
        TempDir out;
        std::atomic<bool> abort{false};
        BatchControl control = Threads(threads);
        // The abort flag is shared with the export. The first report records how many files exist
        // and then raises the flag.
        control.abort = &abort;
        std::size_t atAbort = 0;
        control.progress = [&](const BatchProgress&) {
            // Later reports return at once, so the count from the first report is kept.
            if (abort) return;
            atAbort = FolderFiles(out.path()).size();
            abort = true;
        };
        BatchExportResult result;
        ASSERT_TRUE(BatchExport(s, {1, s.openEntryCount(), out.path()}, control, result));
        EXPECT_TRUE(result.aborted);
        // The thread that reports writes nothing meanwhile; each other thread
        // may finish the one file it has begun.
        EXPECT_GE(atAbort, 1u);
        EXPECT_LE(FolderFiles(out.path()).size(), atAbort + threads - 1);
        // The count of pictures written matches the files on disk, so nothing is counted that was
        // not kept.
        EXPECT_EQ(result.picturesWritten, FolderFiles(out.path()).size());
    }
}

// Fails every rename: no file may be left behind, complete or not.
class NoRenames : public FileSystem {
protected:
    // Only the operation named "rename" fails; every other file operation goes ahead.
    bool ShouldFail(const char* operation) override { return std::string(operation) == "rename"; }
};

TEST(BatchExport, FailedFilesGiveOneSummaryAndLeaveNothingHalfWritten) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    TempDir out;
    NoRenames files;
    BatchControl control = Threads(2);
    control.files = &files;
    BatchExportResult result;
    // Entries 1 and 2 are exported on two threads, so the failures come from both threads.
    const Outcome o = BatchExport(s, {1, 2, out.path()}, control, result);
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.code(), Msg::BatchExportFailures);
    const std::size_t pictures = DecodedPictures(folder, 0, 1).size() + DecodedPictures(folder, 0, 2).size();
    // Every picture fails. The first failure is reported in entry order, whatever order the
    // threads finished in.
    EXPECT_EQ(result.picturesFailed, pictures);
    EXPECT_EQ(result.firstFailure, out.path() / "00001_00001.bmp");  // the first in entry order
    EXPECT_EQ(MessageBoxText(o.message), "导出失败！\n共 " + std::to_string(pictures) + " 张图片未能写入，第一张：" +
                                             (out.path() / "00001_00001.bmp").string() + "\n ");
    // No file of any kind is left in the folder, whole or partial.
    EXPECT_TRUE(FolderFiles(out.path()).empty());
}

// The package files of a folder, whole.
std::map<std::string, Bytes> GameBytes(const SampleFolder& folder) {
    std::map<std::string, Bytes> all;
    // Maps each file name in the game folder to its bytes, so a whole folder can be compared
    // before and after.
    for (const auto& f : fs::directory_iterator(folder.game)) all[f.path().filename().string()] = ReadAll(f.path());
    return all;
}

BatchImportRequest ExportNames(std::uint32_t from, std::uint32_t to, const fs::path& folder) {
    // Builds an import request that finds pictures by their batch export names over the given
    // entry range.
    BatchImportRequest r;
    r.naming = BatchImportNaming::ExportNames;
    r.fromEntry = from;
    r.toEntry = to;
    r.folder = folder;
    return r;
}

TEST(BatchImport, ExportThenImportChangesNothing) {
    SampleFolder folder;
    const auto before = GameBytes(folder);
    PackageSession s;
    folder.Open(s, 0);
    TempDir out;
    BatchExportResult exported;
    ASSERT_TRUE(BatchExport(s, {1, s.openEntryCount(), out.path()}, Threads(0), exported));
    BatchImportResult imported;
    // The default control is used: no progress, no abort and no replaced file operations.
    const Outcome o = BatchImport(s, ExportNames(1, s.openEntryCount(), out.path()), {}, imported);
    ASSERT_TRUE(o.ok) << MessageText(o.message);
    // Every re-imported picture matches what is already stored, so nothing is replaced and every
    // game file keeps its bytes.
    EXPECT_EQ(imported.unchanged, exported.picturesWritten);
    EXPECT_EQ(imported.replaced, 0u);
    EXPECT_EQ(GameBytes(folder), before);
    // The session is no longer busy once the batch returns.
    EXPECT_FALSE(s.busy);
}

TEST(BatchImport, EditedPicturesReplacedInRawAndCompressedPacks) {
    // Full mode is packMode 1 and Append is 0; the same edits run under both.
    for (SaveMode mode : {SaveMode::Append, SaveMode::Full}) {
        SCOPED_TRACE(mode == SaveMode::Append ? "append" : "full");
        SampleFolder folder;
        const auto indexBefore = ReadAll(folder.game / "LINKDATA.IDX");
        const auto rawBefore = DecodedPictures(folder, 0, e0::kPackRaw);
        const auto packedBefore = DecodedPictures(folder, 0, e0::kPackCompressed);
        // Every entry's bytes before the import serve as the base for the expected result.
        std::vector<Bytes> contents = AllContents(folder, 0);
        TempDir in;
        // Raw pack: pictures 1 and 3 edited, 2 as it is; compressed pack: picture 1 edited.
        WriteBmp(in.path() / BatchExportFileName(e0::kPackRaw, 1), Edited(rawBefore[0]));
        WriteBmp(in.path() / BatchExportFileName(e0::kPackRaw, 2), rawBefore[1]);
        WriteBmp(in.path() / BatchExportFileName(e0::kPackRaw, 3), Edited(rawBefore[2]));
        WriteBmp(in.path() / BatchExportFileName(e0::kPackCompressed, 1), Edited(packedBefore[0]));

        // What a save of the same pictures staged one by one writes.
        PackageSession expected;
        // The second session stages only the three edited pictures, one by one. Raw picture 2 is
        // left out because its file matches.
        folder.Open(expected, 0);
        expected.settings.packMode = mode == SaveMode::Full ? 1 : 0;
        for (auto [e, p] : {std::pair{e0::kPackRaw, 1u}, {e0::kPackRaw, 3u}, {e0::kPackCompressed, 1u}})
            ASSERT_TRUE(ImportPicture(expected, e, p, in.path() / BatchExportFileName(e, p)));
        std::vector<Bytes> expectedContents;
        {
            // Worked out in memory, the package itself stays as it is.
            const auto encoder = ChooseEncoder(expected.settings.encoder);
            expectedContents = contents;
            // A slot with entry number 0 holds nothing. Entries are numbered from 1, so entry e is
            // at index e - 1.
            for (const auto& slot : expected.staging.pictures) {
                if (slot.entryNumber == 0) continue;
                Bytes& c = expectedContents[slot.entryNumber - 1];
                const PictureTable table = ReadPictureTable(c.data(), c.size());
                ASSERT_TRUE(ApplyStagedPicture(*encoder, c, c.size(), table.offsets, slot));
            }
        }

        PackageSession s;
        folder.Open(s, 0);
        s.settings.packMode = mode == SaveMode::Full ? 1 : 0;
        // The raw pack is loaded first, to check that the batch refreshes the loaded bytes.
        s.currentEntryNumber = e0::kPackRaw;
        ASSERT_TRUE(LoadCurrentEntry(s));
        BatchImportResult result;
        const Outcome o = BatchImport(s, ExportNames(1, s.openEntryCount(), in.path()), {}, result);
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        // Three pictures are replaced and raw picture 2 is unchanged. The raw pack is rewritten in
        // place and the compressed pack is rebuilt.
        EXPECT_EQ(result.replaced, 3u);
        EXPECT_EQ(result.unchanged, 1u);
        EXPECT_EQ(result.packsInPlace, 1u);
        EXPECT_EQ(result.packsRebuilt, 1u);
        EXPECT_GT(result.skipped, 0u);  // the pictures of entry 13 and others have no file
        // The loaded entry shows the new pixels at once.
        EXPECT_EQ(Bytes(s.current.bytes.begin(), s.current.bytes.begin() + s.current.size),
                  expectedContents[e0::kPackRaw - 1]);
        // Picture by picture, through a fresh open.
        const std::vector<Bytes> after = AllContents(folder, 0);
        ASSERT_EQ(after.size(), expectedContents.size());
        for (std::size_t e = 0; e < after.size(); ++e) EXPECT_EQ(after[e], expectedContents[e]) << "entry " << e + 1;
        const auto raw = DecodedPictures(folder, 0, e0::kPackRaw);
        EXPECT_EQ(raw[0].pixels, Edited(rawBefore[0]).pixels);  // 32-bit: exact
        EXPECT_EQ(raw[1].pixels, rawBefore[1].pixels);
        if (mode == SaveMode::Append) {
            EXPECT_NE(ReadAll(folder.game / "LINKDATA.IDX"), indexBefore);  // the compressed pack moved
        }
        // A finished batch leaves no save leftovers and no undo log.
        EXPECT_TRUE(SaveLeftovers(folder.game).empty());
        EXPECT_FALSE(fs::exists(folder.game / kUndoLogName));
    }
}

TEST(BatchImport, DialogRuleNumbersPicturesInTurn) {
    SampleFolder folder;
    const auto raw = DecodedPictures(folder, 0, e0::kPackRaw);
    const auto packed = DecodedPictures(folder, 0, e0::kPackCompressed);
    TempDir in;
    // qwe001..qwe004: pictures 1..3 of entry 1, then picture 1 of entry 2.
    WriteBmp(in.path() / "qwe001.bmp", Edited(raw[0]));
    // qwe002.bmp missing: skipped.
    const Bytes sixteenBit = MakeBmp(static_cast<std::int32_t>(raw[2].width), static_cast<std::int32_t>(raw[2].height),
                                     16, Bytes(static_cast<std::size_t>(raw[2].width) * raw[2].height * 2, 0x55));
    WriteAll(in.path() / "qwe003.bmp", sixteenBit);
    WriteBmp(in.path() / "qwe004.bmp", Edited(packed[0], 0x10));
    // The last number is 004, so qwe005.bmp is never read.
    WriteBmp(in.path() / "qwe005.bmp", Edited(packed[0], 0x20));  // past the last number: not read

    PackageSession s;
    folder.Open(s, 0);
    BatchImportRequest r;
    // The start entry is 1, the prefix qwe, the numbers 001 to 004 (width 3), and the folder has a
    // trailing separator.
    ASSERT_TRUE(ParseBatchImportTexts({"1", "qwe", "001", "", "004", in.path().string() + "/", false, "", ""}, r));
    std::vector<BatchProgress> reports;
    BatchControl control;
    control.progress = [&](const BatchProgress& p) { reports.push_back(p); };
    BatchImportResult result;
    const Outcome o = BatchImport(s, r, control, result);
    ASSERT_TRUE(o.ok) << MessageText(o.message);
    // Files 001 and 004 replace pictures. File 002 is missing and file 003 is 16-bit, which gives
    // the two skipped.
    EXPECT_EQ(result.replaced, 2u);
    EXPECT_EQ(result.skipped, 2u);
    EXPECT_EQ(result.unchanged, 0u);
    EXPECT_EQ(result.entriesWalked, 2u);  // the numbers ran out in entry 2
    EXPECT_EQ(MessageText(BatchImportSummary(result)), "已替换 2 张图片，未改变 0 张，跳过 2 张");
    EXPECT_EQ(DecodedPictures(folder, 0, e0::kPackRaw)[0].pixels, Edited(raw[0]).pixels);
    EXPECT_EQ(DecodedPictures(folder, 0, e0::kPackRaw)[2].pixels, raw[2].pixels);
    // The compressed pack's picture is only checked to differ from before.
    EXPECT_NE(DecodedPictures(folder, 0, e0::kPackCompressed)[0].pixels, packed[0].pixels);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().entryNumber, e0::kPackCompressed);
    EXPECT_EQ(reports.back().entriesDone, 2u);
    // The entry total counts the package's whole entry count, although only two entries were
    // walked.
    EXPECT_EQ(reports.back().entriesTotal, s.openEntryCount());
}

TEST(BatchImport, RefusedWhileStagedAndBusyWhileRunning) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    TempDir in;
    const auto raw = DecodedPictures(folder, 0, e0::kPackRaw);
    WriteBmp(in.path() / BatchExportFileName(e0::kPackRaw, 1), Edited(raw[0]));
    // A single staged picture makes the batch refuse and leaves every game file as it was, until
    // the staging is discarded.
    ASSERT_TRUE(ImportPicture(s, e0::kPackRaw, 1, in.path() / BatchExportFileName(e0::kPackRaw, 1)));
    BatchImportResult result;
    const auto before = GameBytes(folder);
    EXPECT_EQ(BatchImport(s, ExportNames(1, 2, in.path()), {}, result).code(), Msg::BatchStagedPending);
    EXPECT_EQ(GameBytes(folder), before);
    DiscardStaged(s);

    std::vector<Msg> refusals;
    BatchControl control;
    // While the batch runs, the session is busy, and selecting, staging and saving are each
    // refused as busy.
    control.progress = [&](const BatchProgress&) {
        EXPECT_TRUE(s.busy);
        refusals.push_back(SelectItem(s, 3, 0).code());
        refusals.push_back(ImportPicture(s, e0::kPackRaw, 2, in.path() / BatchExportFileName(e0::kPackRaw, 1)).code());
        refusals.push_back(SaveChanges(s).code());
    };
    ASSERT_TRUE(BatchImport(s, ExportNames(1, 1, in.path()), control, result));
    ASSERT_FALSE(refusals.empty());
    for (Msg m : refusals) EXPECT_EQ(m, Msg::Busy);
    // Afterwards nothing stays busy or staged, and selection works again.
    EXPECT_FALSE(s.busy);
    EXPECT_FALSE(s.batchRunning);
    EXPECT_FALSE(AnythingStaged(s));
    EXPECT_TRUE(SelectItem(s, 3, 0));
    // Another batch of the same folder (another process) is refused meanwhile.
    FolderLock other;
    // A second lock on the game folder stands for another process. The batch is refused as busy
    // and does not leave the session busy.
    ASSERT_TRUE(other.TryLock(folder.game));
    EXPECT_EQ(BatchImport(s, ExportNames(1, 1, in.path()), {}, result).code(), Msg::Busy);
    EXPECT_FALSE(s.busy);
}

TEST(BatchUndoLog, InterruptedWritesRollBackAtTheNextOpen) {
    SampleFolder folder;
    const fs::path package = folder.Package(0);
    const Bytes before = ReadAll(package);
    {
        InPlaceWriter writer;
        // Begin prepares an undo log beside the package. Each Apply takes pairs of offset and
        // bytes.
        ASSERT_TRUE(writer.Begin(FileSystem::System(), package));
        ASSERT_TRUE(writer.Apply({{100, Bytes(300, 0xAB)}, {5000, Bytes(10, 0xCD)}}));
        // This patch lies inside the first one, so recovery must restore the first patch's saved
        // bytes and not this one's.
        ASSERT_TRUE(writer.Apply({{150, Bytes(100, 0xEF)}}));  // over an earlier patch
        EXPECT_NE(ReadAll(package), before);
        // Refused: past the end; nothing changes then.
        EXPECT_FALSE(writer.Apply({{before.size() - 2, Bytes(4, 1)}}));
    }  // neither committed nor rolled back: a crash
    ASSERT_TRUE(fs::exists(folder.game / kUndoLogName));
    // A log whose last record was cut short: that overwrite never began.
    fs::resize_file(folder.game / kUndoLogName, fs::file_size(folder.game / kUndoLogName) - 3);
    PackageSession s;
    // Opening the package runs recovery: the size is unchanged, the content is restored and the
    // log is removed.
    folder.Open(s, 0);
    EXPECT_EQ(ReadAll(package).size(), before.size());
    Bytes now = ReadAll(package);
    // The first apply is rolled back; the second was cut from the log, its
    // bytes (all inside the first patch's region) restored with it.
    EXPECT_EQ(now, before);
    EXPECT_FALSE(fs::exists(folder.game / kUndoLogName));

    // Committed writes stay.
    InPlaceWriter writer;
    ASSERT_TRUE(writer.Begin(FileSystem::System(), package));
    ASSERT_TRUE(writer.Apply({{100, Bytes(4, 7)}}));
    // Commit keeps the writes and removes the log; byte 101 falls inside the four bytes written at
    // 100.
    ASSERT_TRUE(writer.Commit());
    EXPECT_FALSE(fs::exists(folder.game / kUndoLogName));
    EXPECT_EQ(ReadAll(package)[101], 7);
}

TEST(BatchUndoLog, ImportFailingAtEveryFileOperation) {
    // Each run fails the Nth file operation and, like a crash, every one after
    // it; after the next open the package is as before the batch or as after it.
    sample::SampleOptions options;
    // Four extra entries with three pictures each, left uncompressed.
    options.extraEntries = 4;
    options.extraPictures = 3;
    options.extraPictureLog2 = 4;
    options.extraCompressed = false;
    SampleFolder folder(options);
    PackageSession probe;
    folder.Open(probe, 0);
    // The extra entries are the package's last ones. Their first number is the count minus 4 plus
    // 1.
    const std::uint32_t firstExtra = probe.openEntryCount() - options.extraEntries + 1;
    TempDir in;
    std::vector<std::vector<PictureRaster>> old, edited;
    for (std::uint32_t e = firstExtra; e <= probe.openEntryCount(); ++e) {
        old.push_back(DecodedPictures(folder, 0, e));
        edited.emplace_back();
        for (std::uint32_t p = 1; p <= old.back().size(); ++p) {
            edited.back().push_back(old.back()[p - 1]);
            // Only pictures that have pixels, other than picture 2, are edited and written. So
            // each extra entry has two files, which matches the replaced count below.
            if (old.back()[p - 1].pixels.size() > 0 && p != 2) {
                edited.back().back() = Edited(old.back()[p - 1]);
                WriteBmp(in.path() / BatchExportFileName(e, p), edited.back().back());
            }
        }
    }
    const Bytes pristine = ReadAll(folder.Package(0));
    // The first run only counts file operations. The loop then fails each one in turn.
    CountingFiles counter;
    {
        PackageSession s;
        folder.Open(s, 0);
        BatchControl control;
        control.files = &counter;
        BatchImportResult result;
        ASSERT_TRUE(BatchImport(s, ExportNames(firstExtra, s.openEntryCount(), in.path()), control, result));
        EXPECT_EQ(result.replaced, 2u * options.extraEntries);
    }
    const Bytes complete = ReadAll(folder.Package(0));
    ASSERT_NE(complete, pristine);
    const int operations = counter.Count();
    // More than four operations are needed, so the loop tests a real sequence of writes.
    ASSERT_GT(operations, 4);
    for (int n = 1; n <= operations; ++n) {
        SCOPED_TRACE("failing operation " + std::to_string(n));
        // Each run starts from the untouched package.
        WriteAll(folder.Package(0), pristine);
        CountingFiles failing(n, true);
        {
            PackageSession s;
            folder.Open(s, 0);
            BatchControl control;
            control.files = &failing;
            BatchImportResult result;
            // The outcome is ignored, because the batch may fail anywhere.
            BatchImport(s, ExportNames(firstExtra, s.openEntryCount(), in.path()), control, result);
        }
        // A failed batch is rolled back whole (at once, or by the next open).
        PackageSession settle;
        // Opening once more lets any pending undo log be applied before the package is read.
        folder.Open(settle, 0);
        const Bytes after = ReadAll(folder.Package(0));
        // The package must be either untouched or fully imported, never a mix.
        EXPECT_TRUE(after == pristine || after == complete);
        EXPECT_FALSE(fs::exists(folder.game / kUndoLogName));
    }
}

TEST(BatchCli, ExportImportBackAndRefusals) {
    SampleFolder folder;
    const auto before = GameBytes(folder);
    TempDir out;
    const std::string package = folder.Package(0).string(), tables = folder.tools.string();
    const auto raw = DecodedPictures(folder, 0, e0::kPackRaw);
    const auto packed = DecodedPictures(folder, 0, e0::kPackCompressed);
    const std::size_t pictures = raw.size() + packed.size();

    // The trailing separator is accepted here as it is in the dialog. The summary goes to standard
    // output followed by a newline.
    CliResult r = RunCli({"batch-export", package, "--tables", tables, "--from", "1", "--to", "3", "-o",
                          out.path().string() + "/"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "已导出 " + std::to_string(pictures) + " 张图片（2 个图包）\n");
    EXPECT_EQ(FolderFiles(out.path()).size(), pictures);
    EXPECT_EQ(FolderFiles(out.path()).at("00001_00003.bmp"), *RasterBmpBytes(raw[2]));

    // Re-importing under export names leaves every picture unchanged and the game files
    // byte-identical.
    r = RunCli({"batch-import", package, "--tables", tables, "--export-names", "--from", "1", "--to", "3",
                out.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "已替换 0 张图片，未改变 " + std::to_string(pictures) + " 张，跳过 0 张\n");
    EXPECT_EQ(GameBytes(folder), before);

    // The dialog's rule: entry 1's first picture from p01.bmp.
    WriteBmp(out.path() / "p01.bmp", Edited(raw[0]));
    // The "01" text gives width 2, so picture 1 of entry 1 comes from p01.bmp.
    r = RunCli({"batch-import", package, "--tables", tables, "--start", "1", "--prefix", "p", "--first", "01", "--last",
                "1", out.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "已替换 1 张图片，未改变 0 张，跳过 0 张\n");
    EXPECT_EQ(DecodedPictures(folder, 0, e0::kPackRaw)[0].pixels, Edited(raw[0]).pixels);

    struct Refusal {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Message refusals exit with status 1 and print the message plus a newline, without the
    // trailing space of MessageBoxText. Bad combinations of options exit with 2: no naming choice,
    // a range without export names, or export names with a prefix.
    const std::vector<Refusal> refusals = {
        {{"batch-export", package, "--tables", tables, "--from", "1", "--to", "3", "-o", (out.path() / "x").string()},
         1, "非法路径！\n"},
        {{"batch-export", package, "--tables", tables, "--from", "", "--to", "3", "-o", out.path().string()},
         1, "序号不能为空！\n"},
        {{"batch-export", package, "--tables", tables, "--from", "4", "--to", "3", "-o", out.path().string()},
         1, "结束序号不能小于起始序号！\n"},
        {{"batch-import", package, "--tables", tables, out.path().string()}, 2, ""},
        {{"batch-import", package, "--tables", tables, "--from", "1", "--to", "2", out.path().string()}, 2, ""},
        {{"batch-import", package, "--tables", tables, "--export-names", "--from", "1", "--to", "2", "--prefix", "a",
          out.path().string()},
         2, ""},
        {{"batch-import", package, "--tables", tables, "--start", "1", "--first", "5", "--last", "",
          out.path().string()},
         1, "序号不能为空！\n"},
    };
    for (const Refusal& c : refusals) {
        r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // An empty expected text leaves standard error unchecked.
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
    }
}

}  // namespace
}  // namespace vantrel::test
