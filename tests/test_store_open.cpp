// Opening packages: accepted names, the index and the type tables, the music
// link, and refusals that leave the session as it was.
#include "base/bytes.hpp"
#include "session/catalog.hpp"
#include "session/staging.hpp"
#include "base/messages.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

using sample::SampleEntry;
using sample::SampleGame;

// Builds a sample entry with type code 5 whose content is `size` bytes of 0x42, so callers can
// give neighbouring entries different lengths.
SampleEntry Misc(std::size_t size = 16) {
    SampleEntry e;
    e.typeCode = 5;
    e.content.assign(size, 0x42);
    return e;
}

// A game folder with the given entries per package.
struct CustomFolder {
    // The temporary folder must stay the first member: `game` and `tools` are initialised from it,
    // and members initialise in declaration order.
    TempDir dir;
    fs::path game = dir.path() / "game";
    fs::path tools = dir.path() / "tools";
    // Writes the sample game and its type tables at construction. A failed write is recorded as a
    // test failure, but the test goes on.
    explicit CustomFolder(const SampleGame& g) { EXPECT_TRUE(sample::WriteSampleGame(g, game, tools)); }
    // Sets the tables folder and the language on every call, so a session that is reused between
    // opens always reads this folder's tables. Language 1 is the default here.
    Outcome Open(PackageSession& s, const std::string& name, int language = 1) const {
        SetToolsFolder(s, tools);
        s.settings.language = language;
        return OpenPackage(s, game / name);
    }
};

TEST(StorePackageName, AcceptsTheSixNamesInAnyCase) {
    // Numbered names give their package number, 0 to 4. The music link gives kMusicLinkName
    // instead.
    EXPECT_EQ(ClassifyPackageName("linkdata2.bin"), 2);
    EXPECT_EQ(ClassifyPackageName("LINKDATA0.BIN"), 0);
    EXPECT_EQ(ClassifyPackageName("LinkData4.Bin"), 4);
    EXPECT_EQ(ClassifyPackageName("bgmlink.g1l"), kMusicLinkName);
    // A sixth number, an extra suffix, the index file itself, an empty name and a leading
    // character are all refused with -1. Only the exact names match.
    for (const char* refused : {"LINKDATA5.BIN", "LINKDATA0.BIN.bak", "LINKDATA.IDX", "", "xLINKDATA0.BIN"})
        EXPECT_EQ(ClassifyPackageName(refused), -1) << refused;
}

TEST(StoreOpen, CountsGiveRunningSumsAndRecordPositions) {
    SampleGame g;
    // Package k holds counts[k] entries, so the records of package 2 start after 100 + 200 = 300
    // index records.
    const std::uint32_t counts[] = {100, 200, 300, 400, 500};
    // Sizes cycle through 8 to 12 bytes (8 + i % 5), so entries next to each other differ in
    // length.
    for (int k = 0; k < 5; ++k)
        for (std::uint32_t i = 0; i < counts[k]; ++i) g.packages[k].push_back(Misc(8 + i % 5));
    CustomFolder f(g);
    // A lower-case file name still opens. The root label keeps the name exactly as it was given.
    fs::rename(f.game / "LINKDATA2.BIN", f.game / "linkdata2.bin");
    PackageSession s;
    ASSERT_TRUE(f.Open(s, "linkdata2.bin").ok);
    EXPECT_EQ(s.catalog.rootLabel, "linkdata2.bin");
    EXPECT_EQ(s.package->packageNumber, 2u);
    // firstIndex is the running sum of the counts: 0, 100, 100+200=300, 300+300=600, 600+400=1000.
    EXPECT_EQ(s.package->firstIndex, (std::array<std::uint32_t, 5>{0, 100, 300, 600, 1000}));
    EXPECT_EQ(s.openEntryCount(), 300u);
    // Entry numbers start at 1. Entry 1 of package 2 is record firstIndex[2] = 300, and entry 300
    // is record 300 + 300 - 1 = 599. Entry 301 lies past the package, so the lookup gives nullptr.
    EXPECT_EQ(RecordForEntry(s, 1), &s.package->indexTable[300]);
    EXPECT_EQ(RecordForEntry(s, 300), &s.package->indexTable[599]);
    EXPECT_EQ(RecordForEntry(s, 301), nullptr);
    // The last entry has its own type record, reached through the last offset word.
    EXPECT_EQ(s.catalog.entries.back().label, "00300_杂项");
}

