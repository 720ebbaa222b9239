// The package check: a clean sample game passes; each kind of damage in a
// table of generated packages is found at its entry and nowhere else; the
// command line reports it and fails.
#include "codecs/model_geometry.hpp"
#include "codecs/obj_reader.hpp"
#include "codecs/obj_writer.hpp"
#include "base/bytes.hpp"
#include "base/message_catalog.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

// A sample game written with damage: `content` changes entries before they
// are stored, `files` changes the written files.
struct DamagedGame {
    // The members are initialised in declaration order, so `dir` exists before `game` and `tools`
    // are built from its path.
    TempDir dir;
    fs::path game = dir.path() / "game";
    fs::path tools = dir.path() / "tools";
    // The content hook runs before the game is written and the files hook after it. An empty hook
    // is skipped.
    DamagedGame(const std::function<void(sample::SampleGame&)>& content,
                const std::function<void(DamagedGame&)>& files) {
        sample::SampleGame g = sample::BuildSampleGame();
        if (content) content(g);
        if (!sample::WriteSampleGame(g, game, tools)) ADD_FAILURE() << "sample not written";
        if (files) files(*this);
    }
    // Changes word `field` (0 offset, 2 size, 4 stored size, 6 compressed) of
    // the index record of entry e of package 0.
    void Record(std::uint32_t e, int field, std::uint32_t value) {
        Bytes index = ReadAll(game / "LINKDATA.IDX");
        // Records are 32 bytes and entry numbers are one-based. Field 6, for example, is the word
        // at byte 24 of the record.
        StoreLE32(index.data() + (e - 1) * 32 + 4 * field, value);
        WriteAll(game / "LINKDATA.IDX", index);
    }
    std::uint32_t RecordWord(std::uint32_t e, int field) {
        const Bytes index = ReadAll(game / "LINKDATA.IDX");
        return LoadLE32(index.data() + (e - 1) * 32 + 4 * field);
    }
    void FlipPackageByte(std::uint64_t at) {
        Bytes bin = ReadAll(game / "LINKDATA0.BIN");
        // The XOR with 0x5A always changes the byte.
        bin[at] ^= 0x5A;
        WriteAll(game / "LINKDATA0.BIN", bin);
    }
    // The check of package 0, straight from the files (no open).
    VerifyReport Verify() {
        const Bytes index = ReadAll(game / "LINKDATA.IDX");
        const Bytes table = ReadAll(tools / "LINKDATA0.DATAINFO");
        std::vector<IndexRecord> records;
        // The record count is the first word of the type table, so the table decides how many
        // index records are checked.
        for (std::uint32_t i = 0; i < LoadLE32(table.data()); ++i) records.push_back(DecodeIndexRecord(&index[32 * i]));
        VerifyInput input;
        input.packagePath = game / "LINKDATA0.BIN";
        input.records = records;
        input.typeTable = table;
        return VerifyPackage(input, 2);
    }
};

// A mutable reference to the content of one-based entry e of package 0, changed before the game is
// written.
Bytes& Content(sample::SampleGame& g, std::uint32_t e) { return g.packages[0][e - 1].content; }

// Every folder from 0 to 5 is clean, and only package 0 has a finding: a remark, not damage, at
// the short picture list.
TEST(Verify, SampleGamePassesWithTheShortPictureListAsARemark) {
    SampleFolder folder;
    for (int k = 0; k <= 5; ++k) {
        const VerifyReport report = VerifyFolder(folder, k);
        EXPECT_TRUE(report.Clean()) << "package " << k << "\n" << FindingsText(report);
        if (k != 0) {
            EXPECT_TRUE(report.findings.empty()) << FindingsText(report);
        }
    }
    const VerifyReport report = VerifyFolder(folder, 0);
    EXPECT_EQ(report.entries, 14u);
    ASSERT_EQ(report.findings.size(), 1u) << FindingsText(report);
    EXPECT_EQ(report.findings[0].entryNumber, e0::kPackShortList);
    EXPECT_FALSE(report.findings[0].damaged);
    EXPECT_EQ(report.shapes[static_cast<int>(EntryShape::TexturePack)], 3u);
    EXPECT_EQ(report.shapes[static_cast<int>(EntryShape::Model)], 2u);
    EXPECT_EQ(report.shapes[static_cast<int>(EntryShape::SoundBank)], 2u);
    EXPECT_EQ(report.shapes[static_cast<int>(EntryShape::Empty)], 1u);
}

