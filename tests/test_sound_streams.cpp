// Sound banks and streams: finding the streams, exporting one, replacing a
// music link stream.
#include "session/data_block.hpp"
#include "codecs/sound_bank.hpp"
#include "session/sound_stream.hpp"
#include "base/bytes.hpp"
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

using sample::Bytes;

// Turns a byte vector into the start offsets that ScanSoundBank reports for the streams of a bank.
// An empty result means no stream was found.
std::vector<std::uint32_t> Scan(const Bytes& b) { return ScanSoundBank(b.data(), b.size()); }

// A stream's length is its payload plus 32 header bytes, and the walk steps by that length rounded
// up to 256. For example, 224 gives 256, a step of 256, so the next stream starts at 256. Then 225
// gives 257 and 300 gives 332, each a step of 512, so the next starts are 768 and 1280.
TEST(SoundBank, StreamsStepByTheirLengthRoundedUpTo256) {
    // Payloads 224, 225, 300, 1000: lengths 256, 257, 332, 1032.
    EXPECT_EQ(Scan(sample::MakeSoundBank({224, 225, 300, 1000}, 1)), (std::vector<std::uint32_t>{0, 256, 768, 1280}));
    // Total lengths 300, 256, 1000.
    EXPECT_EQ(Scan(sample::MakeSoundBank({268, 224, 968}, 2)), (std::vector<std::uint32_t>{0, 512, 768}));
    // A chunk that is not a stream is stepped over by its length field like any other.
    Bytes mixed = sample::MakeSoundBank({100, 100, 100}, 3);
    // Payload 100 gives a length of 132, rounded up to 256, so the chunks start at 0, 256 and 512.
    // Changing the first byte at 256 drops that chunk from the result, but its length field still
    // moves the walk on to 512.
    mixed[256] = 'X';
    EXPECT_EQ(Scan(mixed), (std::vector<std::uint32_t>{0, 512}));
}

// The good bank has streams at 0, 256 and 768. In each case only the second chunk's length field
// is damaged. The walk keeps the positions it has reached and stops at the bad step rather than
// looping or jumping backwards.
TEST(SoundBank, DamagedBanksEndTheWalk) {
    const Bytes good = sample::MakeSoundBank({224, 225, 300}, 4);
    const struct {
        const char* what;
        std::uint32_t secondPayload;
        std::vector<std::uint32_t> positions;
    } cases[] = {
        // 2^32 - 1 + 32 wraps to 31 in 32 bits, which would step back into the bank.
        {"payload length 2^32 - 1", 0xFFFFFFFFu, {0, 256}},
        // 2^32 - 32 + 32 is 0 in 32 bits: the walk would stand still.
        {"payload length 2^32 - 32", 0xFFFFFFE0u, {0, 256}},
        {"step past the entry", 5000, {0, 256}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bank = good;
        // The payload length field sits 4 bytes into the chunk header.
        StoreLE32(bank.data() + 256 + 4, c.secondPayload);
        EXPECT_EQ(Scan(bank), c.positions);
    }
    // Seven bytes cannot hold a 4-byte tag and a 4-byte length, so the scan finds nothing.
    EXPECT_TRUE(Scan(Bytes{'K', 'O', 'V', 'S', 0, 0, 0}).empty());  // fewer than 8 bytes
    EXPECT_TRUE(Scan(Bytes{}).empty());
}

// Stream numbers here count from 1.
Outcome ExportStream(const Bytes& bank, std::uint32_t n, const fs::path& out) {
    return WriteSoundStream(bank.data(), bank.size(), n, out);
}

// Each exported file must equal a stream built alone from the same payload length and seed. The
// test expects the bank to seed its i-th stream (counting from 0) with 41 + i.
TEST(SoundStream, ExportWritesHeaderAndPayloadOnly) {
    TempDir dir;
    const std::vector<std::uint32_t> payloads = {224, 225, 300, 1000};
    const Bytes bank = sample::MakeSoundBank(payloads, 41);
    for (std::uint32_t i = 0; i < payloads.size(); ++i) {
        const fs::path out = dir.path() / ("s" + std::to_string(i + 1) + ".kvs");
        ASSERT_TRUE(ExportStream(bank, i + 1, out).ok);
        EXPECT_EQ(ReadAll(out), sample::MakeStream(payloads[i], 41 + i)) << i + 1;
    }

    // Numbers that name no stream, a stream running past the bank, an
    // unwritable file: refused, no file made.
    Bytes cut = bank;
    // Stream 4 starts at 1280. Keeping its 32 header bytes and only 500 of its 1000 payload bytes
    // leaves a length field that runs past the end of the bytes.
    cut.resize(1280 + 32 + 500);
    // The bytes member is a reference to bank or cut, which both outlive the loop.
    const struct {
        const char* what;
        const Bytes& bytes;
        std::uint32_t stream;
        fs::path out;
        Msg message;
    } refusals[] = {
        {"stream 0", bank, 0, dir.path() / "r0.kvs", Msg::StreamOutOfRange},
        {"stream beyond the streams found", bank, 5, dir.path() / "r5.kvs", Msg::StreamOutOfRange},
        {"last stream cut short", cut, 4, dir.path() / "cut.kvs", Msg::StreamDamaged},
        {"no such folder", bank, 1, dir.path() / "none" / "x.kvs", Msg::ExportFailed},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        const Outcome o = ExportStream(r.bytes, r.stream, r.out);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.code(), r.message);
        // A refused export must not leave a partly written file behind.
        EXPECT_FALSE(fs::exists(r.out));
    }
}

