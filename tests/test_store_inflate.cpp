// The fast chunk inflater against zlib's uncompress: the same answer (accepted
// or refused) and the same bytes for every chunk of the sample game, for a
// table of damaged chunks, and for many chunks damaged at random.
#include <zlib.h>

#include <cstring>

#include "base/bytes.hpp"
#include "codecs/inflate.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A refusal empties out, so two refusals compare equal however much either library wrote before
// failing.
struct Answer {
    bool ok = false;
    Bytes out;
};

// Fills limit + 16 bytes with 0xA5 but tells InflateChunk only limit. The 16 guard bytes then show
// any write past the limit.
Answer Fast(const Bytes& in, std::size_t limit) {
    Answer a;
    a.out.assign(limit + 16, 0xA5);
    std::size_t produced = 0;
    a.ok = InflateChunk(a.out.data(), limit, in.data(), in.size(), produced);
    // Nothing may be written past the limit.
    for (std::size_t i = limit; i < a.out.size(); ++i) EXPECT_EQ(a.out[i], 0xA5) << "byte " << i;
    // On success the output is trimmed to what was produced, which can be less than the limit.
    a.out.resize(a.ok ? produced : 0);
    return a;
}

// Prepares the same buffer for the zlib-based reference, without the guard check.
Answer Zlib(const Bytes& in, std::size_t limit) {
    Answer a;
    a.out.assign(limit + 16, 0xA5);
    std::size_t produced = 0;
    a.ok = InflateChunkZlib(a.out.data(), limit, in.data(), in.size(), produced);
    a.out.resize(a.ok ? produced : 0);
    return a;
}

// Both libraries agree on `in` with the output limits around `expected`.
void ExpectSameAnswers(const Bytes& in, std::size_t expected, const std::string& what) {
    // Tries the exact size, one byte over, 1000 bytes over, one byte under and 0. When expected is
    // 0, the limit 0 is simply tried three times.
    for (const std::size_t limit : {expected, expected + 1, expected + 1000, expected > 0 ? expected - 1 : 0,
                                    std::size_t{0}}) {
        const Answer z = Zlib(in, limit), f = Fast(in, limit);
        ASSERT_EQ(f.ok, z.ok) << what << ", limit " << limit;
        ASSERT_EQ(f.out, z.out) << what << ", limit " << limit;
    }
}

// Level 0 gives stored blocks, and the default level is zlib's own choice.
Bytes Compress(const Bytes& src, int level = Z_DEFAULT_COMPRESSION) {
    Bytes out(compressBound(static_cast<uLong>(src.size())));
    uLongf n = out.size();
    EXPECT_EQ(compress2(out.data(), &n, src.data(), static_cast<uLong>(src.size()), level), Z_OK);
    out.resize(n);
    return out;
}

// Every fifth byte is random, and the rest are letters that advance every 9 bytes and repeat after
// z.
Bytes Text(std::size_t n, std::uint64_t seed) {
    Bytes b(n);
    sample::Rng rng(seed);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = i % 5 == 0 ? static_cast<std::uint8_t>(rng.Next()) : static_cast<std::uint8_t>('a' + (i / 9) % 26);
    return b;
}

TEST(Inflate, EveryChunkOfTheSampleGameInflatesAlikeInBothLibraries) {
    const sample::SampleGame game = sample::BuildSampleGame();
    int chunks = 0;
    for (const auto& package : game.packages)
        for (const sample::SampleEntry& e : package) {
            if (!e.compressed) continue;
            sample::SampleEntry little = e;  // the chunks are the same in either byte order
            little.bigEndian = false;
            const Bytes stored = sample::StoredForm(little);
            const std::uint32_t n = LoadLE32(stored.data() + 4);
            // The first chunk starts at the 12-byte header plus 4 bytes per chunk, rounded up to
            // 128, as the writer lays it out.
            std::uint64_t p = RoundUp64(12 + 4ull * n, 128);
            for (std::uint32_t i = 0; i < n; ++i, ++chunks) {
                const std::uint32_t len = LoadLE32(stored.data() + 12 + 4ull * i);
                // The stream runs from p + 4 to p + len, skipping the chunk's length word.
                const Bytes z(stored.begin() + static_cast<std::ptrdiff_t>(p + 4),
                              stored.begin() + static_cast<std::ptrdiff_t>(p + len));
                // Every piece is chunkSize except the last, which gets what remains of the content
                // rounded up to 4. For example, 1001 bytes in 256-byte chunks leave 1004 - 768 =
                // 236 for chunk 3.
                const std::size_t piece = std::min<std::size_t>(e.chunkSize, RoundUp64(e.content.size(), 4) - e.chunkSize * i);
                ExpectSameAnswers(z, piece, e.what + ", chunk " + std::to_string(i));
                const Answer f = Fast(z, piece);
                ASSERT_TRUE(f.ok);
                Bytes padded = e.content;
                padded.resize(RoundUp64(padded.size(), 4), 0);
                EXPECT_EQ(0, std::memcmp(f.out.data(), padded.data() + e.chunkSize * i, piece));
                p += RoundUp64(len, 128);
            }
        }
    // Guards against a sample game with too few compressed chunks to test anything.
    EXPECT_GT(chunks, 10);
}

