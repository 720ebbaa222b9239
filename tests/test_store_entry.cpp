// Loading the selected entry: contents, kinds, pictures and streams, the
// command flags, pending replacements, titles and the reset.
#include "session/catalog.hpp"
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

// Opens package 0 of the sample folder before each test. Sample maps a 1-based entry number to
// index e - 1 of that package's sample list.
class StoreEntry : public ::testing::Test {
protected:
    SampleFolder folder;
    PackageSession s;
    void SetUp() override { folder.Open(s, 0); }
    Outcome Select(std::uint32_t e, std::uint32_t sub = 0) { return SelectItem(s, e, sub); }
    const sample::SampleEntry& Sample(std::uint32_t e) const { return folder.sample.packages[0][e - 1]; }
};

TEST_F(StoreEntry, EveryListedEntryReadsBackItsContent) {
    for (std::uint32_t e = 1; e <= s.openEntryCount(); ++e) {
        const Outcome o = Select(e);
        // Empty entries still select successfully, with a current size of 0.
        if (Sample(e).content.size() == 0) {
            EXPECT_TRUE(o.ok) << e;
            EXPECT_EQ(s.current.size, 0u);
            continue;
        }
        ASSERT_TRUE(o.ok) << e << ": " << MessageText(o.message);
        ASSERT_EQ(s.current.size, Sample(e).content.size()) << e;
        // Only the first size bytes of current.bytes are compared, since the buffer is not checked
        // to be exactly that long.
        EXPECT_TRUE(std::equal(Sample(e).content.begin(), Sample(e).content.end(), s.current.bytes.begin())) << e;
        // The stored compressed flag must be 1 for a compressed sample entry and 0 otherwise.
        EXPECT_EQ(s.current.compressed, Sample(e).compressed ? 1u : 0u);
    }
}

TEST_F(StoreEntry, KindsAndFlags) {
    struct Case {
        std::uint32_t entry, sub;
        ContentKind kind;
        bool picture, model, soundExport;
        const char* sizeText;
    };
    // Each case selects one entry and sub-item. Pictures show their size as width*height, and the
    // listed sub-item 4 that is missing from its pack shows 0*0. Sub-item 0 of a pack and every
    // non-picture show fixed texts instead.
    const Case cases[] = {
        {e0::kPackRaw, 2, ContentKind::TexturePack, true, false, false, "16*8"},
        {e0::kPackRaw, 0, ContentKind::TexturePack, false, false, false, "数据包根项"},
        {e0::kPackCompressed, 1, ContentKind::TexturePack, true, false, false, "64*64"},
        {e0::kPackShortList, 4, ContentKind::TexturePack, true, false, false, "0*0"},  // listed, not in the pack
        {e0::kModel, 0, ContentKind::Model, false, true, false, "非图片或工具尚未支持"},
        {e0::kSoundBank, 3, ContentKind::SoundBank, false, false, true, "非图片或工具尚未支持"},
        {e0::kSoundBank, 0, ContentKind::SoundBank, false, false, false, "非图片或工具尚未支持"},
        {e0::kSoundBank, 5, ContentKind::SoundBank, false, false, false, "非图片或工具尚未支持"},  // no 5th stream
        {e0::kBigEndian, 0, ContentKind::Other, false, false, false, "非图片或工具尚未支持"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Select(c.entry, c.sub).ok) << c.entry;
        EXPECT_EQ(s.current.kind, c.kind) << c.entry << "/" << c.sub;
        EXPECT_EQ(s.flags.pictureEnabled, c.picture) << c.entry << "/" << c.sub;
        EXPECT_EQ(s.flags.modelEnabled, c.model) << c.entry << "/" << c.sub;
        EXPECT_EQ(s.flags.soundExportEnabled, c.soundExport) << c.entry << "/" << c.sub;
        // Sound import is off for every case here, including the sound bank's streams.
        EXPECT_FALSE(s.flags.soundImportEnabled) << "streams of a package are not replaced";
        EXPECT_TRUE(s.flags.dataEnabled);
        EXPECT_EQ(s.pictureSizeText, c.sizeText) << c.entry << "/" << c.sub;
    }
}

