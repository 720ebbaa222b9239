// The music link: the new file must hold exactly the bytes that writing the
// staged streams in place leaves (following streams moved, the table
// adjusted, the file never shortened).
#include "base/bytes.hpp"
#include "codecs/sound_bank.hpp"
#include "session/sound_stream.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

// The in-place save, slot by slot, on the file's bytes.
Bytes SavedInPlace(Bytes f, const std::vector<std::pair<std::uint32_t, Bytes>>& slots) {
    auto write = [&](std::uint64_t pos, const Bytes& data) {
        if (pos + data.size() > f.size()) f.resize(static_cast<std::size_t>(pos + data.size()), 0);
        std::copy(data.begin(), data.end(), f.begin() + static_cast<std::ptrdiff_t>(pos));
    };
    for (const auto& [e, bytes] : slots) {
        const std::uint32_t n = LoadLE32(f.data() + 20);
        std::vector<std::uint32_t> table(n);
        for (std::uint32_t i = 0; i < n; ++i) table[i] = LoadLE32(f.data() + 24 + 4 * i);
        const std::uint32_t start = table[e - 1];
        if (e < n) {
            const std::uint32_t current = table[e] - start;
            const std::uint32_t delta = static_cast<std::uint32_t>(bytes.size()) - current;
            const Bytes tail(f.begin() + table[e], f.end());
            for (std::uint32_t k = e; k < n; ++k) table[k] += delta;
            write(start, bytes);
            write(start + bytes.size(), tail);
            Bytes words(4 * n);
            for (std::uint32_t i = 0; i < n; ++i) StoreLE32(words.data() + 4 * i, table[i]);
            write(24, words);
        } else {
            write(start, bytes);
        }
    }
    return f;
}

