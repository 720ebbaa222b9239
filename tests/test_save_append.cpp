// Append-mode saves: stored bytes, records, zero fill, containers, combined
// replacements, what stays staged, and the busy refusal.
#include "package/picture_apply.hpp"
#include "codecs/texture_pack.hpp"
#include "base/bytes.hpp"
#include "codecs/container.hpp"
#include "base/messages.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

using sample::SampleOptions;
namespace e0 = sample::entry0;

// Applies staged pictures to bytes the way the save must.
Bytes WithPictures(const PackageSession& s, Bytes content, const std::vector<StagedPictureSlot>& slots) {
    const auto offsets = ReadPictureTable(content.data(), content.size()).offsets;
    const auto encoder = ChooseEncoder(s.settings.encoder);
    for (const auto& slot : slots) EXPECT_TRUE(ApplyStagedPicture(*encoder, content, content.size(), offsets, slot).ok);
    return content;
}

StagedPictureSlot PictureSlot(std::uint32_t e, std::uint32_t p, PictureRaster raster) {
    StagedPictureSlot slot;
    slot.entryNumber = e;
    slot.subItemNumber = p;
    slot.picture = std::make_shared<const PictureRaster>(std::move(raster));
    return slot;
}

TEST(SaveAppend, EntryGoesBehindTheEndWithZeroFill) {
    // Stored lengths 5000 (1144 zero bytes follow), 4096 (none) and 4097 (2047).
    struct Case {
        std::uint32_t entry;
        std::size_t length;
        std::uint64_t fill;
    };
    for (const Case c : {Case{e0::kUnknownType, 5000, 1144}, Case{e0::kMotion, 4096, 0}, Case{e0::kMotion, 4097, 2047}}) {
        SCOPED_TRACE(c.length);
        SampleFolder folder;
        PackageSession s;
        folder.Open(s, 0);
        const std::uint64_t oldLength = *FileSize(folder.Package(0));
        const Bytes block = Noise(c.length, c.length);
        ASSERT_TRUE(StageWholeEntry(s, c.entry, block).ok);
        s.currentEntryNumber = e0::kPackRaw;
        s.currentSubItemNumber = 2;
        ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Append)).ok);

        const Bytes package = ReadAll(folder.Package(0));
        ASSERT_EQ(package.size(), oldLength + c.length + c.fill);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), package.begin() + static_cast<std::ptrdiff_t>(oldLength)));
        EXPECT_TRUE(std::all_of(package.end() - static_cast<std::ptrdiff_t>(c.fill), package.end(),
                                [](std::uint8_t b) { return b == 0; }));
        const IndexRecord& r = *RecordForEntry(s, c.entry);
        EXPECT_EQ(r.offset, oldLength);
        EXPECT_EQ(r.storedSize, c.length);
        EXPECT_EQ(r.size, c.length);  // the record follows a block of another length
        // The index on disk says the same, and the slot is gone.
        EXPECT_EQ(ReadAll(s.package->indexPath), SerializeIndex(s));
        EXPECT_FALSE(AnythingStaged(s));
        EXPECT_FALSE(s.flags.saveEnabled);
        EXPECT_FALSE(s.flags.undoEnabled);
        EXPECT_FALSE(s.busy);
        // The selection is loaded again.
        EXPECT_EQ(s.currentEntryNumber, e0::kPackRaw);
        EXPECT_EQ(s.currentSubItemNumber, 2u);
        EXPECT_EQ(s.current.kind, ContentKind::TexturePack);
        EXPECT_EQ(AllContents(folder, 0)[c.entry - 1], block);
        EXPECT_TRUE(SaveLeftovers(folder.game).empty());
    }
}