TEST(StoreOpen, WorksFromAnyFolderWithTheIndexBesideIt) {
    SampleFolder folder;
    // The copy sits in a folder with a non-ASCII name and holds only package 1 and the index. The
    // type tables stay in the tools folder.
    const fs::path elsewhere = folder.dir.path() / "其他" / "copy";
    fs::create_directories(elsewhere);
    for (const char* name : {"LINKDATA1.BIN", "LINKDATA.IDX"}) fs::copy_file(folder.game / name, elsewhere / name);
    PackageSession s;
    SetToolsFolder(s, folder.tools);
    s.settings.language = 1;
    ASSERT_TRUE(OpenPackage(s, elsewhere / "LINKDATA1.BIN").ok);
    // The index is taken from beside the opened package, not from the sample game folder.
    EXPECT_EQ(s.package->indexPath, elsewhere / "LINKDATA.IDX");
    EXPECT_EQ(s.openEntryCount(), folder.sample.packages[1].size());
}

TEST(StoreOpen, LanguageChoosesTheTypeTableVariant) {
    SampleFolder folder;
    // Make the CHT variant of package 0 differ: one entry fewer.
    std::vector<std::uint8_t> cht = ReadAll(folder.tools / "CHT" / "LINKDATA0.DATAINFO");
    // The first 32-bit word of a type table is its entry count. Lowering it by one in the CHT copy
    // makes that variant list one entry fewer.
    StoreLE32(cht.data(), LoadLE32(cht.data()) - 1);
    WriteAll(folder.tools / "CHT" / "LINKDATA0.DATAINFO", cht);
    PackageSession ja, zh;
    folder.Open(ja, 0, 1);
    folder.Open(zh, 0, 0);
    EXPECT_EQ(ja.openEntryCount(), folder.sample.packages[0].size());
    // The number of listed entries comes from the type table's count, not from the index.
    EXPECT_EQ(zh.openEntryCount(), folder.sample.packages[0].size() - 1);
    EXPECT_EQ(zh.package->typeTablePath, folder.tools / "CHT" / "LINKDATA0.DATAINFO");
}

TEST(StoreOpen, RefusalsLeaveThePreviousPackageOpen) {
    struct Case {
        const char* what;
        std::function<void(const SampleFolder&)> damage;
        const char* file;
        Msg message;
    };
    const Case cases[] = {
        {"refused name", [](const SampleFolder&) {}, "LINKDATA5.BIN", Msg::NameRefused},
        {"missing file of an accepted name", [](const SampleFolder& f) { fs::remove(f.Package(3)); }, "LINKDATA3.BIN",
         Msg::None},
        {"missing index", [](const SampleFolder& f) { fs::remove(f.game / "LINKDATA.IDX"); }, "LINKDATA1.BIN",
         Msg::IndexUnreadable},
        {"missing type table of another package",
         [](const SampleFolder& f) { fs::remove(f.tools / "LINKDATA0.DATAINFO"); }, "LINKDATA3.BIN",
         Msg::TablesNotFound},
        {"type-table counts beyond the index",
         [](const SampleFolder& f) {
             auto t = ReadAll(f.tools / "LINKDATA1.DATAINFO");
             // A count of 1000 needs 4 + 4*1000 bytes of offset words, more than this table holds.
             // The table is therefore refused as damaged, unlike the next case, where the table is
             // long enough and the index is what falls short.
             StoreLE32(t.data(), 1000);
             WriteAll(f.tools / "LINKDATA1.DATAINFO", t);
         },
         "LINKDATA1.BIN", Msg::TypeTableDamaged},
        {"count beyond the index, table long enough",
         [](const SampleFolder& f) {
             // 4 + 4*50 + 8 = 212 bytes: the count word, 50 offset words and a single 8-byte type
             // record.
             std::vector<std::uint8_t> bigger(4 + 4 * 50 + 8, 0);
             StoreLE32(bigger.data(), 50);
             // Every offset is 204, the byte where that shared record starts. This shows that
             // offsets count from the start of the file.
             for (int j = 0; j < 50; ++j) StoreLE32(bigger.data() + 4 + 4 * j, 4 + 4 * 50);
             // The record's first word, type code 5, makes every one of the 50 entries valid, so
             // the only problem left is that package 4's index records run out.
             StoreLE32(bigger.data() + 4 + 4 * 50, 5);
             WriteAll(f.tools / "LINKDATA4.DATAINFO", bigger);
         },
         "LINKDATA4.BIN", Msg::IndexTooShort},
        {"type record beyond the table",
         [](const SampleFolder& f) {
             auto t = ReadAll(f.tools / "LINKDATA2.DATAINFO");
             // Byte 8 holds entry 2's offset word, after the count and entry 1's word. Pointing it
             // 2 bytes before the end leaves no room for a whole record.
             StoreLE32(t.data() + 8, static_cast<std::uint32_t>(t.size() - 2));
             WriteAll(f.tools / "LINKDATA2.DATAINFO", t);
         },
         "LINKDATA2.BIN", Msg::TypeTableDamaged},
        {"huge sub-item count",
         [](const SampleFolder& f) {
             auto t = ReadAll(f.tools / "LINKDATA0.DATAINFO");
             // The word at entry 1's offset + 4 is that record's sub-item count. It is set to
             // 0xFFFFFFFF.
             StoreLE32(t.data() + LoadLE32(t.data() + 4) + 4, 0xFFFFFFFF);  // entry 1 is a picture pack
             WriteAll(f.tools / "LINKDATA0.DATAINFO", t);
         },
         "LINKDATA0.BIN", Msg::TypeTableDamaged},
        {"music link too short for its table",
         [](const SampleFolder& f) {
             auto m = ReadAll(f.MusicLink());
             // Puts a huge value at byte 20 of the music link, so the file becomes too short for
             // the table it describes.
             StoreLE32(m.data() + 20, 0x40000000);
             WriteAll(f.MusicLink(), m);
         },
         "BGMLINK.G1L", Msg::MusicLinkDamaged},
    };
    // Each case starts from a fresh folder and session with package 1 open and entry 1 staged,
    // then damages the files and tries to open the case's file.
    for (const Case& c : cases) {
        SampleFolder folder;
        PackageSession s;
        folder.Open(s, 1);
        const std::string before = s.catalog.entries.front().label;
        ASSERT_TRUE(StageWholeEntry(s, 1, std::vector<std::uint8_t>{1, 2, 3}).ok);
        c.damage(folder);
        const Outcome o = OpenPackage(s, folder.game / c.file);
        EXPECT_FALSE(o.ok) << c.what;
        // The missing-file case expects Msg::None, so that refusal carries no message code. The
        // message text is streamed only to help diagnose a failure.
        EXPECT_EQ(o.code(), c.message) << c.what << ": " << MessageText(o.message);
        // Nothing half-loaded: the previous package, its tree and its staged work stay.
        EXPECT_TRUE(s.isOpen()) << c.what;
        EXPECT_EQ(s.package->fileName, "LINKDATA1.BIN") << c.what;
        EXPECT_EQ(s.catalog.entries.front().label, before) << c.what;
        EXPECT_NE(FindStagedEntry(s, 1), nullptr) << c.what;
    }
}

