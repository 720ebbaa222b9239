#pragma once
// Stored form of compressed entries: a header with the chunk size, the chunk
// count, the total size and one length per chunk, then the chunks, each on a
// 128-byte boundary, each one zlib stream behind its own length word. The
// editor writes little-endian containers; the reader accepts both orders.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/outcome.hpp"

namespace vantrel {

struct ContainerHeader {
    bool bigEndian = false;
    std::uint32_t chunkSize = 0;
    std::uint32_t chunkCount = 0;
    std::uint32_t totalSize = 0;
};

// Reads the header words of a container in its own byte order. The byte order
// is decided by the chunk count: little-endian when 12 + 4 * count (without
// overflow) is below the stored length. False when fewer than 12 bytes.
bool ReadContainerHeader(std::span<const std::uint8_t> stored, ContainerHeader& out);

// Unpacks a container of `stored` bytes into exactly `size` bytes of `dest`,
// reusing its storage. After a failure `dest` may hold part of the entry.
// A container whose chunks could not hold `size` bytes (each compressed chunk
// inflates to less than 1032 times its stored length) is refused before
// `dest` grows.
// Every chunk but the last must inflate to the chunk size; the last chunk may
// inflate to 1-3 bytes past `size` when the container was written from a
// source rounded up to 4 bytes. `threads` 0: all cores (used for 8+ chunks).
Outcome UnpackContainer(std::span<const std::uint8_t> stored, std::uint32_t size,
                        std::vector<std::uint8_t>& dest, unsigned threads = 0);

// Result codes of WriteChunkedContainer.
inline constexpr int kContainerMissingArgument = 0;  // or a chunk did not fit
inline constexpr int kContainerChunkTooSmall = 1;
inline constexpr int kContainerWritten = 3;

// Packs `length` bytes into a little-endian container with chunks of
// `chunkSize` bytes, compressing each chunk with zlib's default level. On
// success `capacity` becomes the container's length rounded up to 2048 and the
// result is kContainerWritten; spare bytes up to that length are zero. The
// output is the same whatever the number of threads.
int WriteChunkedContainer(const std::uint8_t* source, std::uint32_t length, std::uint32_t chunkSize,
                          std::uint8_t* output, std::uint32_t* capacity, unsigned threads = 0);

// The most bytes WriteChunkedContainer can report for a source of `length`
// bytes in chunks of `chunkSize` (taken as 128 when smaller): the header, and
// every chunk at zlib's worst case (compressBound) plus its length word, each
// on a 128-byte boundary, the whole rounded up to 2048. Data that does not
// compress grows by that much, nearly double in 128-byte chunks.
std::uint64_t ContainerSizeBound(std::uint64_t length, std::uint32_t chunkSize);

// Reads the header words from the first 12 bytes of a container of
// `storedSize` bytes (the byte order depends on that length, as above).
bool ReadContainerHeader(std::span<const std::uint8_t> first, std::uint64_t storedSize, ContainerHeader& out);

// The output capacity the save paths reserve for a source of L bytes.
std::uint64_t ContainerCapacityFor(std::uint32_t length, std::uint32_t chunkSize);

}  // namespace vantrel