TEST(SaveAppend, CompressedEntryKeepsChunkSizeAndPacksFromSizeRoundedToFour) {
    // Entry 8: a little-endian container with chunks of 2048; entry 7: a
    // big-endian one with chunks of 1024, whose chunk word must not be read
    // byte-swapped. Noise does not compress: 20000 bytes in chunks of 1024
    // need more room than L + (L / C) * 128 + 2048.
    struct Case {
        std::uint32_t entry;
        std::uint32_t chunkSize;
        std::size_t length;
    };
    for (const Case c : {Case{e0::kOddSize, 2048, 1001}, Case{e0::kOddSize, 2048, 9000}, Case{e0::kBigEndian, 1024, 1001},
                         Case{e0::kBigEndian, 1024, 20000}}) {
        SCOPED_TRACE(testing::Message() << c.entry << "/" << c.length);
        SampleFolder folder;
        PackageSession s;
        folder.Open(s, 0);
        const Bytes block = Noise(c.length, 3);
        ASSERT_TRUE(StageWholeEntry(s, c.entry, block).ok);
        ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Append)).ok);
        const IndexRecord& r = *RecordForEntry(s, c.entry);
        EXPECT_EQ(r.size, c.length);
        EXPECT_EQ(r.compressed, 1u);
        EXPECT_EQ(r.storedSize % 2048, 0u);
        Bytes stored(r.storedSize);
        ASSERT_TRUE(ReadFileRange(folder.Package(0), r.offset, stored.size(), stored.data()));
        EXPECT_EQ(LoadLE32(stored.data()), c.chunkSize);
        EXPECT_EQ(LoadLE32(stored.data() + 8), RoundUp(static_cast<std::uint32_t>(c.length), 4));  // 1001 -> 1004
        EXPECT_EQ(AllContents(folder, 0)[c.entry - 1], block);
    }
}

TEST(SaveAppend, ReplacementsOfOneEntryGoOnTopOfEachOtherInOneCopy) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    const std::uint64_t oldLength = *FileSize(folder.Package(0));
    const auto original = AllContents(folder, 0);

    // Two pictures of the compressed pack.
    const StagedPictureSlot dxt1 = PictureSlot(e0::kPackCompressed, 1, Raster(64, 64, 5));
    const StagedPictureSlot dxt5 = PictureSlot(e0::kPackCompressed, 2, Raster(32, 32, 6));
    ASSERT_TRUE(StagePicture(s, e0::kPackCompressed, 1, dxt1.raster()).ok);
    ASSERT_TRUE(StagePicture(s, e0::kPackCompressed, 2, dxt5.raster()).ok);
    // A whole-entry replacement of the raw pack (a changed copy of it) and a
    // picture on top.
    Bytes changed = original[e0::kPackRaw - 1];
    changed[10] ^= 0x5A;
    const StagedPictureSlot raw = PictureSlot(e0::kPackRaw, 1, Raster(8, 8, 7));
    ASSERT_TRUE(StagePicture(s, e0::kPackRaw, 1, raw.raster()).ok);
    ASSERT_TRUE(StageWholeEntry(s, e0::kPackRaw, changed).ok);
    ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Append)).ok);

    const auto saved = AllContents(folder, 0);
    EXPECT_EQ(saved[e0::kPackCompressed - 1], WithPictures(s, original[e0::kPackCompressed - 1], {dxt1, dxt5}));
    EXPECT_NE(saved[e0::kPackCompressed - 1], original[e0::kPackCompressed - 1]);
    EXPECT_EQ(saved[e0::kPackRaw - 1], WithPictures(s, changed, {raw}));
    // One appended copy per entry.
    const IndexRecord& a = *RecordForEntry(s, e0::kPackRaw);
    const IndexRecord& b = *RecordForEntry(s, e0::kPackCompressed);
    EXPECT_EQ(a.offset, oldLength);
    EXPECT_EQ(b.offset, oldLength + RoundUp64(a.storedSize, 2048));
    EXPECT_EQ(*FileSize(folder.Package(0)), b.offset + RoundUp64(b.storedSize, 2048));
    EXPECT_FALSE(AnythingStaged(s));
}