// Each case damages one entry, either in its content before writing or in the written files.
// Exactly one entry must count as damaged, every damaged finding must sit at that entry, and one
// of them must carry the expected message.
TEST(Verify, EachKindOfDamageIsFoundAtItsEntry) {
    struct Case {
        const char* what;
        std::uint32_t entry;
        Msg message;
        std::function<void(sample::SampleGame&)> content;
        std::function<void(DamagedGame&)> files;
    };
    const std::vector<Case> cases = {
        {"stored bytes past the end of the package", e0::kMusic, Msg::CheckOutsideFile, nullptr,
         [](DamagedGame& d) { d.Record(e0::kMusic, 0, 0x7FFFF000); }},
        {"compressed flag 2", e0::kMotion, Msg::CheckCompressedFlag, nullptr,
         [](DamagedGame& d) { d.Record(e0::kMotion, 6, 2); }},
        {"stored-as-is entry whose sizes differ", e0::kUnknownType, Msg::CheckRawSizes, nullptr,
         [](DamagedGame& d) { d.Record(e0::kUnknownType, 2, 3001); }},
        {"damaged chunk of a little-endian container", e0::kPackCompressed, Msg::CheckInflate, nullptr,
         [](DamagedGame& d) { d.FlipPackageByte(d.RecordWord(e0::kPackCompressed, 0) + 128 + 4 + 20); }},
        {"damaged chunk of a big-endian container", e0::kBigEndian, Msg::CheckInflate, nullptr,
         [](DamagedGame& d) { d.FlipPackageByte(d.RecordWord(e0::kBigEndian, 0) + 128 + 4 + 20); }},
        {"recorded size beyond what the chunks hold", e0::kOddSize, Msg::CheckInflate, nullptr,
         [](DamagedGame& d) { d.Record(e0::kOddSize, 2, 5001 + 4096); }},
        {"recorded size beyond any inflation", e0::kOddSize, Msg::CheckTooLarge, nullptr,
         [](DamagedGame& d) { d.Record(e0::kOddSize, 2, 0xFFFFFF00u); }},
        {"picture table past the end of the pack", e0::kPackRaw, Msg::CheckPictureTable,
         [](sample::SampleGame& g) { StoreLE32(Content(g, e0::kPackRaw).data() + 16, 0x10000000); }, nullptr},
        {"picture header past the end of the pack", e0::kPackRaw, Msg::CheckPicture,
         [](sample::SampleGame& g) { StoreLE32(Content(g, e0::kPackRaw).data() + 40 + 4, 0x00FFFFFF); }, nullptr},
        {"pixel data past the end of a compressed pack", e0::kPackCompressed, Msg::CheckPicture,
         [](sample::SampleGame& g) { Content(g, e0::kPackCompressed).resize(Content(g, e0::kPackCompressed).size() - 64); },
         nullptr},
        {"model chunk run leaving the entry", e0::kModel, Msg::CheckModelChunks,
         [](sample::SampleGame& g) { StoreLE32(Content(g, e0::kModel).data() + 12, 0x7FFFFFFF); }, nullptr},
        {"too many vertex buffers", e0::kModel, Msg::CheckModelVertices,
         [](sample::SampleGame& g) {
             Bytes& m = Content(g, e0::kModel);
             const auto sections = LocateGeometrySections(m.data(), m.size());
             // ASSERT works here because the lambda returns void.
             ASSERT_TRUE(sections.has_value());
             StoreLE32(m.data() + sections->vertexSection + 8, 100000);
         },
         nullptr},
        {"index buffer past the end of a compressed model", e0::kModelCompressed, Msg::CheckModelIndices,
         [](sample::SampleGame& g) {
             Bytes& m = Content(g, e0::kModelCompressed);
             const auto sections = LocateGeometrySections(m.data(), m.size());
             ASSERT_TRUE(sections.has_value());
             StoreLE32(m.data() + sections->indexSection + 12, 0x7FFFFFFF);
         },
         nullptr},
        {"last sound stream past the end of the bank", e0::kSoundBank, Msg::CheckStream,
         [](sample::SampleGame& g) { StoreLE32(Content(g, e0::kSoundBank).data() + 1280 + 4, 5000); }, nullptr},
        {"type record outside the type table", e0::kModel, Msg::CheckTypeRecord, nullptr,
         [](DamagedGame& d) {
             Bytes t = ReadAll(d.tools / "LINKDATA0.DATAINFO");
             StoreLE32(t.data() + 4 + 4 * (e0::kModel - 1), 0x7FFFFFF0);
             WriteAll(d.tools / "LINKDATA0.DATAINFO", t);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedGame d(c.content, c.files);
        const VerifyReport report = d.Verify();
        EXPECT_FALSE(report.Clean());
        // The short-list remark is not damage, so it does not raise this count.
        EXPECT_EQ(report.damagedEntries, 1u) << FindingsText(report);
        bool found = false;
        for (const auto& f : report.findings)
            if (f.damaged) {
                EXPECT_EQ(f.entryNumber, c.entry) << MessageText(f.message);
                // Several damaged findings at the same entry are allowed; only one needs the
                // expected message.
                found = found || f.message.code == c.message;
            }
        EXPECT_TRUE(found) << FindingsText(report);
    }
}

// Points the music entry's stored bytes 1000 bytes into the motion entry's. The overlap is only a
// remark, and its first argument names the other entry, kMotion, as five digits.
TEST(Verify, SharedStoredBytesAreARemark) {
    DamagedGame d(nullptr, [](DamagedGame& g) { g.Record(e0::kMusic, 0, g.RecordWord(e0::kMotion, 0) + 1000); });
    const VerifyReport report = d.Verify();
    EXPECT_TRUE(report.Clean()) << FindingsText(report);
    bool found = false;
    for (const auto& f : report.findings)
        found = found || (f.entryNumber == e0::kMusic && !f.damaged &&
                          f.message.code == Msg::CheckOverlap && MessageText(f.message.args.at(0)) == "00010");
    EXPECT_TRUE(found) << FindingsText(report);
}

// Overwriting one word of the music link file must give exactly one finding, counted as damage, at
// entry 3.
TEST(Verify, MusicLinkStreamOutsideTheFile) {
    SampleFolder folder;
    Bytes file = ReadAll(folder.MusicLink());
    StoreLE32(file.data() + 24 + 4 * 2, 0x7FFFFFF0);
    WriteAll(folder.MusicLink(), file);
    const VerifyReport report = VerifyMusicLink(folder.MusicLink());
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].entryNumber, 3u);
    EXPECT_EQ(report.damagedEntries, 1u);
}

