// Type tables made by looking at the entries: the sample game opens with the
// same tree as with its hand-made tables where those match the content, and
// with the real picture counts where they do not; the packages are told apart
// by the tables' counts or, without tables, by the package files.
#include "base/bytes.hpp"
#include "package/make_tables.hpp"
#include "session/catalog.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

// Loads the five existing type tables, variant 1 of each, only when asked; otherwise `existing`
// stays untouched so MakeTypeTables has to work from the package files alone.
MakeTablesInput InputFor(const SampleFolder& folder, bool withTables) {
    MakeTablesInput input;
    input.gameFolder = folder.game;
    if (withTables)
        for (std::uint32_t k = 0; k < 5; ++k) input.existing[k] = ReadAll(TypeTablePath(folder.tools, k, 1));
    return input;
}

// The tree of package k opened with the type tables in `tables` (and the
// sample's settings file, for the names).
EntryCatalog TreeWith(const SampleFolder& folder, const fs::path& tables, int k, int language = 1) {
    // The settings file is copied into any other tables folder so that ReadSettings finds it
    // there; overwrite is needed because the same folder is reused for every package and language.
    // The copy is skipped for the tools folder itself, since copying a file onto itself is an
    // error for fs::copy_file.
    if (tables != folder.tools) fs::copy_file(folder.tools / "vantrel.ini", tables / "vantrel.ini",
                                              fs::copy_options::overwrite_existing);
    PackageSession s;
    SetToolsFolder(s, tables);
    ReadSettings(s);
    // The language is set after ReadSettings, so it replaces whatever the settings file chose.
    s.settings.language = language;
    const Outcome o = OpenPackage(s, folder.Package(k));
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value; on failure the test still gets whatever catalog the session holds.
    EXPECT_TRUE(o.ok) << MessageText(o.message);
    return s.catalog;
}

// Compares two trees entry by entry in the same order. The size and child-count ASSERTs stop the
// loops before either side is indexed past its end.
void ExpectSameTree(const EntryCatalog& a, const EntryCatalog& b) {
    EXPECT_EQ(a.rootLabel, b.rootLabel);
    ASSERT_EQ(a.entries.size(), b.entries.size()) << a.rootLabel;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const CatalogEntry& x = a.entries[i];
        const CatalogEntry& y = b.entries[i];
        EXPECT_EQ(x.label, y.label);
        EXPECT_EQ(x.value, y.value);
        EXPECT_EQ(x.expanded, y.expanded) << x.label;
        ASSERT_EQ(x.childCount(), y.childCount()) << x.label;
        // Sub-item labels are numbered from 1 up to childCount inclusive.
        for (std::uint32_t c = 1; c <= x.childCount(); ++c) EXPECT_EQ(SubItemLabel(x, c), SubItemLabel(y, c));
    }
}

// Makes tables from the hand-made ones, writes both language variants, and opens every package
// with each set of tables. The made tree must equal the hand-made one except at the short picture
// list.
TEST(MakeTables, HandMadeTreeWhereTheTablesMatchRealCountsWhereNot) {
    SampleFolder folder;
    MakeTablesReport report;
    ASSERT_TRUE(MakeTypeTables(InputFor(folder, true), report).ok);
    EXPECT_TRUE(report.countsFromTables);
    EXPECT_EQ(report.changed, 1u);  // the pack listed with 4 pictures that holds 2
    const fs::path made = folder.dir.path() / "made";
    ASSERT_TRUE(WriteTypeTables(report, made).ok);
    // Both variants written by WriteTypeTables must be byte-for-byte the same.
    for (std::uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(ReadAll(TypeTablePath(made, k, 1)), ReadAll(TypeTablePath(made, k, 0)));

    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // Not const, because for package 0 the expected tree is patched below.
        EntryCatalog hand = TreeWith(folder, folder.tools, k);
        const EntryCatalog mine = TreeWith(folder, made, k);
        // Language 0 with the made tables must give the same tree as language 1, since the two
        // table files are identical.
        const EntryCatalog mineCht = TreeWith(folder, made, k, 0);
        ExpectSameTree(mine, mineCht);
        if (k == 0) {
            // The hand-made table lists 4 pictures; the pack holds 2.
            CatalogEntry* shortList = nullptr;
            // Catalog values are matched against the one-based entry number less one.
            for (auto& item : hand.entries)
                if (item.value == e0::kPackShortList - 1) shortList = &item;
            ASSERT_NE(shortList, nullptr);
            ASSERT_EQ(shortList->childCount(), 4u);
            // Patches the hand-made tree to what the made tables give: 2 sub-items instead of 4,
            // and the entry shown expanded. Every other entry must already match.
            shortList->subItemCount = 2;
            shortList->expanded = true;
        }
        ExpectSameTree(mine, hand);
    }
}

