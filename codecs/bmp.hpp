#pragma once
// BMP files: the 32-bit top-down form the editor writes, and the 24- and
// 32-bit uncompressed forms picture import reads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "codecs/raster.hpp"

namespace vantrel {

inline constexpr std::size_t kBmpHeaderSize = 54;

// The 54-byte header for a raster: "BM", file size w*h*4 + 54, pixel data at
// 54, a 40-byte info header with width w, height -h (rows top to bottom), one
// plane, 32 bits a pixel, no compression, image size w*h*4, zeros elsewhere.
// Nothing when the file size would not fit 32 bits.
std::optional<std::array<std::uint8_t, kBmpHeaderSize>> RasterBmpHeader(const PictureRaster& raster);

// The whole file: header followed by the raster unchanged.
std::optional<std::vector<std::uint8_t>> RasterBmpBytes(const PictureRaster& raster);

// Writes the file (replacing any file there, never leaving a partial one).
bool WriteRasterBmp(const std::filesystem::path& path, const PictureRaster& raster);

// What picture import learns from a BMP's header.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;   // negative: rows top to bottom
    std::uint32_t bitsWord = 0;  // bits a pixel: 24 or 32 once the layout passed
    std::uint64_t pixelOffset = kBmpHeaderSize;
    std::uint64_t rowStride = 0;  // bytes from one stored row to the next
    // Bit fields of a 32-bit pixel (read as a little-endian u32); all zero for
    // the plain forms, whose bytes are blue, green, red (and alpha) as they are.
    // A zero alpha mask in a bit-field file means opaque pixels.
    bool bitFields = false;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    std::uint32_t absHeight() const {
        return static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    }
    bool topDown() const { return height < 0; }
};

enum class BmpProblem {
    None,
    NotBmp,          // does not begin with "BM"
    HeaderTruncated, // shorter than its headers
    BadBits,         // not 24 or 32 bits uncompressed, nor 32 bits in bit fields
};

// Reads the header fields in the order import tests them. Accepted: the
// 12-byte core header and every info header of 40 bytes or more (40, 52, 56,
// 108, 124) with 24 or 32 bits a pixel, uncompressed (compression 0) or, for
// 32 bits, in bit fields (compression 3, masks after a 40-byte header or inside
// a larger one; compression 6 adds the alpha mask). Masks must be non-empty
// runs of set bits that do not overlap. The pixel data starts at the offset
// field (byte 10) when it names a place at or past the headers, else right
// after them; 24-bit rows are padded to a multiple of 4 bytes.
BmpProblem ReadBmpLayout(const std::uint8_t* bytes, std::size_t size, BmpLayout& layout);

// True when the file holds every pixel row the header promises (the last row
// without its padding).
bool BmpPixelsPresent(const BmpLayout& layout, std::size_t size);

// The raster of a BMP whose layout passed and whose pixels are present:
// 24-bit pixels get alpha 255, plain 32-bit ones are copied as they are, bit
// fields are widened to 8 bits a channel (alpha 255 without an alpha mask);
// bottom-up files have their rows put top first. Throws std::bad_alloc when
// the raster cannot be allocated.
PictureRaster BmpToRaster(const std::uint8_t* bytes, const BmpLayout& layout);

}  // namespace vantrel
