// Staging replacements: slot choice, the full table, undo and discard.
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

// A 16-byte block where every byte is `v`.
std::vector<std::uint8_t> Block(std::uint8_t v) { return std::vector<std::uint8_t>(16, v); }

// A 4x4 picture with 4*4*4 = 64 bytes of pixels, every byte `v`.
PictureRaster Raster(std::uint8_t v) { return PictureRaster{4, 4, std::vector<std::uint8_t>(64, v)}; }

TEST(StoreStaging, FullTableRefusesNewEntriesButReplacesStagedOnes) {
    PackageSession s;
    // 32 whole-entry slots fill the table.
    for (std::uint32_t e = 1; e <= 32; ++e) ASSERT_TRUE(StageWholeEntry(s, e, Block(1)).ok);
    // A 33rd new entry is refused with StagingFull, and nothing is stored for it.
    const Outcome full = StageWholeEntry(s, 33, Block(2));
    EXPECT_FALSE(full.ok);
    EXPECT_EQ(full.code(), Msg::StagingFull);
    EXPECT_EQ(FindStagedEntry(s, 33), nullptr);
    ASSERT_TRUE(StageWholeEntry(s, 17, Block(3)).ok);
    EXPECT_EQ(FindStagedEntry(s, 17)->bytes(), Block(3));
    int occupied = 0;
    for (const auto& slot : s.staging.entries) occupied += slot.entryNumber == 17;
    EXPECT_EQ(occupied, 1);

    // Pictures have their own table of 32 slots, keyed by entry number and picture number.
    for (std::uint32_t p = 1; p <= 32; ++p) ASSERT_TRUE(StagePicture(s, 5, p, Raster(1)).ok);
    EXPECT_EQ(StagePicture(s, 6, 1, Raster(2)).code(), Msg::StagingFull);
    ASSERT_TRUE(StagePicture(s, 5, 32, Raster(9)).ok);
    EXPECT_EQ(FindStagedPicture(s, 5, 32)->raster().pixels, Raster(9).pixels);
}

TEST(StoreStaging, UndoFreesSlotsThatTheNextImportReuses) {
    PackageSession s;
    ASSERT_TRUE(StageWholeEntry(s, 10, Block(1)).ok);
    ASSERT_TRUE(StageWholeEntry(s, 11, Block(1)).ok);
    // Pictures staged under entry 10 are kept apart from entry 10's whole-entry block.
    ASSERT_TRUE(StagePicture(s, 10, 2, Raster(1)).ok);
    ASSERT_TRUE(StagePicture(s, 10, 3, Raster(1)).ok);

    // The entry itself selected: its block goes, no picture does.
    s.currentEntryNumber = 10;
    s.currentSubItemNumber = 0;
    UndoSelected(s);
    EXPECT_EQ(FindStagedEntry(s, 10), nullptr);
    EXPECT_NE(FindStagedPicture(s, 10, 2), nullptr);
    EXPECT_NE(FindStagedPicture(s, 10, 3), nullptr);
    // Undo is turned off because the selected item has nothing staged any more.
    EXPECT_FALSE(s.flags.undoEnabled);
    EXPECT_TRUE(s.flags.saveEnabled);  // the other replacements can still be saved

    // A picture selected: only that picture goes.
    s.currentSubItemNumber = 3;
    UndoSelected(s);
    EXPECT_NE(FindStagedPicture(s, 10, 2), nullptr);
    EXPECT_EQ(FindStagedPicture(s, 10, 3), nullptr);

    // The freed slot 0 is the one the next new entry takes.
    EXPECT_EQ(ChooseEntrySlot(s, 99), 0);
    ASSERT_TRUE(StageWholeEntry(s, 99, Block(4)).ok);
    EXPECT_EQ(s.staging.entries[0].entryNumber, 99u);

    // The remaining items are undone one at a time. Sub-item 0 stays selected for entries 11 and
    // 99.
    s.currentEntryNumber = 11;
    s.currentSubItemNumber = 0;
    UndoSelected(s);
    s.currentEntryNumber = 99;
    UndoSelected(s);
    s.currentEntryNumber = 10;
    s.currentSubItemNumber = 2;
    UndoSelected(s);
    EXPECT_FALSE(AnythingStaged(s));
    EXPECT_FALSE(s.flags.saveEnabled);
}

TEST(StoreStaging, UndoOfNothingChangesNothing) {
    PackageSession s;
    ASSERT_TRUE(StageWholeEntry(s, 4, Block(1)).ok);
    // Entry 5 has nothing staged, so undo leaves both flags on.
    s.currentEntryNumber = 5;
    UndoSelected(s);
    EXPECT_TRUE(s.flags.saveEnabled);
    EXPECT_TRUE(s.flags.undoEnabled);
}

TEST(StoreStaging, DiscardEmptiesEverything) {
    PackageSession s;
    ASSERT_TRUE(StageWholeEntry(s, 4, Block(1)).ok);
    ASSERT_TRUE(StagePicture(s, 4, 1, Raster(1)).ok);
    DiscardStaged(s);
    EXPECT_FALSE(AnythingStaged(s));
    // Discarding resets every picture slot to sub-item 0 with an empty raster.
    for (const auto& slot : s.staging.pictures) {
        EXPECT_EQ(slot.subItemNumber, 0u);
        EXPECT_TRUE(slot.raster().empty());
    }
}

}  // namespace
}  // namespace vantrel::test