// The call loads package 0's compressed sound entry at sub-item 2 and exports stream 2. The seed
// 122 matches how the sample folder built that stream.
TEST(SoundStream, ExportFromPackagesAndTheMusicLink) {
    SampleFolder folder;
    const fs::path out = folder.dir.path() / "a.kvs";
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kSoundCompressed, 2);
    ASSERT_TRUE(ExportSoundStream(s, 2, out).ok);
    EXPECT_EQ(ReadAll(out), sample::MakeStream(224, 122));

    // BGMLINK.G1L: the stream of entry e is (e, 1); there is no stream 2.
    folder.Load(s, 5, 3, 1);
    // musicStreams is indexed from 0, so index 2 holds the stream of music link entry 3.
    ASSERT_TRUE(ExportSoundStream(s, 1, out).ok);
    EXPECT_EQ(ReadAll(out), folder.sample.musicStreams[2]);
    EXPECT_EQ(ExportSoundStream(s, 2, out).code(), Msg::StreamOutOfRange);

    // A model entry does not parse as a sound bank, so stream export is refused.
    folder.Load(s, 0, sample::entry0::kModel);
    EXPECT_EQ(ExportSoundStream(s, 1, out).code(), Msg::NotSoundBank);

    const fs::path viaCli = folder.dir.path() / "cli.kvs";
    // The command-line form takes the file, entry number, stream number, output path and tables
    // folder. Exit status 0 means written; status 1 carries the refusal text on stderr and creates
    // no file.
    const CliResult r = RunCli({"export-sound", folder.MusicLink().string(), "4", "1", "-o", viaCli.string(), "--tables",
                                folder.tools.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(viaCli), folder.sample.musicStreams[3]);
    const CliResult bank = RunCli({"export-sound", folder.Package(0).string(), std::to_string(sample::entry0::kSoundBank),
                                   "3", "-o", viaCli.string(), "--tables", folder.tools.string()});
    EXPECT_EQ(bank.status, 0) << bank.err;
    EXPECT_EQ(ReadAll(viaCli), sample::MakeStream(300, 43));
    const CliResult beyond = RunCli({"export-sound", folder.Package(0).string(), std::to_string(sample::entry0::kSoundBank),
                                     "5", "-o", (folder.dir.path() / "no.kvs").string(), "--tables", folder.tools.string()});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("声音编号超出范围！"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.dir.path() / "no.kvs"));
}

// subItemOffsets still lists the 4 streams of the old bytes. ExportSoundStream rescans the
// one-stream bank now loaded, so stream 4 is out of range and stream 1 is the new one.
TEST(SoundStream, ExportFindsTheStreamsOfTheBytesItHas) {
    // After a data import the loaded entry holds other bytes than its stream
    // table was made from; the export goes by the bytes.
    SampleFolder folder;
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kSoundBank, 4);
    const fs::path block = folder.dir.path() / "short.data";
    WriteAll(block, sample::MakeSoundBank({50}, 9));
    ASSERT_TRUE(ImportDataBlock(s, sample::entry0::kSoundBank, block).ok);
    EXPECT_EQ(s.current.subItemOffsets.size(), 4u);
    const fs::path out = folder.dir.path() / "x.kvs";
    EXPECT_EQ(ExportSoundStream(s, 4, out).code(), Msg::StreamOutOfRange);
    ASSERT_TRUE(ExportSoundStream(s, 1, out).ok);
    EXPECT_EQ(ReadAll(out), sample::MakeStream(50, 9));
}

// Each case opens a fresh session, so staging slots do not carry over between cases. In every case
// the staged slot and the current view hold exactly the file's bytes, and both save and undo
// become enabled.
TEST(SoundStream, ImportReplacesAMusicLinkStream) {
    SampleFolder folder;
    const fs::path dir = folder.dir.path();
    const Bytes same = sample::MakeStream(777, 900);
    const Bytes shorter = sample::MakeStream(100, 901);
    const Bytes longer = sample::MakeStream(2000, 902);
    WriteAll(dir / "same.kvs", same);
    WriteAll(dir / "shorter.kvs", shorter);
    WriteAll(dir / "longer.kvs", longer);

    const struct {
        const char* what;
        fs::path file;
        Bytes staged;
    } cases[] = {
        {"same length", dir / "same.kvs", same},
        {"shorter: staged at its own length too", dir / "shorter.kvs", shorter},
        {"longer: staged at its own length", dir / "longer.kvs", longer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackageSession s;
        folder.Load(s, 5, 3, 1);
        const Outcome o = ImportSound(s, 3, 1, c.file);
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        const StagedEntrySlot* slot = FindStagedEntry(s, 3);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->bytes(), c.staged);
        EXPECT_EQ(Bytes(s.current.bytes.begin(), s.current.bytes.begin() + s.current.size), c.staged);
        EXPECT_TRUE(s.flags.saveEnabled);
        EXPECT_TRUE(s.flags.undoEnabled);
    }

    // From another selection: the stream is loaded first.
    PackageSession s;
    // The selection starts at music link entry 1, sub-item 0. The import moves it to entry 3,
    // stream 1 before staging.
    folder.Load(s, 5, 1, 0);
    ASSERT_TRUE(ImportSound(s, 3, 1, dir / "same.kvs").ok);
    EXPECT_EQ(s.currentEntryNumber, 3u);
    EXPECT_EQ(s.currentSubItemNumber, 1u);
    EXPECT_EQ(FindStagedEntry(s, 3)->bytes(), same);
}

