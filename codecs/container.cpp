#include "codecs/container.hpp"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/bytes.hpp"
#include "base/file_io.hpp"
#include "codecs/inflate.hpp"
#include "base/messages.hpp"
#include "base/parallel.hpp"

namespace vantrel {

namespace {

constexpr std::size_t kParallelChunkThreshold = 8;

// The most a zlib stream of n bytes can inflate to is below 1032 * n: the
// densest deflate code spends at least 2 bits (a 1-bit length code for a
// 258-byte match and a 1-bit distance code) on 258 bytes of output, and the
// stream's 2-byte header, 4-byte checksum, block headers and its first
// literal only lower that. A chunk that claims more cannot be genuine, so a
// record is refused on it before any room for the entry is taken.
constexpr std::uint64_t kMaxInflateRatio = 1032;

struct ChunkPlan {
    std::uint64_t dataPos = 0;     // where the chunk's data starts in the stored bytes
    std::uint32_t dataLength = 0;  // compressed: zlib stream length; raw: bytes to copy
    bool compressed = false;
    std::uint64_t destPos = 0;
    std::uint32_t minOut = 0;  // the chunk must yield between minOut and maxOut bytes
    std::uint32_t maxOut = 0;
};

}  // namespace

bool ReadContainerHeader(std::span<const std::uint8_t> stored, ContainerHeader& out) {
    return ReadContainerHeader(stored, stored.size(), out);
}

bool ReadContainerHeader(std::span<const std::uint8_t> stored, std::uint64_t storedSize, ContainerHeader& out) {
    if (stored.size() < 12) return false;
    const std::uint32_t countLE = LoadLE32(stored.data() + 4);
    const bool big = !(12 + 4 * static_cast<std::uint64_t>(countLE) < storedSize);
    auto word = [&](std::size_t pos) { return big ? LoadBE32(stored.data() + pos) : LoadLE32(stored.data() + pos); };
    out.bigEndian = big;
    out.chunkSize = word(0);
    out.chunkCount = word(4);
    out.totalSize = word(8);
    return true;
}

Outcome UnpackContainer(std::span<const std::uint8_t> stored, std::uint32_t size,
                        std::vector<std::uint8_t>& dest, unsigned threads) {
    const Outcome damaged = Outcome::Fail(Msg::EntryDamaged);
    ContainerHeader header;
    if (!ReadContainerHeader(stored, header)) return damaged;
    const std::uint64_t storedSize = stored.size();
    const std::uint64_t chunkSize = header.chunkSize;
    const std::uint64_t n = header.chunkCount;
    // The writer packs sources rounded up to 4 bytes, so the chunks may cover
    // up to that length; they must cover at least `size`.
    const std::uint64_t padded = RoundUp64(size, 4);
    if (chunkSize == 0 || n == 0 || chunkSize * (n - 1) >= padded || chunkSize * n < size) return damaged;
    if (!InBounds(storedSize, 12, 4 * n)) return damaged;
    auto word = [&](std::uint64_t pos) {
        return header.bigEndian ? LoadBE32(stored.data() + pos) : LoadLE32(stored.data() + pos);
    };

    std::vector<ChunkPlan> plan(static_cast<std::size_t>(n));
    std::uint64_t p = RoundUp64(12 + 4 * n, 128);
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint32_t len = word(12 + 4 * i);
        if (!InBounds(storedSize, p, len)) return damaged;
        ChunkPlan& c = plan[static_cast<std::size_t>(i)];
        c.destPos = chunkSize * i;
        const bool last = i + 1 == n;
        c.minOut = static_cast<std::uint32_t>(last ? size - c.destPos : chunkSize);
        c.maxOut = static_cast<std::uint32_t>(last ? padded - c.destPos : chunkSize);
        if (len >= 4 && word(p) == len - 4) {
            c.compressed = true;
            c.dataPos = p + 4;
            c.dataLength = len - 4;
            if (kMaxInflateRatio * c.dataLength < c.minOut) return damaged;
        } else {
            // A chunk stored as is: its bytes follow a 4-byte field.
            if (!InBounds(storedSize, p + 4, len) || len < c.minOut || len > c.maxOut) return damaged;
            c.dataPos = p + 4;
            c.dataLength = len;
        }
        p += RoundUp64(len, 128);
    }

