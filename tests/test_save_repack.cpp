// Full-mode saves: the rebuilt layout, progress texts, combined replacements,
// cancelling, and the selection afterwards.
#include "base/bytes.hpp"
#include "base/messages.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

// Entries in order, each on a 2048-byte boundary, no gaps, entry 1 at 0.
void ExpectCompactLayout(PackageSession& s, const fs::path& package) {
    std::uint64_t expected = 0;
    for (std::uint32_t e = 1; e <= s.openEntryCount(); ++e) {
        const IndexRecord& r = *RecordForEntry(s, e);
        EXPECT_EQ(r.offset, expected) << "entry " << e;
        expected += RoundUp64(r.storedSize, 2048);
    }
    EXPECT_EQ(*FileSize(package), expected);
}

TEST(SaveRepack, NothingStagedCompactsAndKeepsEveryContent) {
    SampleFolder folder;
    // A high half in a record of package 0 and one of package 1.
    Bytes index = ReadAll(folder.game / "LINKDATA.IDX");
    StoreLE32(index.data() + 2 * 32 + 12, 0xDEAD);
    const std::size_t package1 = folder.sample.packages[0].size() * 32;
    StoreLE32(index.data() + package1 + 28, 0xBEEF);
    WriteAll(folder.game / "LINKDATA.IDX", index);
    const auto original = AllContents(folder, 0);

    PackageSession s;
    folder.Open(s, 0);
    // An append save first leaves the old copies unreferenced.
    ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, Noise(5000, 1)).ok);
    ASSERT_TRUE(StageWholeEntry(s, e0::kUnknownType, Noise(3000, 2)).ok);
    ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Append)).ok);
    const std::uint64_t grown = *FileSize(folder.Package(0));
    auto expected = original;
    expected[e0::kMotion - 1] = Noise(5000, 1);
    expected[e0::kUnknownType - 1] = Noise(3000, 2);

    ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Full)).ok);
    EXPECT_LT(*FileSize(folder.Package(0)), grown);
    ExpectCompactLayout(s, folder.Package(0));
    EXPECT_EQ(AllContents(folder, 0), expected);
    const Bytes after = ReadAll(folder.game / "LINKDATA.IDX");
    EXPECT_EQ(after, SerializeIndex(s));
    EXPECT_EQ(LoadLE32(after.data() + 2 * 32 + 12), 0xDEADu);
    // The other packages' records are written back unchanged.
    EXPECT_TRUE(std::equal(after.begin() + static_cast<std::ptrdiff_t>(package1), after.end(),
                           index.begin() + static_cast<std::ptrdiff_t>(package1)));
    EXPECT_TRUE(SaveLeftovers(folder.game).empty());
    // A second repack of a compact package changes nothing.
    const Bytes compact = ReadAll(folder.Package(0));
    ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Full)).ok);
    EXPECT_EQ(ReadAll(folder.Package(0)), compact);
}

TEST(SaveRepack, StoredLengthsDecideTheZeroFill) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    // The motion entry is stored as is: 4096 bytes end on a boundary, 4097 do not.
    const IndexRecord& motion = *RecordForEntry(s, e0::kMotion);
    EXPECT_EQ(RecordForEntry(s, e0::kMotion + 1)->offset, motion.offset + 4096);
    // The empty entry occupies no bytes.
    EXPECT_EQ(RecordForEntry(s, e0::kEmpty)->storedSize, 0u);
    ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, Noise(4097, 1)).ok);
    ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Full)).ok);
    const IndexRecord& r = *RecordForEntry(s, e0::kMotion);
    EXPECT_EQ(r.storedSize, 4097u);
    EXPECT_EQ(r.size, 4097u);
    EXPECT_EQ(RecordForEntry(s, e0::kMotion + 1)->offset, r.offset + 4097 + 2047);
    EXPECT_EQ(RecordForEntry(s, e0::kEmpty + 1)->offset, RecordForEntry(s, e0::kEmpty)->offset);
    const Bytes package = ReadAll(folder.Package(0));
    EXPECT_TRUE(std::all_of(package.begin() + r.offset + 4097, package.begin() + r.offset + 6144,
                            [](std::uint8_t b) { return b == 0; }));
    ExpectCompactLayout(s, folder.Package(0));
    EXPECT_EQ(AllContents(folder, 0)[e0::kMotion - 1], Noise(4097, 1));
}