TEST(Inflate, DamagedChunksAreRefusedOrAcceptedAlike) {
    const Bytes src = Text(5000, 3);
    const Bytes good = Compress(src);
    struct Case {
        const char* what;
        std::function<Bytes(Bytes)> damage;
    };
    const std::vector<Case> cases = {
        {"intact", [](Bytes b) { return b; }},
        {"trailing bytes after the stream", [](Bytes b) { b.insert(b.end(), {1, 2, 3, 4, 5}); return b; }},
        {"a second stream behind the first", [&](Bytes b) { b.insert(b.end(), good.begin(), good.end()); return b; }},
        {"last checksum byte missing", [](Bytes b) { b.pop_back(); return b; }},
        {"whole checksum missing", [](Bytes b) { b.resize(b.size() - 4); return b; }},
        {"cut in half", [](Bytes b) { b.resize(b.size() / 2); return b; }},
        {"header only", [](Bytes b) { b.resize(2); return b; }},
        {"empty input", [](Bytes) { return Bytes{}; }},
        {"checksum wrong", [](Bytes b) { b.back() ^= 0x01; return b; }},
        {"header check bits wrong", [](Bytes b) { b[1] ^= 0x01; return b; }},
        {"method not deflate", [](Bytes b) { b[0] = 0x79; b[1] = static_cast<std::uint8_t>(31 - (0x7900 % 31)); return b; }},
        {"window over 32 KiB", [](Bytes b) { b[0] = 0x88; b[1] = static_cast<std::uint8_t>(31 - (0x8800 % 31)); return b; }},
        {"preset dictionary asked for", [](Bytes b) {
             // Sets the preset-dictionary bit 0x20, then raises the byte until 0x7800 plus it is a
             // multiple of 31. 0x7820 already is, so 31 is added and the byte becomes 0x3F; only
             // the dictionary flag is left wrong.
             b[0] = 0x78; b[1] = 0x20; b[1] = static_cast<std::uint8_t>(b[1] + 31 - ((0x7800 + b[1]) % 31)); return b; }},
        {"deflate data flipped", [](Bytes b) { b[b.size() / 2] ^= 0x40; return b; }},
        {"reserved block type", [](Bytes b) { b[2] = static_cast<std::uint8_t>((b[2] & ~0x06) | 0x06); return b; }},
        {"raw deflate without zlib header", [](Bytes b) { return Bytes(b.begin() + 2, b.end() - 4); }},
        {"stored blocks", [&](Bytes) { return Compress(src, 0); }},
        {"stored block length check wrong", [&](Bytes) { Bytes s = Compress(src, 0); s[5] ^= 0xFF; return s; }},
        {"empty content", [](Bytes) { return Compress(Bytes{}); }},
    };
    // Every case is compared at all five limits around the 5000 undamaged bytes.
    for (const Case& c : cases) ExpectSameAnswers(c.damage(good), src.size(), c.what);
    // The limit decides alike: exactly the content fits, one byte less does not.
    EXPECT_TRUE(Fast(good, src.size()).ok);
    EXPECT_FALSE(Fast(good, src.size() - 1).ok);
}

TEST(Inflate, RandomlyDamagedChunksGetZlibsAnswer) {
    sample::Rng rng(99);
    int refused = 0, accepted = 0;
    // Each round compresses 200 to 3199 bytes at a level from 0 to 9.
    for (int round = 0; round < 3000; ++round) {
        const Bytes src = Text(200 + rng.Next() % 3000, static_cast<std::uint64_t>(round));
        Bytes z = Compress(src, round % 10);
        // Damage kinds: 0 flips one bit, 1 truncates, possibly to nothing, and 2 replaces one byte
        // after the header. 3 XORs four random bytes, 4 appends up to 8 junk bytes, and 5 changes
        // nothing.
        switch (rng.Next() % 6) {
            case 4:  // left whole, with bytes behind it
                for (std::uint32_t i = rng.Next() % 9; i > 0; --i) z.push_back(static_cast<std::uint8_t>(rng.Next()));
                break;
            case 5: break;  // left whole: only the limit below decides
            case 0: z[rng.Next() % z.size()] ^= static_cast<std::uint8_t>(1u << (rng.Next() % 8)); break;
            case 1: z.resize(rng.Next() % z.size()); break;
            case 2: z[2 + rng.Next() % (z.size() - 2)] = static_cast<std::uint8_t>(rng.Next()); break;
            default:
                for (int i = 0; i < 4; ++i) z[rng.Next() % z.size()] ^= static_cast<std::uint8_t>(rng.Next());
        }
        // One round in eight cuts the limit to 1 to 100 bytes under the content. The 200-byte
        // minimum keeps that above zero.
        const std::size_t limit = rng.Next() % 8 == 0 ? src.size() - 1 - rng.Next() % 100 : src.size();
        const Answer zl = Zlib(z, limit), f = Fast(z, limit);
        ASSERT_EQ(f.ok, zl.ok) << "round " << round;
        ASSERT_EQ(f.out, zl.out) << "round " << round;
        (zl.ok ? accepted : refused) += 1;
    }
    // The thresholds check that the damage mix yields many refusals and many acceptances, not just
    // one kind of answer.
    EXPECT_GT(refused, 1000);
    EXPECT_GT(accepted, 500);
}

}  // namespace
}  // namespace vantrel::test