TEST(StoreOpen, AnotherOpenDiscardsStagedWork) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    ASSERT_TRUE(StageWholeEntry(s, 3, std::vector<std::uint8_t>(10, 1)).ok);
    // An 8x8 picture takes 8*8*4 = 256 bytes of four-channel pixels.
    ASSERT_TRUE(StagePicture(s, 1, 1, PictureRaster{8, 8, std::vector<std::uint8_t>(256)}).ok);
    // Number 5 opens the music link, which replaces package 0 and drops everything staged for it.
    folder.Open(s, 5);
    EXPECT_FALSE(AnythingStaged(s));
    // Both commands are turned off because nothing is left to save or undo.
    EXPECT_FALSE(s.flags.saveEnabled);
    EXPECT_FALSE(s.flags.undoEnabled);
    EXPECT_TRUE(s.package->indexTable.empty());  // the music link has no index
    // For the music link, the entry count is the number of music streams.
    EXPECT_EQ(s.openEntryCount(), folder.sample.musicStreams.size());
}

TEST(StoreOpen, MusicLinkWithoutStreamsListsNothing) {
    SampleGame g = sample::BuildSampleGame();
    g.musicStreams.clear();
    CustomFolder f(g);
    PackageSession s;
    // With no streams the open still succeeds: the root label is set and the list is empty.
    ASSERT_TRUE(f.Open(s, "BGMLINK.G1L").ok);
    EXPECT_EQ(s.catalog.rootLabel, "BGMLINK.G1L");
    EXPECT_TRUE(s.catalog.entries.empty());
}

TEST(StoreIndex, HighHalvesAndTailAreKept) {
    SampleFolder folder;
    auto idx = ReadAll(folder.game / "LINKDATA.IDX");
    // Index records are 32 bytes apart. Each offset and size has a high 32-bit half after its low
    // half, at +4 for the offset and +12 for the size.
    StoreLE32(idx.data() + 4, 0xDEADBEEF);        // offset high half of record 0
    StoreLE32(idx.data() + 32 + 12, 0x00000001);  // size high half of record 1
    // A trailing byte that belongs to no record.
    idx.push_back(0x5A);                          // a stray byte past the last record
    WriteAll(folder.game / "LINKDATA.IDX", idx);
    PackageSession s;
    folder.Open(s, 0);
    // Entry 1 is record 0. Its offset still reads 0 because only the low half is used.
    EXPECT_EQ(RecordForEntry(s, 1)->offset, 0u);
    EXPECT_EQ(RecordForEntry(s, 2)->size, folder.sample.packages[0][1].content.size());
    // Serialising gives back every original byte, including the high halves and the stray tail
    // byte.
    EXPECT_EQ(SerializeIndex(s), idx);
    // The entries still read by their low halves.
    s.currentEntryNumber = 2;
    EXPECT_TRUE(LoadCurrentEntry(s).ok);
}

}  // namespace
}  // namespace vantrel::test