TEST(SaveRepack, ProgressTextsInOrderAndSelectionShownAgain) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    const auto original = AllContents(folder, 0);
    const std::uint32_t n = s.openEntryCount();
    // A compressed entry whole, a picture of the raw pack (no packing), a
    // picture of the compressed pack, and the data block of the raw pack.
    ASSERT_TRUE(StageWholeEntry(s, e0::kOddSize, Noise(6000, 1)).ok);
    ASSERT_TRUE(StagePicture(s, e0::kPackRaw, 1, Raster(8, 8, 2)).ok);
    ASSERT_TRUE(StagePicture(s, e0::kPackCompressed, 2, Raster(32, 32, 3)).ok);
    Bytes pack = original[e0::kPackRaw - 1];
    pack.back() ^= 1;  // the last mip level of picture 3, not written by picture 1
    ASSERT_TRUE(StageWholeEntry(s, e0::kPackRaw, pack).ok);
    s.currentEntryNumber = e0::kPackCompressed;
    s.currentSubItemNumber = 1;

    std::vector<std::string> texts;
    SaveOptions options = Mode(SaveMode::Full);
    options.progress = [&](const Message& text, std::uint64_t, std::uint64_t) { texts.push_back(MessageText(text)); };
    ASSERT_TRUE(SaveChanges(s, options).ok);

    std::vector<std::string> expected{"创建临时文件夹..."};
    for (std::uint32_t i = 1; i <= n; ++i) expected.push_back("切割数据块  " + std::to_string(i) + "/" + std::to_string(n));
    for (int slot = 0; slot < kStagingSlots; ++slot) {
        expected.push_back("处理导入数据列表...");
        if (slot == 0) expected.push_back("处理导入数据列表  正在压缩数据...");  // entry 8; entry 1 is raw
    }
    for (int slot = 0; slot < kStagingSlots; ++slot) {
        expected.push_back("处理导入图片列表...");
        // Slot 0 (entry 1) went in with its data block; slot 1 packs entry 2.
        if (slot == 1) expected.push_back("处理导入图片列表  正在压缩数据...");
    }
    for (std::uint32_t i = 1; i <= n; ++i) expected.push_back("重构数据包  " + std::to_string(i) + "/" + std::to_string(n));
    expected.push_back("修复数据块偏移");
    EXPECT_EQ(texts, expected);

    // The picture went on top of the data block of the same entry.
    const auto saved = AllContents(folder, 0);
    EXPECT_EQ(saved[e0::kOddSize - 1], Noise(6000, 1));
    EXPECT_NE(saved[e0::kPackRaw - 1], pack);
    EXPECT_EQ(saved[e0::kPackRaw - 1].back(), pack.back());
    EXPECT_NE(saved[e0::kPackCompressed - 1], original[e0::kPackCompressed - 1]);
    ExpectCompactLayout(s, folder.Package(0));
    EXPECT_FALSE(AnythingStaged(s));
    EXPECT_FALSE(s.flags.saveEnabled);
    EXPECT_EQ(s.currentEntryNumber, e0::kPackCompressed);
    EXPECT_EQ(s.currentSubItemNumber, 1u);
    EXPECT_EQ(Bytes(s.current.bytes.begin(), s.current.bytes.begin() + s.current.size), saved[e0::kPackCompressed - 1]);
}

TEST(SaveRepack, CancelBeforeTheSwitchLeavesEverythingAsItWas) {
    for (const std::string stopAt : {"切割数据块  3/14", "处理导入图片列表...", "重构数据包  5/14", "修复数据块偏移"}) {
        SCOPED_TRACE(stopAt);
        SampleFolder folder;
        PackageSession s;
        folder.Open(s, 0);
        ASSERT_EQ(s.openEntryCount(), 14u);
        const Bytes package = ReadAll(folder.Package(0)), index = ReadAll(folder.game / "LINKDATA.IDX");
        ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, Noise(5000, 1)).ok);
        std::atomic<bool> cancel{false};
        SaveOptions options = Mode(SaveMode::Full);
        options.cancel = &cancel;
        options.progress = [&](const Message& text, std::uint64_t, std::uint64_t) {
            if (MessageText(text) == stopAt) cancel = true;
        };
        EXPECT_EQ(SaveChanges(s, options).code(), Msg::SaveCancelled);
        EXPECT_EQ(ReadAll(folder.Package(0)), package);
        EXPECT_EQ(ReadAll(folder.game / "LINKDATA.IDX"), index);
        EXPECT_TRUE(SaveLeftovers(folder.game).empty());
        EXPECT_NE(FindStagedEntry(s, e0::kMotion), nullptr);
        EXPECT_TRUE(s.flags.saveEnabled);
        EXPECT_FALSE(s.busy);
    }
}

TEST(SaveRepack, DamagedRecordRefusesBeforeAnythingIsWritten) {
    SampleFolder folder;
    Bytes index = ReadAll(folder.game / "LINKDATA.IDX");
    StoreLE32(index.data() + (e0::kMusic - 1) * 32, 0x7FFFF000);  // offset far past the end
    WriteAll(folder.game / "LINKDATA.IDX", index);
    PackageSession s;
    folder.Open(s, 0);
    const Bytes package = ReadAll(folder.Package(0));
    const Outcome o = SaveChanges(s, Mode(SaveMode::Full));
    EXPECT_NE(MessageText(o.message).find("00011的存储位置超出了数据包文件"), std::string::npos) << MessageText(o.message);
    EXPECT_EQ(ReadAll(folder.Package(0)), package);
    EXPECT_TRUE(SaveLeftovers(folder.game).empty());
}

}  // namespace
}  // namespace vantrel::test