// With no tables, the counts come from the package files, even after an append save has moved
// stored bytes and a full save has rewritten package 1.
TEST(MakeTables, WithoutTablesThePackageFilesTellThePackagesApart) {
    SampleFolder folder;
    // Also after an append save and a repack have moved entries around.
    {
        PackageSession s;
        folder.Open(s, 0);
        ASSERT_TRUE(StageWholeEntry(s, e0::kMotion, Noise(5000, 1)).ok);
        ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Append)).ok);
        PackageSession s1;
        folder.Open(s1, 1);
        ASSERT_TRUE(StageWholeEntry(s1, 1, Noise(3000, 2)).ok);
        ASSERT_TRUE(SaveChanges(s1, Mode(SaveMode::Full)).ok);
    }
    MakeTablesReport report;
    ASSERT_TRUE(MakeTypeTables(InputFor(folder, false), report, 2).ok);
    EXPECT_FALSE(report.countsFromTables);
    // Each made table has one record per entry of its package in the sample.
    for (std::uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(report.tables[k].size(), folder.sample.packages[k].size()) << "package " << k;
    const auto& t0 = report.tables[0];
    struct Expected {
        std::uint32_t entry, code, subItems;
    };
    // t0 is indexed by entry minus one, because entry numbers are one-based.
    for (const Expected x : {Expected{e0::kPackRaw, 1, 3}, {e0::kPackCompressed, 1, 2}, {e0::kModel, 2, 0},
                             {e0::kSoundBank, 3, 4}, {e0::kEmpty, 255, 0}, {e0::kUnlisted, 0, 0},
                             {e0::kBigEndian, 0, 0}, {e0::kSoundCompressed, 3, 2}, {e0::kPackShortList, 1, 2},
                             {e0::kModelCompressed, 2, 0}}) {
        EXPECT_EQ(t0[x.entry - 1].code, x.code) << "entry " << x.entry;
        EXPECT_EQ(t0[x.entry - 1].subItems, x.subItems) << "entry " << x.entry;
    }
    EXPECT_EQ(report.pictures, 3u + 2 + 2 + 1);
    // The streams are the 4 in the sound bank plus the 2 in the compressed sound entry.
    EXPECT_EQ(report.streams, 4u + 2);
}

