// The entry tree: labels, children, expansion, names from the settings file,
// and turning a selection into the current numbers.
#include "session/catalog.hpp"
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

using sample::SampleEntry;
using sample::SampleGame;

// Builds a sample entry with the given type code and sub-item count, and 64 bytes of filler
// content.
SampleEntry Typed(std::uint32_t code, std::uint32_t subItems = 0) {
    SampleEntry e;
    e.typeCode = code;
    e.subItems = subItems;
    e.content.assign(64, 0x33);
    return e;
}

// Writes the sample game into a temporary folder and opens package k, where k = 5 means the music
// link. With an empty ini the settings file is removed, so no entry gets a name. Language 1
// selects the labels the tests expect.
struct Tree {
    TempDir dir;
    PackageSession s;
    Tree(const SampleGame& g, int k, const std::string& ini = "") {
        EXPECT_TRUE(sample::WriteSampleGame(g, dir.path() / "game", dir.path() / "tools"));
        if (ini.empty())
            fs::remove(dir.path() / "tools" / "vantrel.ini");
        else
            WriteAll(dir.path() / "tools" / "vantrel.ini", std::vector<std::uint8_t>(ini.begin(), ini.end()));
        SetToolsFolder(s, dir.path() / "tools");
        s.settings.language = 1;
        const fs::path file = dir.path() / "game" / (k == 5 ? "BGMLINK.G1L" : "LINKDATA" + std::to_string(k) + ".BIN");
        const Outcome o = OpenPackage(s, file);
        EXPECT_TRUE(o.ok) << MessageText(o.message);
    }
    const EntryCatalog& root() const { return s.catalog; }
};

std::vector<std::string> Labels(const EntryCatalog& catalog) {
    std::vector<std::string> out;
    for (const auto& c : catalog.entries) out.push_back(c.label);
    return out;
}

// The children of an entry item, as the tree makes them.
std::vector<std::string> Labels(const CatalogEntry& entry) {
    std::vector<std::string> out;
    for (std::uint32_t i = 1; i <= entry.childCount(); ++i) out.push_back(SubItemLabel(entry, i));
    return out;
}

// The entry of type 7 (number 4) gets no item, and the later items keep their own numbers. So
// kids[3] is entry 5, whose value is 4. As the cases show, a picture pack with 2 or fewer pictures
// starts expanded, and one with 3 or 5 does not.
TEST(StoreCatalog, TypesGiveLabelsChildrenAndExpansion) {
    SampleGame g;
    g.packages[0] = {Typed(1, 5), Typed(2), Typed(255), Typed(7), Typed(1, 2), Typed(1, 3), Typed(1, 0), Typed(3, 1),
                     Typed(0), Typed(4), Typed(5), Typed(6)};
    const Tree t(g, 0);
    EXPECT_EQ(t.root().rootLabel, "LINKDATA0.BIN");
    EXPECT_TRUE(t.root().rootExpanded);
    EXPECT_EQ(Labels(t.root()),
              (std::vector<std::string>{"00001_图包", "00002_模型", "00003_空文件", "00005_图包", "00006_图包",
                                        "00007_图包", "00008_声音", "00009_未知", "00010_动作", "00011_杂项",
                                        "00012_音乐"}));
    const auto& kids = t.root().entries;
    EXPECT_EQ(Labels(kids[0]),
              (std::vector<std::string>{"0001_图片", "0002_图片", "0003_图片", "0004_图片", "0005_图片"}));
    EXPECT_FALSE(kids[0].expanded);  // 5 pictures
    EXPECT_TRUE(kids[3].expanded);   // 2 pictures
    EXPECT_FALSE(kids[4].expanded);  // 3 pictures
    EXPECT_TRUE(kids[5].expanded);   // 0 pictures, no children
    EXPECT_EQ(kids[5].childCount(), 0u);
    EXPECT_EQ(Labels(kids[6]), std::vector<std::string>{"0001_声音"});
    EXPECT_TRUE(kids[6].expanded);
    // Item values: entry position, then picture number.
    EXPECT_EQ(kids[3].value, 4u);
    EXPECT_EQ(kids[0].childCount(), 5u);  // children are sub-items 1..count
}

// The section name follows the package number. Key case and spaces around the equals sign do not
// matter. A name of "0" means no name, and an empty name still adds the underscore. A
// 300-character name is cut to 255.
TEST(StoreCatalog, NamesFromTheSettingsFile) {
    SampleGame g;
    for (int i = 0; i < 123; ++i) g.packages[2].push_back(Typed(i == 122 ? 2 : 5));
    const std::string ini =
        "[ToolSet]\r\nPACKMODE=0\r\n[linkdata2]\r\ndata00123 = 主角\r\nDATA00001=0\r\nDATA00002=\r\n"
        "DATA00003=" + std::string(300, 'x') + "\r\n";
    const Tree t(g, 2, ini);
    const auto& kids = t.root().entries;
    EXPECT_EQ(kids[122].label, "00123_模型_主角");
    EXPECT_EQ(kids[0].label, "00001_杂项");   // "0" means no name
    EXPECT_EQ(kids[1].label, "00002_杂项_");  // an empty name leaves the underscore
    EXPECT_EQ(kids[2].label, "00003_杂项_" + std::string(255, 'x'));
    // Without a settings file no entry has a name.
    const Tree bare(g, 2);
    EXPECT_EQ(bare.root().entries[122].label, "00123_模型");
}