TEST_F(StoreEntry, PicturesAndStreamsAreLocated) {
    // Selecting sub-item 1 of the raw pack finds three pictures. The title gives the entry number
    // out of the open count and the picture out of three, in the default language and in English.
    ASSERT_TRUE(Select(e0::kPackRaw, 1).ok);
    EXPECT_EQ(s.current.subItemCount, 3u);
    ASSERT_EQ(s.current.subItemOffsets.size(), 3u);
    EXPECT_EQ(PictureTitle(s), "LINKDATA0: 数据包 1/" + std::to_string(s.openEntryCount()) + "  帧 1/3");
    EXPECT_EQ(PictureTitle(s, UiLanguage::English),
              "LINKDATA0: entry 1/" + std::to_string(s.openEntryCount()) + "  picture 1/3");
    ASSERT_TRUE(Select(e0::kSoundBank, 1).ok);
    // The sound bank's offsets list holds one start per stream: 0, 256, 768 and 1280.
    EXPECT_EQ(s.current.subItemOffsets, (std::vector<std::uint32_t>{0, 256, 768, 1280}));
    // The entry title is the picture title without the picture part.
    EXPECT_EQ(EntryTitle(s), "LINKDATA0: 数据包 4/" + std::to_string(s.openEntryCount()));
}

TEST_F(StoreEntry, PendingReplacementsAreShownAndEnableUndo) {
    // The staged block begins with the four bytes KOVS and is 11 bytes long.
    const std::vector<std::uint8_t> block = {'K', 'O', 'V', 'S', 0, 0, 0, 0, 1, 2, 3};
    ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, block).ok);
    // Undo is turned off by hand so the next check shows that selecting the staged entry turns it
    // on.
    s.flags.undoEnabled = false;
    ASSERT_TRUE(Select(e0::kMotion).ok);
    EXPECT_TRUE(s.flags.undoEnabled);
    EXPECT_EQ(s.current.size, block.size());
    EXPECT_EQ(s.current.kind, ContentKind::SoundBank);  // decided by the bytes, not the type table
    // The stored size still comes from the index record, not from the staged block.
    EXPECT_EQ(s.current.storedSize, RecordForEntry(s, e0::kMotion)->storedSize);

    ASSERT_TRUE(StagePicture(s, e0::kPackRaw, 2, PictureRaster{16, 8, std::vector<std::uint8_t>(512)}).ok);
    // Undo follows the selected sub-item. It is off for picture 3 and for the root item 0, and on
    // only for picture 2, which has a staged replacement.
    ASSERT_TRUE(Select(e0::kPackRaw, 3).ok);
    EXPECT_FALSE(s.flags.undoEnabled);
    ASSERT_TRUE(Select(e0::kPackRaw, 2).ok);
    EXPECT_TRUE(s.flags.undoEnabled);
    ASSERT_TRUE(Select(e0::kPackRaw, 0).ok);
    EXPECT_FALSE(s.flags.undoEnabled);
}

TEST_F(StoreEntry, UnreadableEntriesLoadAsEmptyAndSayWhy) {
    // Damage the container of the big-endian entry in the package file.
    const IndexRecord r = *RecordForEntry(s, e0::kBigEndian);
    auto pkg = ReadAll(folder.Package(0));
    // Flips bytes 200 to 399 of the entry's stored container in the package file.
    for (std::uint32_t i = 200; i < 400; ++i) pkg[r.offset + i] ^= 0x5A;
    WriteAll(folder.Package(0), pkg);
    const Outcome o = Select(e0::kBigEndian);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code(), Msg::EntryDamaged);
    // A failed load leaves the entry unloaded, empty and of kind Other, with no content command
    // enabled.
    EXPECT_FALSE(s.current.loaded);
    EXPECT_EQ(s.current.size, 0u);
    EXPECT_EQ(s.current.kind, ContentKind::Other);
    EXPECT_FALSE(s.flags.pictureEnabled || s.flags.modelEnabled || s.flags.soundExportEnabled);
}

