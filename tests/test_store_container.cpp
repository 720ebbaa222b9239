// Compressed entry containers: layout of what the writer produces, what the
// reader accepts (both byte orders, the rounded-up last chunk) and what it
// refuses without leaving its buffers.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "base/bytes.hpp"
#include "codecs/container.hpp"
#include "base/messages.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

// Every third byte comes from the seeded Rng and the others rise by one every 50 bytes, so the
// data compresses well but not to nothing.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint32_t seed = 1) {
    std::vector<std::uint8_t> b(n);
    sample::Rng rng(seed);
    for (std::size_t i = 0; i < n; ++i) b[i] = (i % 3 == 0) ? static_cast<std::uint8_t>(rng.Next()) : static_cast<std::uint8_t>(i / 50);
    return b;
}

// Sizes the output with ContainerCapacityFor and passes that length in k. WriteChunkedContainer
// stores the length it wrote back in k, and the buffer is trimmed to it. Sizes are cast to 32
// bits, so inputs must stay below 4 GiB.
std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& src, std::uint32_t chunk, unsigned threads = 1) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(ContainerCapacityFor(static_cast<std::uint32_t>(src.size()), chunk)));
    std::uint32_t k = static_cast<std::uint32_t>(out.size());
    EXPECT_EQ(WriteChunkedContainer(src.data(), static_cast<std::uint32_t>(src.size()), chunk, out.data(), &k, threads),
              kContainerWritten);
    out.resize(k);
    return out;
}

std::vector<std::uint8_t> ToBigEndian(std::vector<std::uint8_t> c) { return sample::ToBigEndianContainer(std::move(c)); }

TEST(ContainerWriter, LayoutOfAHundredThousandBytes) {
    // 100000 bytes in 32768-byte chunks make three full chunks and a last piece of 100000 - 3 *
    // 32768 = 1696 bytes.
    const auto src = Pattern(100000);
    const auto c = Pack(src, 32768);
    // The header holds the chunk size, the chunk count and the total size as little-endian words
    // at 0, 4 and 8. Each chunk's stored length follows from offset 12.
    EXPECT_EQ(LoadLE32(c.data() + 0), 32768u);
    EXPECT_EQ(LoadLE32(c.data() + 4), 4u);
    EXPECT_EQ(LoadLE32(c.data() + 8), 100000u);
    // The writer pads the whole container to a multiple of 2048 bytes.
    EXPECT_EQ(c.size() % 2048, 0u);
    // Chunks start at 128 and follow each other on 128-byte steps; each holds
    // one zlib stream of its piece behind a length word.
    std::uint64_t p = 128;
    const std::uint32_t pieces[] = {32768, 32768, 32768, 1696};
    for (std::uint32_t i = 0; i < 4; ++i) {
        // The stored length counts the 4-byte length word, so the zlib stream is len - 4 bytes
        // starting at p + 4.
        const std::uint32_t len = LoadLE32(c.data() + 12 + 4 * i);
        ASSERT_EQ(LoadLE32(c.data() + p), len - 4);
        std::vector<std::uint8_t> piece(pieces[i]);
        uLongf got = piece.size();
        // uncompress gets exactly the piece size as room, so a stream that inflates to more than
        // its piece fails here.
        ASSERT_EQ(uncompress(piece.data(), &got, c.data() + p + 4, len - 4), Z_OK);
        ASSERT_EQ(got, pieces[i]);
        EXPECT_EQ(0, std::memcmp(piece.data(), src.data() + 32768ull * i, pieces[i]));
        // The next chunk starts at p plus len rounded up to 128.
        p += RoundUp64(len, 128);
    }
}

TEST(ContainerWriter, HeaderPaddingFollowsTheChunkCount) {
    // 29 chunks: a header of exactly 128 bytes; 30 chunks: 132 bytes padded to 256.
    for (auto [chunks, firstChunk] : {std::pair{29u, 128u}, std::pair{30u, 256u}}) {
        // With 128-byte chunks, 128 * chunks bytes of input fill exactly `chunks` pieces.
        const auto c = Pack(Pattern(128 * chunks), 128);
        EXPECT_EQ(LoadLE32(c.data() + 4), chunks);
        // The word at the first chunk's start is its stream length, which is the first table entry
        // minus 4. Finding it at firstChunk shows where the writer placed that chunk.
        EXPECT_EQ(LoadLE32(c.data() + firstChunk), LoadLE32(c.data() + 12) - 4) << chunks;
    }
}

