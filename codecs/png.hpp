#pragma once
// PNG files: reading 8-bit (and 16-bit) grey, grey with alpha, RGB, RGBA and
// palette images into a BGRA raster, and writing a raster as an 8-bit RGBA
// PNG compressed for speed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "codecs/raster.hpp"

namespace vantrel {

// True when the bytes begin with the eight-byte PNG signature.
bool HasPngSignature(const std::uint8_t* bytes, std::size_t size);

enum class PngProblem {
    None,
    NotPng,   // no PNG signature
    Damaged,  // the header or the image data cannot be read
};

// Width and height from the header, without decoding the image.
PngProblem ReadPngSize(const std::uint8_t* bytes, std::size_t size, std::uint32_t& width, std::uint32_t& height);

// The whole image as blue, green, red, alpha (not premultiplied; grey and
// palette images expanded, images without alpha opaque, 16-bit channels
// reduced to 8 bits). Throws std::bad_alloc when the raster cannot be
// allocated.
PngProblem DecodePng(const std::uint8_t* bytes, std::size_t size, PictureRaster& raster);

// An 8-bit RGBA PNG of the raster, written with fast compression; nothing when
// the raster is empty or inconsistent or the encoder fails.
std::optional<std::vector<std::uint8_t>> EncodePng(const PictureRaster& raster);

}  // namespace vantrel