TEST(SaveAppend, UnsavableReplacementStaysStagedAndTheRestIsSaved) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    // A picture slot for an entry that is no texture pack cannot be applied;
    // an empty block for a compressed entry cannot be packed.
    ASSERT_TRUE(StagePicture(s, e0::kUnknownType, 1, Raster(8, 8, 1)).ok);
    ASSERT_TRUE(StageWholeEntry(s, e0::kOddSize, Bytes{}).ok);
    // A container whose chunk size is below 128: the writer refuses it.
    const IndexRecord& model = *RecordForEntry(s, e0::kModelCompressed);
    Bytes package = ReadAll(folder.Package(0));
    StoreLE32(package.data() + model.offset, 64);
    WriteAll(folder.Package(0), package);
    ASSERT_TRUE(StageWholeEntry(s, e0::kModelCompressed, Noise(1000, 9)).ok);
    const Bytes block = Noise(777, 2);
    ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, block).ok);
    const Outcome o = SaveChanges(s, Mode(SaveMode::Append));
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code(), Msg::SaveEntriesKept) << MessageText(o.message);
    EXPECT_NE(MessageText(o.message).find("00009"), std::string::npos) << MessageText(o.message);
    EXPECT_NE(MessageText(o.message).find("00008"), std::string::npos) << MessageText(o.message);
    EXPECT_NE(MessageText(o.message).find("00014：" + MessageText(Msg::SaveContainerFailed)), std::string::npos) << MessageText(o.message);
    EXPECT_NE(FindStagedEntry(s, e0::kModelCompressed), nullptr);
    PackageSession fresh;
    folder.Open(fresh, 0);
    EXPECT_EQ(EntryContent(fresh, e0::kMotion), block);
    EXPECT_NE(FindStagedPicture(s, e0::kUnknownType, 1), nullptr);
    EXPECT_NE(FindStagedEntry(s, e0::kOddSize), nullptr);
    EXPECT_EQ(FindStagedEntry(s, e0::kMotion), nullptr);
    EXPECT_TRUE(s.flags.saveEnabled);  // what is still staged can be saved again
    EXPECT_FALSE(s.busy);
}

TEST(SaveAppend, SecondSaveWhileOneRunsIsRefused) {
    SampleFolder folder;
    PackageSession s, other;
    folder.Open(s, 0);
    folder.Open(other, 1);
    ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, Noise(100, 1)).ok);
    ASSERT_TRUE(StageWholeEntry(other, 1, Noise(100, 2)).ok);
    SaveJob job;
    ASSERT_TRUE(BeginSave(s, Mode(SaveMode::Full), job).ok);
    EXPECT_EQ(SaveChanges(s).code(), Msg::Busy);
    // Another package of the same folder shares the index: refused as well.
    EXPECT_EQ(SaveChanges(other).code(), Msg::Busy);
    EXPECT_FALSE(other.busy);
    // An import while the save runs is kept for the next save; a new version
    // of a replacement the save took stays staged too.
    const Bytes later = Noise(300, 3), newer = Noise(200, 4);
    ASSERT_TRUE(StageWholeEntry(s, e0::kUnknownType, later).ok);
    const Outcome ran = RunSave(job);
    ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, newer).ok);
    ASSERT_TRUE(FinishSave(s, job, ran).ok);
    EXPECT_TRUE(s.flags.saveEnabled);
    EXPECT_EQ(AllContents(folder, 0)[e0::kMotion - 1], Noise(100, 1));
    ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Append)).ok);
    const auto saved = AllContents(folder, 0);
    EXPECT_EQ(saved[e0::kMotion - 1], newer);
    EXPECT_EQ(saved[e0::kUnknownType - 1], later);
    // `other` still holds the index as it was before these saves.
    EXPECT_EQ(SaveChanges(other).code(), Msg::SaveIndexChanged);
}

TEST(SaveAppend, IndexChangedBehindTheEditorIsNotOverwritten) {
    SampleFolder folder;
    PackageSession s, other;
    folder.Open(s, 0);
    folder.Open(other, 1);
    ASSERT_TRUE(StageWholeEntry(other, 1, Noise(100, 2)).ok);
    ASSERT_TRUE(SaveChanges(other, Mode(SaveMode::Append)).ok);
    ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, Noise(100, 1)).ok);
    const Bytes index = ReadAll(folder.game / "LINKDATA.IDX");
    EXPECT_EQ(SaveChanges(s, Mode(SaveMode::Append)).code(), Msg::SaveIndexChanged);
    EXPECT_EQ(ReadAll(folder.game / "LINKDATA.IDX"), index);
    EXPECT_NE(FindStagedEntry(s, e0::kMotion), nullptr);
}

}  // namespace
}  // namespace vantrel::test