TEST(ContainerWriter, RefusesBadArgumentsWithoutWriting) {
    const auto src = Pattern(1000);
    std::vector<std::uint8_t> out(4096, 0xAB);
    std::uint32_t k = 4096;
    // A chunk size of 100 is refused. The next two checks show that neither k nor any output byte
    // was changed.
    EXPECT_EQ(WriteChunkedContainer(src.data(), 1000, 100, out.data(), &k), kContainerChunkTooSmall);
    EXPECT_EQ(k, 4096u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xAB; }));
    // A zero size, a null source and a null length pointer are each refused with
    // kContainerMissingArgument.
    EXPECT_EQ(WriteChunkedContainer(src.data(), 0, 1024, out.data(), &k), kContainerMissingArgument);
    EXPECT_EQ(WriteChunkedContainer(nullptr, 1000, 1024, out.data(), &k), kContainerMissingArgument);
    EXPECT_EQ(WriteChunkedContainer(src.data(), 1000, 1024, out.data(), nullptr), kContainerMissingArgument);
    std::uint32_t tiny = 200;  // the chunk cannot fit behind the header
    EXPECT_EQ(WriteChunkedContainer(src.data(), 1000, 1024, out.data(), &tiny), kContainerMissingArgument);
}

TEST(ContainerWriter, OutputDoesNotDependOnThreads) {
    const auto src = Pattern(1 << 20, 9);
    // Thread counts of 1 and 2, and of 1 and 0, must give byte-identical containers.
    EXPECT_EQ(Pack(src, 32768, 1), Pack(src, 32768, 2));
    EXPECT_EQ(Pack(src, 4096, 1), Pack(src, 4096, 0));
}

TEST(ContainerReader, ReadsWhatTheWriterWroteInBothByteOrders) {
    for (std::uint32_t chunk : {128u, 1000u, 4096u, 65536u}) {
        // For every chunk size listed, 70001 + chunk leaves a remainder of 1 modulo 4. Rounding up
        // therefore always adds 3 bytes of padding.
        const auto src = Pattern(70001 + chunk);
        auto padded = src;
        // The writer gets the data zero-padded to a multiple of 4. The reader gets the true size,
        // so it must accept a last chunk that inflates to 3 bytes more than it keeps.
        padded.resize(RoundUp64(src.size(), 4), 0);
        const auto le = Pack(padded, chunk);
        // Each container is read once as written and once after conversion to big-endian.
        for (const auto& stored : {le, ToBigEndian(le)}) {
            std::vector<std::uint8_t> out;
            const Outcome o = UnpackContainer(stored, static_cast<std::uint32_t>(src.size()), out);
            ASSERT_TRUE(o.ok) << chunk;
            EXPECT_EQ(out, src) << chunk;
        }
    }
}

TEST(ContainerReader, ByteOrderDetectionDoesNotWrap) {
    // 64 chunks read little-endian give 2^30: 12 + 4 * 2^30 must not wrap to 12.
    const auto le = Pack(Pattern(64 * 128), 128);
    const auto be = ToBigEndian(le);
    ContainerHeader h;
    // The big-endian copy must be recognised as big-endian, and its chunk count must be decoded in
    // that order.
    ASSERT_TRUE(ReadContainerHeader(be, h));
    EXPECT_TRUE(h.bigEndian);
    EXPECT_EQ(h.chunkCount, 64u);
    ASSERT_TRUE(ReadContainerHeader(le, h));
    EXPECT_FALSE(h.bigEndian);
    EXPECT_EQ(h.chunkSize, 128u);
}

TEST(ContainerReader, AcceptsTheRoundedUpLastChunkOnly) {
    // A 1001-byte entry is packed from 1004 bytes: its last chunk inflates to
    // 3 bytes more than the entry holds.
    const auto src = Pattern(1001);
    auto padded = src;
    // The padding is 0x77 rather than zero, so a match with src also shows that the extra bytes
    // are dropped.
    padded.resize(1004, 0x77);
    // With 256-byte chunks, 1004 bytes make three full chunks and a last piece of 1004 - 768 = 236
    // bytes.
    const auto stored = Pack(padded, 256);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(UnpackContainer(stored, 1001, out).ok);
    EXPECT_EQ(out, src);
    // Seven bytes too many is damage, and so is a chunk short of the size.
    EXPECT_FALSE(UnpackContainer(Pack(Pattern(1008), 256), 1001, out).ok);
    // Claiming 1005 bytes makes the 1004 stored bytes fall one short.
    EXPECT_FALSE(UnpackContainer(stored, 1005, out).ok);
}

