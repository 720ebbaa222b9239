// Raw data blocks: export of the loaded entry, import of a file of any length.
#include "session/data_block.hpp"
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

using sample::Bytes;

// Takes only the first current.size bytes of the loaded buffer, the part that counts as the
// entry's content.
Bytes Content(const PackageSession& s) { return Bytes(s.current.bytes.begin(), s.current.bytes.begin() + s.current.size); }

// For a compressed pack, an odd-sized entry and an empty entry, export gives the sample's bytes.
// Importing that file stages the same bytes and turns on save and undo.
TEST(DataBlock, ExportThenImportStagesTheEntryAsItWas) {
    SampleFolder folder;
    const fs::path block = folder.dir.path() / "b.data";
    for (const std::uint32_t e : {sample::entry0::kPackCompressed, sample::entry0::kOddSize, sample::entry0::kEmpty}) {
        SCOPED_TRACE(e);
        PackageSession s;
        folder.Load(s, 0, e);
        ASSERT_TRUE(ExportDataBlock(s, block).ok);
        const Bytes exported = ReadAll(block);
        // Entries count from 1, so entry e is index e - 1 of the sample package.
        EXPECT_EQ(exported, folder.sample.packages[0][e - 1].content);
        ASSERT_TRUE(ImportDataBlock(s, e, block).ok);
        ASSERT_NE(FindStagedEntry(s, e), nullptr);
        EXPECT_EQ(FindStagedEntry(s, e)->bytes(), exported);
        EXPECT_TRUE(s.flags.saveEnabled);
        EXPECT_TRUE(s.flags.undoEnabled);
    }
}

TEST(DataBlock, ImportTakesAnyLengthAndReplacesTheLoadedBytes) {
    SampleFolder folder;
    const fs::path dir = folder.dir.path();
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kPackRaw, 2);  // with a picture selected: the whole entry
    const ContentKind kind = s.current.kind;
    const Bytes longer = sample::MakeStream(5000, 3);
    WriteAll(dir / "long.data", longer);
    WriteAll(dir / "empty.data", {});

    // 5000 bytes replace a raw texture pack of a different length, so the imported length is not
    // checked against the entry.
    ASSERT_TRUE(ImportDataBlock(s, sample::entry0::kPackRaw, dir / "long.data").ok);
    EXPECT_EQ(Content(s), longer);
    EXPECT_EQ(s.current.kind, kind);  // the view keeps what it derived until the entry is loaded again
    // Exporting right after the import writes the imported bytes.
    ASSERT_TRUE(ExportDataBlock(s, dir / "again.data").ok);
    EXPECT_EQ(ReadAll(dir / "again.data"), longer);

    // A second import into the same entry takes the same slot.
    ASSERT_TRUE(ImportDataBlock(s, sample::entry0::kPackRaw, dir / "empty.data").ok);
    // Importing an empty file is allowed and leaves the loaded content at size 0.
    EXPECT_EQ(s.current.size, 0u);
    int slots = 0;
    // A slot whose entryNumber is 0 counts as free, so this counts the slots in use.
    for (const auto& slot : s.staging.entries) slots += slot.entryNumber != 0;
    EXPECT_EQ(slots, 1);
    EXPECT_TRUE(FindStagedEntry(s, sample::entry0::kPackRaw)->bytes().empty());

    // Into another entry: it is loaded, then replaced; the music link takes blocks too.
    ASSERT_TRUE(ImportDataBlock(s, sample::entry0::kMotion, dir / "long.data").ok);
    // Importing into an entry other than the loaded one loads that entry with no sub-item
    // selected, then replaces its bytes.
    EXPECT_EQ(s.currentEntryNumber, sample::entry0::kMotion);
    EXPECT_EQ(s.currentSubItemNumber, 0u);
    EXPECT_EQ(Content(s), longer);
    PackageSession music;
    // Package index 5 is the music link; entry 2, sub-item 1 is loaded before the import.
    folder.Load(music, 5, 2, 1);
    ASSERT_TRUE(ImportDataBlock(music, 2, dir / "long.data").ok);
    EXPECT_EQ(FindStagedEntry(music, 2)->bytes(), longer);
}

// Each refused import must leave the selection, the loaded bytes, the picture flag and the staging
// area as they were.
TEST(DataBlock, RefusalsChangeNothing) {
    SampleFolder folder;
    const fs::path dir = folder.dir.path();
    WriteAll(dir / "b.data", Bytes(10, 7));
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kPackRaw, 1);
    const Bytes before = s.current.bytes;
    const struct {
        const char* what;
        std::uint32_t entry;
        fs::path file;
        Msg message;
    } cases[] = {
        {"file missing", sample::entry0::kPackRaw, dir / "none.data", Msg::FileReadFailed},
        {"file missing, other entry", sample::entry0::kMotion, dir / "none.data", Msg::FileReadFailed},
        {"entry out of range", 9999, dir / "b.data", Msg::EntryOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = ImportDataBlock(s, c.entry, c.file);
        EXPECT_EQ(o.code(), c.message);
        EXPECT_EQ(s.currentEntryNumber, sample::entry0::kPackRaw);
        EXPECT_EQ(s.currentSubItemNumber, 1u);
        EXPECT_EQ(s.current.bytes, before);
        EXPECT_TRUE(s.flags.pictureEnabled);
        EXPECT_FALSE(AnythingStaged(s));
    }
    // Fills every staging slot with a different entry number from 100 up. Then no slot is free and
    // none holds kPackRaw, so the import cannot reuse one.
    for (std::uint32_t i = 0; i < kStagingSlots; ++i) ASSERT_TRUE(StageWholeEntry(s, 100 + i, Bytes{1}).ok);
    EXPECT_EQ(ImportDataBlock(s, sample::entry0::kPackRaw, dir / "b.data").code(), Msg::StagingFull);
    EXPECT_EQ(s.current.bytes, before);

    // Nothing loaded: the export has nothing to write.
    PackageSession none;
    // With no package loaded there are no loaded bytes: export fails with ExportFailed and import
    // with NoPackageOpen.
    EXPECT_EQ(ExportDataBlock(none, dir / "x.data").code(), Msg::ExportFailed);
    EXPECT_EQ(ImportDataBlock(none, 1, dir / "b.data").code(), Msg::NoPackageOpen);
}

TEST(DataBlock, DefaultExtension) {
    // The extension is added only when the name lacks it, compared without regard to case. Any
    // other extension stays, with the default appended after it, as "block.bin" becomes
    // "block.bin.data".
    EXPECT_EQ(WithDefaultExtension("block", "data"), fs::path("block.data"));
    EXPECT_EQ(WithDefaultExtension("block.DATA", "data"), fs::path("block.DATA"));
    EXPECT_EQ(WithDefaultExtension("block.Data", "data"), fs::path("block.Data"));
    EXPECT_EQ(WithDefaultExtension("block.bin", "data"), fs::path("block.bin.data"));
    EXPECT_EQ(WithDefaultExtension("model.txt", "obj"), fs::path("model.txt.obj"));
    EXPECT_EQ(WithDefaultExtension("music.KVS", "kvs"), fs::path("music.KVS"));
}

}  // namespace
}  // namespace vantrel::test