// A clean run exits 0, reports no damage and still lists the short-list remark for entry 00013.
// Setting the compressed flag of kMotion to 2, byte 24 of its record, must make the run exit 1,
// name entry 00010 with that flag and count one damage.
TEST(Verify, CommandLineReportsDamageAndFails) {
    SampleFolder folder;
    const std::string tables = folder.tools.string();
    CliResult clean = RunCli({"verify", folder.Package(0).string(), "--tables", tables});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_NE(clean.out.find("未发现损坏"), std::string::npos) << clean.out;
    EXPECT_NE(clean.out.find("条目 00013：提示："), std::string::npos) << clean.out;

    Bytes index = ReadAll(folder.game / "LINKDATA.IDX");
    StoreLE32(index.data() + (e0::kMotion - 1) * 32 + 24, 2);
    WriteAll(folder.game / "LINKDATA.IDX", index);
    CliResult damaged = RunCli({"verify", folder.Package(0).string(), "--tables", tables, "--threads", "1"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.out.find("条目 00010：损坏：压缩标志无效（只能是 0 或 1）：2"), std::string::npos)
        << damaged.out;
    EXPECT_NE(damaged.out.find("发现损坏：1 处"), std::string::npos) << damaged.out;
}

}  // namespace
}  // namespace vantrel::test
