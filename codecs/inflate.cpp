#include "codecs/inflate.hpp"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>

namespace vantrel {

namespace {

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor per thread: it holds only tables, so reusing it costs
// nothing and saves an allocation per chunk.
libdeflate_decompressor* ThreadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
    return d.get();
}

}  // namespace

bool InflateChunk(std::uint8_t* target, std::size_t limit, const std::uint8_t* source, std::size_t sourceLength,
                  std::size_t& produced) {
    produced = 0;
    libdeflate_decompressor* d = ThreadDecompressor();
    if (d == nullptr) return InflateChunkZlib(target, limit, source, sourceLength, produced);
    std::size_t consumed = 0, written = 0;
    // With both sizes asked for, libdeflate accepts a stream that ends before
    // the input does (as uncompress does) and one that yields less than the
    // limit; a stream that would yield more is refused as lacking space.
    const libdeflate_result r =
        libdeflate_zlib_decompress_ex(d, source, sourceLength, target, limit, &consumed, &written);
    if (r == LIBDEFLATE_SUCCESS) {
        produced = written;
        return true;
    }
    // A refusal is always zlib's own answer: whatever libdeflate refuses
    // (damaged data, too little room, or a stream its decoder is stricter
    // about than zlib's) is inflated again by zlib, which decides. Refused
    // chunks are rare, so the second pass costs nothing in practice.
    return InflateChunkZlib(target, limit, source, sourceLength, produced);
}

bool InflateChunkZlib(std::uint8_t* target, std::size_t limit, const std::uint8_t* source, std::size_t sourceLength,
                      std::size_t& produced) {
    produced = 0;
    if (limit > 0xFFFFFFFFu || sourceLength > 0xFFFFFFFFu) return false;
    uLongf out = static_cast<uLongf>(limit);
    const int rc = ::uncompress(target, &out, source, static_cast<uLong>(sourceLength));
    if (rc != Z_OK) return false;
    produced = static_cast<std::size_t>(out);
    return true;
}

}  // namespace vantrel
