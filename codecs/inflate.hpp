#pragma once
// Inflating one chunk of a compressed entry: a complete zlib stream (header,
// deflate data, adler32) into a bounded output. Read with libdeflate, which
// is about twice as fast as zlib per core; accepts and refuses exactly what
// zlib's uncompress does with the same output limit: the stream must end
// (with a valid checksum) within the input and without producing more than
// the limit; bytes after the stream's end are ignored.
#include <cstddef>
#include <cstdint>

namespace vantrel {

// Inflates `sourceLength` bytes at `source` into at most `limit` bytes at
// `target`. On success `produced` is the number of bytes written. False for
// any stream zlib's uncompress refuses.
bool InflateChunk(std::uint8_t* target, std::size_t limit, const std::uint8_t* source, std::size_t sourceLength,
                  std::size_t& produced);

// The same through zlib's uncompress: the reference the fast path is tested
// and measured against.
bool InflateChunkZlib(std::uint8_t* target, std::size_t limit, const std::uint8_t* source, std::size_t sourceLength,
                      std::size_t& produced);

}  // namespace vantrel
