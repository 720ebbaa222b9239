// Every file operation of a save made to fail in turn, alone (the save must
// report it, clean up and keep what is unsaved staged) or together with all
// that follow (the disk as a crash at that moment leaves it: the next open
// must settle it). Either way the package and the index read back with the
// old contents or the new ones, never a mix.
#include "base/messages.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

struct Scenario {
    const char* name;
    int package;  // 0 or 5 (the music link)
    SaveMode mode;
};

void Stage(PackageSession& s, int package) {
    if (package == 5) {
        ASSERT_TRUE(StageWholeEntry(s, 2, sample::MakeStream(356, 9)).ok);
        ASSERT_TRUE(StageWholeEntry(s, 4, sample::MakeStream(20, 8)).ok);
        return;
    }
    ASSERT_TRUE(StageWholeEntry(s, e0::kUnknownType, Noise(5000, 1)).ok);
    ASSERT_TRUE(StageWholeEntry(s, e0::kOddSize, Noise(3000, 2)).ok);
    ASSERT_TRUE(StagePicture(s, e0::kPackCompressed, 2, Raster(32, 32, 3)).ok);
}

TEST(SaveFaults, EachFileOperationFailingInTurn) {
    for (const Scenario sc : {Scenario{"append", 0, SaveMode::Append}, Scenario{"full", 0, SaveMode::Full},
                              Scenario{"music link", 5, SaveMode::Append}}) {
        SCOPED_TRACE(sc.name);
        // The contents before and after a save that goes through.
        std::vector<Bytes> before, after;
        int operations = 0;
        {
            SampleFolder folder;
            before = AllContents(folder, sc.package);
            PackageSession s;
            folder.Open(s, sc.package);
            Stage(s, sc.package);
            CountingFiles counting;
            SaveOptions options = Mode(sc.mode);
            options.files = &counting;
            ASSERT_TRUE(SaveChanges(s, options).ok);
            operations = counting.Count();
            after = AllContents(folder, sc.package);
            ASSERT_NE(before, after);
        }
        ASSERT_GT(operations, 5);

        for (int n = 1; n <= operations; ++n) {
            for (const bool crash : {false, true}) {
                SCOPED_TRACE(testing::Message() << "operation " << n << (crash ? " and all after it" : " alone"));
                SampleFolder folder;
                PackageSession s;
                folder.Open(s, sc.package);
                Stage(s, sc.package);
                CountingFiles failing(n, crash);
                SaveOptions options = Mode(sc.mode);
                options.files = &failing;
                const Outcome o = SaveChanges(s, options);
                EXPECT_FALSE(s.busy);
                if (!o.ok) {
                    EXPECT_FALSE(o.message.empty());
                }

                if (!crash) {
                    // Reported and cleaned up; the session agrees with the disk.
                    for (const auto& name : SaveLeftovers(folder.game)) {
                        EXPECT_TRUE(o.ok && name == kJournalName) << name << ": " << MessageText(o.message);
                    }
                    if (sc.package != 5) {
                        EXPECT_EQ(SerializeIndex(s), ReadAll(folder.game / "LINKDATA.IDX"));
                    }
                    const bool saved = !AnythingStaged(s);
                    EXPECT_EQ(saved, o.ok) << MessageText(o.message);
                    EXPECT_EQ(s.flags.saveEnabled, !saved);
                    EXPECT_EQ(AllContents(folder, sc.package), saved ? after : before) << MessageText(o.message);
                } else {
                    const auto contents = AllContents(folder, sc.package);  // the open settles the folder
                    EXPECT_TRUE(contents == before || contents == after);
                }
                EXPECT_TRUE(SaveLeftovers(folder.game).empty());
                if (sc.package != 5) {
                    // The other packages sharing the index are intact.
                    PackageSession other;
                    folder.Open(other, 1);
                    for (std::uint32_t e = 1; e <= other.openEntryCount(); ++e) {
                        EXPECT_EQ(EntryContent(other, e), folder.sample.packages[1][e - 1].content);
                    }
                }
            }
        }
    }
}

TEST(SaveFaults, ShortDiskIsRefusedBeforeWriting) {
    struct SmallDisk : FileSystem {
        std::optional<std::uint64_t> FreeSpace(const fs::path&) override { return 3u << 20; }
    } smallDisk;
    for (const Scenario sc : {Scenario{"append", 0, SaveMode::Append}, Scenario{"full", 0, SaveMode::Full},
                              Scenario{"music link", 5, SaveMode::Append}}) {
        SCOPED_TRACE(sc.name);
        SampleFolder folder;
        PackageSession s;
        folder.Open(s, sc.package);
        // 4 MiB to store: more than the 3 MiB free.
        ASSERT_TRUE(StageWholeEntry(s, sc.package == 5 ? 2 : e0::kMotion, Noise(4u << 20, 1)).ok);
        const fs::path file = sc.package == 5 ? folder.MusicLink() : folder.Package(0);
        const Bytes before = ReadAll(file);
        SaveOptions options = Mode(sc.mode);
        options.files = &smallDisk;
        const Outcome o = SaveChanges(s, options);
        EXPECT_EQ(o.code(), Msg::SaveDiskFull) << MessageText(o.message);
        EXPECT_EQ(ReadAll(file), before);
        EXPECT_TRUE(SaveLeftovers(folder.game).empty());
        EXPECT_TRUE(AnythingStaged(s));
    }
}

TEST(SaveFaults, OpenSettlesLeftoversAndRefusesADamagedJournal) {
    SampleFolder folder;
    // Temporary files of a save that stopped before its switch go away.
    for (const char* name : {"LINKDATA0.BIN.vantrel-new", "LINKDATA0.BIN.vantrel-parts", "LINKDATA.IDX.vantrel-new",
                             "vantrel-save.journal.vantrel-new", "BGMLINK.G1L.vantrel-new"})
        WriteAll(folder.game / name, Noise(100, 1));
    WriteAll(folder.game / "LINKDATA0.BIN.keep", Noise(10, 2));  // not ours
    PackageSession s;
    folder.Open(s, 5);
    EXPECT_TRUE(SaveLeftovers(folder.game).empty());
    EXPECT_TRUE(fs::exists(folder.game / "LINKDATA0.BIN.keep"));

    // A journal whose check does not match is not acted on.
    SaveJournal journal;
    journal.kind = SaveJournal::Kind::Full;
    journal.package = "LINKDATA0.BIN";
    journal.newPackage = "LINKDATA0.BIN.vantrel-new";
    journal.newIndex = "LINKDATA.IDX.vantrel-new";
    Bytes bytes = EncodeJournal(journal);
    ASSERT_TRUE(DecodeJournal(bytes).has_value());
    bytes[30] ^= 1;
    EXPECT_FALSE(DecodeJournal(bytes).has_value());
    WriteAll(folder.game / kJournalName, bytes);
    PackageSession refused;
    SetToolsFolder(refused, folder.tools);
    const Outcome o = OpenPackage(refused, folder.Package(0));
    EXPECT_EQ(o.code(), Msg::RecoveryFailed) << MessageText(o.message);
    // A journal naming files outside the folder is refused as well.
    journal.newPackage = "../LINKDATA0.BIN";
    EXPECT_FALSE(DecodeJournal(EncodeJournal(journal)).has_value());
}

}  // namespace
}  // namespace vantrel::test