TEST_F(StoreEntry, ShortEntriesAreOfNoKind) {
    // Three bytes are too short to classify. The four-byte cases show that xT1G gives a texture
    // pack, xT1H gives nothing, and \x07M1G gives a model.
    EXPECT_EQ(ClassifyContent(reinterpret_cast<const std::uint8_t*>("KOV"), 3), ContentKind::Other);
    EXPECT_EQ(ClassifyContent(reinterpret_cast<const std::uint8_t*>("xT1G"), 4), ContentKind::TexturePack);
    EXPECT_EQ(ClassifyContent(reinterpret_cast<const std::uint8_t*>("xT1H"), 4), ContentKind::Other);
    EXPECT_EQ(ClassifyContent(reinterpret_cast<const std::uint8_t*>("\x07M1G"), 4), ContentKind::Model);
}

TEST_F(StoreEntry, ResetReleasesEverything) {
    ASSERT_TRUE(Select(e0::kModel).ok);
    ASSERT_TRUE(StageWholeEntry(s, 2, std::vector<std::uint8_t>(8)).ok);
    // Reset follows a selection and a staged entry, and must drop both along with the flags, the
    // size text and the record lookup.
    ResetView(s);
    EXPECT_FALSE(s.isOpen());
    EXPECT_FALSE(AnythingStaged(s));
    EXPECT_FALSE(s.flags.saveEnabled || s.flags.undoEnabled || s.flags.dataEnabled || s.flags.modelEnabled);
    EXPECT_TRUE(s.pictureSizeText.empty());
    EXPECT_EQ(RecordForEntry(s, 1), nullptr);
}

TEST(StoreMusicLink, StreamsLoadFromTheFile) {
    SampleFolder folder;
    PackageSession s;
    // Package 5 is the music link. Sub-item 1 of each entry is its stream, with export and import
    // both enabled.
    folder.Open(s, 5);
    for (std::uint32_t e = 1; e <= s.openEntryCount(); ++e) {
        ASSERT_TRUE(SelectItem(s, e, 1).ok);
        EXPECT_EQ(std::vector<std::uint8_t>(s.current.bytes.begin(), s.current.bytes.begin() + s.current.size),
                  folder.sample.musicStreams[e - 1]);
        EXPECT_EQ(s.current.kind, ContentKind::SoundBank);
        EXPECT_TRUE(s.flags.soundExportEnabled);
        EXPECT_TRUE(s.flags.soundImportEnabled);
    }
    EXPECT_EQ(EntryTitle(s), "BGMLINK: 数据包 4/4");
    // A staged stream is not shown again: streams always come from the file.
    ASSERT_TRUE(StageWholeEntry(s, 2, std::vector<std::uint8_t>(40, 1)).ok);
    // Selecting sub-item 0 after staging still gives the size of the stream in the file, and sound
    // export is off there.
    ASSERT_TRUE(SelectItem(s, 2, 0).ok);
    EXPECT_EQ(s.current.size, folder.sample.musicStreams[1].size());
    EXPECT_FALSE(s.flags.soundExportEnabled);
}

TEST(StoreMusicLink, DamagedStreamTableIsRefused) {
    SampleFolder folder;
    auto link = ReadAll(folder.MusicLink());
    link[24 + 4 + 3] = 0x7F;  // stream 2 starts far past the end
    WriteAll(folder.MusicLink(), link);
    PackageSession s;
    folder.Open(s, 5);
    // Only stream 2 is refused, with MusicLinkDamaged; stream 1 still loads from the same table.
    const Outcome o = SelectItem(s, 2, 0);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code(), Msg::MusicLinkDamaged);
    EXPECT_TRUE(SelectItem(s, 1, 0).ok);
}

}  // namespace
}  // namespace vantrel::test
