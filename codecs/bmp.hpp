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
    std::uint32_t bitsWord = 0;  // u32 at byte 28: bits a pixel, compression's low half above
    std::uint64_t pixelOffset = kBmpHeaderSize;
    std::uint64_t rowStride = 0;  // bytes from one stored row to the next
    std::uint32_t absHeight() const {
        return static_cast<std::uint32_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    }
    bool topDown() const { return height < 0; }
};

enum class BmpProblem {
    None,
    NotBmp,          // does not begin with "BM"
    HeaderTruncated, // shorter than the 54 header bytes
    BadBits,         // u32 at byte 28 is neither 24 nor 32
};

// Reads the header fields in the order import tests them. The pixel data
// starts at the offset field (byte 10) when it names a place at or past the
// 54-byte header, else at 54; 24-bit rows are padded to a multiple of 4 bytes.
BmpProblem ReadBmpLayout(const std::uint8_t* bytes, std::size_t size, BmpLayout& layout);

// True when the file holds every pixel row the header promises (the last row
// without its padding).
bool BmpPixelsPresent(const BmpLayout& layout, std::size_t size);

// The raster of a BMP whose layout passed and whose pixels are present:
// 24-bit pixels get alpha 255, 32-bit ones are copied as they are; bottom-up
// files have their rows put top first. Throws std::bad_alloc when the raster
// cannot be allocated.
PictureRaster BmpToRaster(const std::uint8_t* bytes, const BmpLayout& layout);

}  // namespace vantrel
