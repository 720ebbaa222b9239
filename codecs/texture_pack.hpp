#pragma once
// Texture packs: a tagged header, a picture table, and per picture a short or
// long header followed by the pixel data of its mip chain.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

struct PictureHeader {
    std::uint32_t formatCode = 0;     // 1: 32-bit BGRA, 6: DXT1, anything else: DXT5
    std::uint32_t mipLevelCount = 0;  // 0..15
    std::uint32_t width = 0;          // power of two, 1..32768
    std::uint32_t height = 0;
    std::uint32_t layoutFlags = 0;
    std::uint64_t pixelOffset = 0;  // absolute offset of the pixel data in the entry
};

// Bytes 1..3 of the entry are 'T', '1', 'G'.
bool IsTexturePack(const std::uint8_t* bytes, std::size_t size);

// Picture count and absolute header offsets. A table that runs past the end
// of the entry means no pictures (count 0).
struct PictureTable {
    std::uint32_t count = 0;
    std::vector<std::uint32_t> offsets;
};
PictureTable ReadPictureTable(const std::uint8_t* bytes, std::size_t size);

// The header at an absolute offset, or nothing when the header itself lies
// past the end of the entry.
std::optional<PictureHeader> ReadPictureHeader(const std::uint8_t* bytes, std::size_t size, std::uint64_t offset);

// Bytes of mip level 0.
std::uint64_t TopLevelSize(const PictureHeader& header);

// Bytes a replacement writes at the pixel data: the counted mip levels (those
// at least 4 pixels wide) for DXT1/DXT5, level 0 for 32-bit pictures.
std::uint64_t MipChainSize(const PictureHeader& header);

// Picture p (1-based) of a pack whose table is given, when its header and the
// pixel data it needs (level 0 and the written chain) lie inside the entry.
std::optional<PictureHeader> LocatePicture(const std::uint8_t* bytes, std::size_t size, const PictureTable& table,
                                           std::uint32_t p);
std::optional<PictureHeader> LocatePicture(const std::uint8_t* bytes, std::size_t size,
                                           const std::vector<std::uint32_t>& offsets, std::uint32_t p);

}  // namespace vantrel