TEST(ContainerReader, RefusesDamage) {
    const auto src = Pattern(10000, 3);
    const auto good = Pack(src, 1024);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // 10000 bytes in 1024-byte chunks make 10 chunks, so a count of 9 falls short. Length word 9
    // is the last one, and the first chunk starts at 128 because the 52-byte header rounds up to
    // 128. Every damage must give EntryDamaged.
    const Case cases[] = {
        {"chunk size 0", [](auto& c) { StoreLE32(c.data(), 0); }},
        {"too few chunks", [](auto& c) { StoreLE32(c.data() + 4, 9); }},
        {"huge chunk count", [](auto& c) { StoreLE32(c.data() + 4, 0x3FFFFFFF); }},
        {"chunk length past the end", [](auto& c) { StoreLE32(c.data() + 12 + 4 * 9, 0x7FFFFFF0); }},
        {"corrupt zlib data", [](auto& c) { c[128 + 10] ^= 0xFF; c[128 + 11] ^= 0x55; }},
        {"truncated", [](auto& c) { c.resize(300); }},
        {"header only", [](auto& c) { c.resize(8); }},
        {"stored chunk longer than its piece",
         [](auto& c) {
             // Overwrites the word at 128, which should hold the first table length minus 4, with
             // len + 100. The chunk is then taken as stored as is, and the reader must still
             // refuse it.
             const std::uint32_t len = LoadLE32(c.data() + 12);
             StoreLE32(c.data() + 128, len + 100);  // no longer a compressed chunk
         }},
    };
    for (const Case& k : cases) {
        // Each case damages its own fresh copy of the good container.
        auto stored = good;
        k.damage(stored);
        std::vector<std::uint8_t> out;
        const Outcome o = UnpackContainer(stored, 10000, out);
        EXPECT_FALSE(o.ok) << k.what;
        EXPECT_EQ(o.code(), Msg::EntryDamaged) << k.what;
    }
}

TEST(ContainerReader, CopiesChunksStoredAsIs) {
    // A chunk whose first word is not its length minus 4 holds its bytes as
    // they are, behind a 4-byte field.
    std::vector<std::uint8_t> stored(128 + 4 + 200 + 100, 0);
    // Header: chunk size 256, one chunk, total size 200, and a table length of 200.
    StoreLE32(stored.data() + 0, 256);
    StoreLE32(stored.data() + 4, 1);
    StoreLE32(stored.data() + 8, 200);
    StoreLE32(stored.data() + 12, 200);
    // 0xFFFFFFFF is not the table length minus 4, so the reader copies this chunk's 200 bytes from
    // offset 132 instead of inflating them.
    StoreLE32(stored.data() + 128, 0xFFFFFFFF);
    for (int i = 0; i < 200; ++i) stored[128 + 4 + i] = static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(UnpackContainer(stored, 200, out).ok);
    ASSERT_EQ(out.size(), 200u);
    // Each output byte must equal its index, as written at offsets 132 to 331.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(out[i], i);
}

TEST(ReadStoredEntry, RecordChecks) {
    TempDir dir;
    const fs::path file = dir.path() / "LINKDATA0.BIN";
    const auto content = Pattern(6000);
    auto bytes = content;
    bytes.resize(8192, 0);
    // The package file is 8192 bytes long: the 6000 content bytes followed by zeros.
    WriteAll(file, bytes);
    std::vector<std::uint8_t> out;
    IndexRecord r{0, 6000, 6000, 0, {}};
    ASSERT_TRUE(ReadStoredEntry(file, r, out).ok);
    EXPECT_EQ(out, content);
    struct Case {
        const char* what;
        IndexRecord record;
    };
    // The refused records fail in these ways: 4096 + 6000 runs past 8192, 9000 starts past the end
    // of the file, and 6000 differs from 6001. A flag of 1 on raw bytes fails as not a container.
    const Case refused[] = {
        {"size of 4", {0, 4, 4, 0, {}}},
        {"size differs from stored size", {0, 6000, 6001, 0, {}}},
        {"runs past the end of the file", {4096, 6000, 6000, 0, {}}},
        {"offset past the end", {9000, 100, 100, 0, {}}},
        {"compressed flag 2", {0, 6000, 6000, 2, {}}},
        {"not a container", {0, 6000, 6000, 1, {}}},
    };
    for (const Case& c : refused) EXPECT_FALSE(ReadStoredEntry(file, c.record, out).ok) << c.what;
    // A file that does not exist is refused rather than read as empty.
    EXPECT_FALSE(ReadStoredEntry(dir.path() / "missing.bin", r, out).ok);
}

}  // namespace
}  // namespace vantrel::test