    // The destination's own storage is reused: a caller that reads entry after
    // entry into one buffer pays neither allocation nor page faults again.
    std::vector<std::uint8_t>& out = dest;
    if (out.size() < padded) out.resize(static_cast<std::size_t>(padded));
    std::atomic<bool> failed{false};
    auto unpackOne = [&](std::size_t i) {
        const ChunkPlan& c = plan[i];
        std::uint8_t* target = out.data() + c.destPos;
        if (!c.compressed) {
            std::memcpy(target, stored.data() + c.dataPos, c.dataLength);
            return;
        }
        std::size_t produced = 0;
        if (!InflateChunk(target, c.maxOut, stored.data() + c.dataPos, c.dataLength, produced) ||
            produced < c.minOut)
            failed.store(true, std::memory_order_relaxed);
    };
    const unsigned useThreads = plan.size() >= kParallelChunkThreshold ? threads : 1;
    ParallelFor(plan.size(), useThreads, unpackOne);
    if (failed.load()) return damaged;
    out.resize(size);
    return Outcome::Ok();
}

std::uint64_t ContainerSizeBound(std::uint64_t length, std::uint32_t chunkSize) {
    const std::uint64_t c = std::max<std::uint32_t>(chunkSize, 128);
    const std::uint64_t n = length / c + (length % c != 0 ? 1 : 0);
    if (n == 0) return 0;
    auto chunkBound = [](std::uint64_t piece) {
        return RoundUp64(::compressBound(static_cast<uLong>(piece)) + 4ull, 128);
    };
    const std::uint64_t total =
        RoundUp64(12 + 4 * n, 128) + (n - 1) * chunkBound(c) + chunkBound(length - c * (n - 1));
    return RoundUp64(total, 2048);
}

std::uint64_t ContainerCapacityFor(std::uint32_t length, std::uint32_t chunkSize) {
    if (chunkSize == 0) return 0;
    return static_cast<std::uint64_t>(length) + (length / chunkSize) * 128ull + 2048;
}

int WriteChunkedContainer(const std::uint8_t* source, std::uint32_t length, std::uint32_t chunkSize,
                          std::uint8_t* output, std::uint32_t* capacity, unsigned threads) {
    if (source == nullptr || output == nullptr || capacity == nullptr || length == 0 || chunkSize == 0 ||
        *capacity == 0)
        return kContainerMissingArgument;
    if (chunkSize < 128) return kContainerChunkTooSmall;
    const std::uint64_t K = *capacity;
    const std::uint64_t n = length / chunkSize + (length % chunkSize != 0 ? 1 : 0);
    const std::uint64_t headerEnd = RoundUp64(12 + 4 * n, 128);
    if (headerEnd > K) return kContainerMissingArgument;
    auto pieceLength = [&](std::uint64_t i) -> uLong {
        return static_cast<uLong>(i + 1 < n ? chunkSize : length - chunkSize * (n - 1));
    };

    // Each chunk is compressed into a scratch buffer of its own (in parallel
    // when there are enough chunks), then laid out in order.
    std::vector<std::vector<Bytef>> packed(static_cast<std::size_t>(n));
    std::vector<uLongf> packedLength(static_cast<std::size_t>(n), 0);
    std::atomic<bool> failed{false};
    auto packOne = [&](std::size_t i) {
        const uLong piece = pieceLength(i);
        packed[i].resize(::compressBound(piece));
        uLongf produced = packed[i].size();
        if (::compress(packed[i].data(), &produced, source + chunkSize * static_cast<std::uint64_t>(i), piece) !=
            Z_OK)
            failed.store(true, std::memory_order_relaxed);
        packedLength[i] = produced;
    };
    ParallelFor(packed.size(), n >= 2 ? threads : 1, packOne);
    if (failed.load()) return kContainerMissingArgument;

    std::uint64_t p = headerEnd;
    std::memset(output, 0, static_cast<std::size_t>(headerEnd));
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::uint64_t z = packedLength[static_cast<std::size_t>(i)];
        if (p + 4 > K || z > K - p - 4) return kContainerMissingArgument;
        StoreLE32(output + p, static_cast<std::uint32_t>(z));
        std::memcpy(output + p + 4, packed[static_cast<std::size_t>(i)].data(), static_cast<std::size_t>(z));
        StoreLE32(output + 12 + 4 * i, static_cast<std::uint32_t>(z + 4));
        const std::uint64_t next = p + RoundUp64(z + 4, 128);
        std::memset(output + p + 4 + z, 0, static_cast<std::size_t>(std::min(next, K) - (p + 4 + z)));
        p = next;
    }
    StoreLE32(output + 0, chunkSize);
    StoreLE32(output + 4, static_cast<std::uint32_t>(n));
    StoreLE32(output + 8, length);
    // The caller stores `total` bytes of the output: they must all be inside it.
    const std::uint64_t total = RoundUp64(p, 2048);
    if (total > K) return kContainerMissingArgument;
    std::memset(output + p, 0, static_cast<std::size_t>(total - p));
    *capacity = static_cast<std::uint32_t>(total);
    return kContainerWritten;
}

}  // namespace vantrel