// PackageCountsFromFiles gets the index records in order, the five package file sizes and any
// counts already known. It returns how many records belong to each package, or nothing when no
// division, or more than one, fits.
TEST(MakeTables, DivisionByFiles) {
    // Size and stored size are set equal, so only the offset and stored size matter to the
    // division.
    auto rec = [](std::uint32_t offset, std::uint32_t stored) {
        IndexRecord r;
        r.offset = offset;
        r.storedSize = stored;
        r.size = stored;
        return r;
    };
    using Counts = std::array<std::uint32_t, 5>;
    struct Case {
        const char* what;
        std::vector<IndexRecord> records;
        std::array<std::uint64_t, 5> sizes;
        std::array<std::optional<std::uint32_t>, 5> known;
        std::optional<Counts> expected;
    };
    // In the first case, record 2 ends at 2048+5000=7048. That fits the 8192 file of package 0 but
    // not the 4096 file of package 1, so package 0 keeps 2 records. Record 5, at offset 0 with
    // 2048 bytes, exactly fills package 3.
    const std::vector<Case> cases = {
        {"each package starts at 0 and reaches its end",
         {rec(0, 100), rec(2048, 5000), rec(0, 3000), rec(0, 10), rec(4096, 1), rec(0, 2048), rec(0, 9000)},
         {8192, 4096, 6144, 2048, 10240}, {}, Counts{2, 1, 2, 1, 1}},
        {"an empty package file holds no records",
         {rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100)}, {2048, 2048, 0, 2048, 2048}, {}, Counts{1, 1, 0, 1, 1}},
        {"records that fit anywhere are ambiguous",
         {rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100)},
         {2048, 2048, 2048, 2048, 2048}, {}, std::nullopt},
        {"a known count settles it",
         {rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100)},
         {2048, 2048, 2048, 2048, 2048}, {2, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         Counts{2, 1, 1, 1, 1}},
        {"known counts everywhere but one",
         {rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100)},
         {2048, 2048, 2048, 2048, 2048}, {2, 1, 1, std::nullopt, 1}, Counts{2, 1, 1, 2, 1}},
        {"a record outside every file", {rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(1 << 20, 1)},
         {2048, 2048, 2048, 2048, 2048}, {}, std::nullopt},
        {"first entry moved to the end by an append save",
         {rec(4096, 100), rec(2048, 100), rec(0, 100), rec(0, 100), rec(0, 100), rec(0, 100)},
         {6144, 2048, 2048, 2048, 2048}, {}, Counts{2, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = PackageCountsFromFiles(c.records, c.sizes, c.known);
        // The presence is compared first, so `*c.expected` is only read when both hold a value.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
}

// Setting the first word of table 4 to 1000 makes its count larger than the index holds, so the
// tables are refused. The command line then makes tables from the existing ones and checks them.
TEST(MakeTables, RefusalsAndTheCommandLine) {
    SampleFolder folder;
    // Tables whose counts exceed the index.
    MakeTablesInput input = InputFor(folder, true);
    StoreLE32(input.existing[4]->data(), 1000);
    MakeTablesReport report;
    EXPECT_EQ(MakeTypeTables(input, report).code(), Msg::TablesCountsTooLarge);

    const fs::path made = folder.dir.path() / "made";
    CliResult ok = RunCli({"make-tables", folder.game.string(), "-o", made.string(), "--tables", folder.tools.string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    // The output must say that the division followed the entry counts of the existing tables.
    EXPECT_NE(ok.out.find("按现有类型表的条目数划分"), std::string::npos) << ok.out;
    for (std::uint32_t k = 0; k < 5; ++k) {
        EXPECT_TRUE(fs::exists(TypeTablePath(made, k, 1)));
        EXPECT_TRUE(fs::exists(TypeTablePath(made, k, 0)));
    }
    CliResult list = RunCli({"verify", folder.Package(0).string(), "--tables", made.string()});
    EXPECT_EQ(list.status, 0) << list.out << list.err;
    // With the hand-made tables this check reports a remark for the short list. With the made
    // tables it reports none.
    EXPECT_EQ(list.out.find("提示"), std::string::npos) << list.out;  // the made tables agree with the content

    // Without tables, an index that lost its last records fits no division.
    Bytes index = ReadAll(folder.game / "LINKDATA.IDX");
    // Keeps only the first 10 records, at 32 bytes each. With --no-tables the files can then be
    // divided no way at all, and the tool exits with status 1.
    index.resize(32 * 10);
    WriteAll(folder.game / "LINKDATA.IDX", index);
    CliResult refused = RunCli({"make-tables", folder.game.string(), "-o", made.string(), "--no-tables"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("无法仅凭数据包文件确定"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace vantrel::test