// A number past five digits prints in full. A null name pointer adds no name part.
TEST(StoreCatalog, SixDigitNumbers) {
    EXPECT_EQ(EntryLabel(123456, "_杂项", nullptr), "123456_杂项");
    const std::string name = "名";
    EXPECT_EQ(EntryLabel(7, "_声音", &name), "00007_声音_名");
}

// Each music link entry is shown with exactly one expanded child. Its name comes from the BGMLINK
// section.
TEST(StoreCatalog, MusicLinkStreams) {
    SampleGame g = sample::BuildSampleGame();
    g.musicStreams = {sample::MakeStream(10, 1), sample::MakeStream(20, 2)};
    const Tree t(g, 5, "[BGMLINK]\r\nDATA00002=终曲\r\n");
    EXPECT_EQ(t.root().rootLabel, "BGMLINK.G1L");
    EXPECT_EQ(Labels(t.root()), (std::vector<std::string>{"00001_声音", "00002_声音_终曲"}));
    for (const auto& stream : t.root().entries) {
        EXPECT_TRUE(stream.expanded);
        EXPECT_EQ(Labels(stream), std::vector<std::string>{"0001_音乐"});
        EXPECT_EQ(stream.childCount(), 1u);
    }
}

// While busy, SelectItem fails with Busy and leaves the numbers and the loaded kind as they were.
// The test resets busy afterwards.
TEST(StoreCatalog, SelectionIsRefusedWhileBusy) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 0);
    ASSERT_TRUE(SelectItem(s, 1, 2).ok);
    EXPECT_EQ(s.currentEntryNumber, 1u);
    EXPECT_EQ(s.currentSubItemNumber, 2u);
    s.busy = true;
    const Outcome o = SelectItem(s, 3, 0);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.code(), Msg::Busy);
    EXPECT_EQ(s.currentEntryNumber, 1u);
    EXPECT_EQ(s.currentSubItemNumber, 2u);
    EXPECT_EQ(s.current.kind, ContentKind::TexturePack);
    s.busy = false;
}

// All write bits are removed from the package first. Selecting an item restores owner write and
// enables data actions.
TEST(StoreCatalog, SelectionMakesAReadOnlyPackageWritable) {
    SampleFolder folder;
    fs::permissions(folder.Package(0), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    PackageSession s;
    folder.Open(s, 0);
    ASSERT_TRUE(SelectItem(s, 3, 0).ok);
    EXPECT_NE(fs::status(folder.Package(0)).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(s.flags.dataEnabled);
}

}  // namespace
}  // namespace vantrel::test

namespace vantrel::test {
namespace {

// The total counts each item's own size plus its label capacity, and it must stay under 256 bytes
// per entry. That holds only if no child labels are stored. The last label shows that sub-item
// numbers grow past four digits. Raising one record's count above the bound makes the open fail
// with TypeTableDamaged.
TEST(StoreCatalog, MillionsOfClaimedSubItemsCostOneItemPerEntry) {
    // 64 entries, each claiming the most pictures a record may list: the
    // catalog keeps 64 items and makes the children's labels on demand.
    SampleGame g;
    for (int i = 0; i < 64; ++i) g.packages[0].push_back(Typed(1, kMaxSubItems));
    const Tree t(g, 0);
    ASSERT_EQ(t.root().entries.size(), 64u);
    std::size_t bytes = 0;
    for (const auto& e : t.root().entries) {
        EXPECT_EQ(e.childCount(), kMaxSubItems);
        bytes += sizeof e + e.label.capacity();
    }
    EXPECT_LT(bytes, 64u * 256u);
    EXPECT_EQ(SubItemLabel(t.root().entries[63], kMaxSubItems), "65536_图片");
    // One more than the bound marks the table damaged.
    g.packages[0].back().subItems = kMaxSubItems + 1;
    TempDir dir;
    ASSERT_TRUE(sample::WriteSampleGame(g, dir.path() / "game", dir.path() / "tools"));
    PackageSession s;
    SetToolsFolder(s, dir.path() / "tools");
    s.settings.language = 1;
    EXPECT_EQ(OpenPackage(s, dir.path() / "game" / "LINKDATA0.BIN").code(), Msg::TypeTableDamaged);
}

}  // namespace
}  // namespace vantrel::test