TEST(SaveMusicLink, NewFileEqualsTheInPlaceResult) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, Bytes>> slots;
    };
    const std::vector<Case> cases = {
        {"same length", {{2, sample::MakeStream(256, 9)}}},
        {"100 longer", {{2, sample::MakeStream(356, 9)}}},
        {"shorter", {{1, sample::MakeStream(50, 9)}}},
        {"last stream longer", {{4, sample::MakeStream(200, 9)}}},
        {"last stream shorter", {{4, sample::MakeStream(10, 9)}}},
        {"two streams", {{3, sample::MakeStream(1000, 9)}, {1, sample::MakeStream(10, 8)}}},
        {"a block of any bytes", {{2, Noise(700, 3)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleFolder folder;
        const Bytes before = ReadAll(folder.MusicLink());
        PackageSession s;
        folder.Open(s, 5);
        for (const auto& [e, bytes] : c.slots) ASSERT_TRUE(StageWholeEntry(s, e, bytes).ok);
        s.currentEntryNumber = 2;
        s.currentSubItemNumber = 1;
        // The saving mode does not matter for the music link.
        ASSERT_TRUE(SaveChanges(s, Mode(SaveMode::Full)).ok);
        const Bytes after = ReadAll(folder.MusicLink());
        EXPECT_EQ(after, SavedInPlace(before, c.slots));
        EXPECT_FALSE(AnythingStaged(s));
        EXPECT_TRUE(SaveLeftovers(folder.game).empty());
        EXPECT_EQ(s.currentEntryNumber, 2u);
        // Stream 2 is loaded again (a block that is no stream cannot be read back).
        EXPECT_EQ(s.current.loaded, std::string(c.what) != "a block of any bytes");
    }
}

TEST(SaveMusicLink, LongerStreamMovesTheFollowingStarts) {
    SampleFolder folder;
    PackageSession s;
    folder.Open(s, 5);
    const Bytes before = ReadAll(folder.MusicLink());
    const auto streams = AllContents(folder, 5);
    const Bytes longer = sample::MakeStream(356, 9);  // stream 2 grows by 100
    ASSERT_TRUE(StageWholeEntry(s, 2, longer).ok);
    ASSERT_TRUE(SaveChanges(s).ok);
    const Bytes after = ReadAll(folder.MusicLink());
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(LoadLE32(after.data() + 24 + 4 * i), LoadLE32(before.data() + 24 + 4 * i) + (i >= 2 ? 100 : 0));
    EXPECT_EQ(after.size(), before.size() + 100);
    const auto saved = AllContents(folder, 5);
    EXPECT_EQ(saved[0], streams[0]);
    EXPECT_EQ(saved[1], longer);
    EXPECT_EQ(saved[2], streams[2]);
    EXPECT_EQ(saved[3], streams[3]);
}

TEST(SaveMusicLink, DamagedTableKeepsTheStreamStaged) {
    SampleFolder folder;
    Bytes file = ReadAll(folder.MusicLink());
    StoreLE32(file.data() + 24 + 4 * 2, 0x7FFFFFF0);  // stream 3 starts far past the end
    WriteAll(folder.MusicLink(), file);
    PackageSession s;
    folder.Open(s, 5);
    ASSERT_TRUE(StageWholeEntry(s, 2, sample::MakeStream(300, 1)).ok);
    ASSERT_TRUE(StageWholeEntry(s, 1, sample::MakeStream(100, 2)).ok);
    const Outcome o = SaveChanges(s);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(MessageText(o.message).find("00002"), std::string::npos) << MessageText(o.message);
    // Stream 1 has the same length: written; stream 2 would need the tail
    // from the damaged start of stream 3: kept.
    EXPECT_EQ(FindStagedEntry(s, 1), nullptr);
    EXPECT_NE(FindStagedEntry(s, 2), nullptr);
    EXPECT_EQ(ReadAll(folder.MusicLink()), SavedInPlace(file, {{1, sample::MakeStream(100, 2)}}));
}

// Replacements of streams, save after save: every stream reads back as last
// written and the offset table matches the file.
TEST(SaveMusicLink, SequencesOfReplacementsKeepEveryStream) {
    struct Step {
        std::uint32_t stream;
        std::uint32_t payload;
        std::uint32_t fill = 0;  // zero bytes after the stream in the file
    };
    const struct {
        const char* what;
        std::vector<std::vector<Step>> saves;  // the replacements of each save
    } cases[] = {
        {"shorter then longer", {{{3, 100}}, {{3, 3000}}}},
        {"longer then shorter", {{{3, 3000}}, {{3, 100}}}},
        {"last stream shorter then longer", {{{4, 10}}, {{4, 4000}}}},
        {"first stream, then the next", {{{1, 5}}, {{2, 900}}, {{1, 2000}}}},
        {"same stream twice before one save", {{{2, 50}, {2, 1500}}}},
        {"every stream at once", {{{1, 300}, {2, 20}, {3, 5000}, {4, 1}}, {{2, 700}, {4, 9000}}}},
        {"a stream with fill bytes, then replaced", {{{2, 64, 400}}, {{2, 100}}, {{2, 3000}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SampleFolder folder;
        std::vector<Bytes> expected = folder.sample.musicStreams;
        std::uint64_t seed = 100;
        for (const auto& save : c.saves) {
            PackageSession s;
            folder.Open(s, 5);
            for (const Step& step : save) {
                const Bytes stream = sample::MakeStream(step.payload, seed++);
                Bytes fileBytes = stream;
                fileBytes.resize(stream.size() + step.fill, 0);
                const fs::path file = folder.dir.path() / "r.kvs";
                WriteAll(file, fileBytes);
                ASSERT_TRUE(ImportSound(s, step.stream, 1, file).ok);
                expected[step.stream - 1] = stream;
            }
            ASSERT_TRUE(SaveChanges(s).ok);
            // The table matches the file: each stream starts where the table says.
            const Bytes f = ReadAll(folder.MusicLink());
            const std::uint32_t n = LoadLE32(f.data() + 20);
            ASSERT_EQ(n, expected.size());
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint32_t at = LoadLE32(f.data() + 24 + 4 * i);
                ASSERT_LE(at + 8ull, f.size());
                EXPECT_EQ(LoadLE32(f.data() + at), kSoundMagic) << i + 1;
            }
            EXPECT_EQ(AllContents(folder, 5), expected);
        }
    }
}

}  // namespace
}  // namespace vantrel::test