// Every case loads entry 1, sub-item 1 first, then checks that the refusal staged nothing, left
// save disabled and kept the selection and the loaded bytes as they were.
TEST(SoundStream, ImportRefusalsChangeNothing) {
    SampleFolder folder;
    const fs::path dir = folder.dir.path();
    WriteAll(dir / "s.kvs", sample::MakeStream(10, 1));
    // A WAV file, and a stream cut shorter than its length field says.
    const std::string wav = "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0";
    WriteAll(dir / "a.wav", Bytes(wav.begin(), wav.end()));
    Bytes cut = sample::MakeStream(500, 2);
    // Dropping one byte makes the stream shorter than its own length field.
    cut.resize(cut.size() - 1);
    WriteAll(dir / "cut.kvs", cut);
    const struct {
        const char* what;
        int package;
        std::uint32_t entry, stream;
        fs::path file;
        Msg message;
    } cases[] = {
        {"a package's sound bank", 0, sample::entry0::kSoundBank, 1, dir / "s.kvs", Msg::SoundImportMusicLinkOnly},
        {"stream 2 of a music link entry", 5, 2, 2, dir / "s.kvs", Msg::StreamOutOfRange},
        {"stream 0", 5, 2, 0, dir / "s.kvs", Msg::StreamOutOfRange},
        {"entry beyond the music link", 5, 99, 1, dir / "s.kvs", Msg::EntryOutOfRange},
        {"file missing", 5, 2, 1, dir / "none.kvs", Msg::FileReadFailed},
        {"a WAV file", 5, 2, 1, dir / "a.wav", Msg::NotSoundStream},
        {"a stream shorter than its length field", 5, 2, 1, dir / "cut.kvs", Msg::NotSoundStream},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackageSession s;
        folder.Load(s, c.package, 1, 1);
        const CurrentEntry before = s.current;
        const Outcome o = ImportSound(s, c.entry, c.stream, c.file);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.code(), c.message);
        EXPECT_FALSE(AnythingStaged(s));
        EXPECT_FALSE(s.flags.saveEnabled);
        EXPECT_EQ(s.currentEntryNumber, 1u);
        EXPECT_EQ(s.currentSubItemNumber, 1u);
        EXPECT_EQ(s.current.bytes, before.bytes);
        EXPECT_EQ(s.current.size, before.size);
    }

    PackageSession full;
    folder.Load(full, 5, 2, 1);
    // Filling every staging slot with other entries leaves no room, so the import must fail with
    // StagingFull before it touches the current bytes.
    for (std::uint32_t i = 0; i < kStagingSlots; ++i) ASSERT_TRUE(StageWholeEntry(full, 100 + i, Bytes{1}).ok);
    const Bytes before = full.current.bytes;
    EXPECT_EQ(ImportSound(full, 2, 1, dir / "s.kvs").code(), Msg::StagingFull);
    EXPECT_EQ(full.current.bytes, before);
    EXPECT_EQ(FindStagedEntry(full, 2), nullptr);
}

// Over a music link stream a data import must parse as one stream, though zero fill after it is
// accepted. An ordinary package entry takes any bytes.
TEST(SoundStream, DataImportOverAMusicLinkStreamMustBeAStream) {
    SampleFolder folder;
    const fs::path dir = folder.dir.path();
    WriteAll(dir / "p.bmp", Bytes(300, 0x42));
    const Bytes padded = [] {
        Bytes b = sample::MakeStream(64, 3);
        b.resize(b.size() + 160, 0);  // fill after the stream is allowed
        return b;
    }();
    WriteAll(dir / "padded.kvs", padded);
    PackageSession s;
    folder.Load(s, 5, 2, 1);
    EXPECT_EQ(ImportDataBlock(s, 2, dir / "p.bmp").code(), Msg::NotSoundStream);
    EXPECT_FALSE(AnythingStaged(s));
    ASSERT_TRUE(ImportDataBlock(s, 2, dir / "padded.kvs").ok);
    EXPECT_EQ(FindStagedEntry(s, 2)->bytes(), padded);
    // Any bytes may still replace an ordinary entry.
    PackageSession p;
    folder.Load(p, 0, sample::entry0::kSoundBank);
    EXPECT_TRUE(ImportDataBlock(p, sample::entry0::kSoundBank, dir / "p.bmp").ok);
}

}  // namespace
}  // namespace vantrel::test
