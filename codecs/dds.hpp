#pragma once
// DDS files of DXT1 and DXT5 blocks or of uncompressed 32-bit pixels: reading
// the header (legacy or with the extended DX10 header) and writing the
// standard 128-byte form.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/pixel_decode.hpp"
#include "codecs/raster.hpp"
#include "codecs/texture_pack.hpp"

namespace vantrel {

inline constexpr std::size_t kDdsHeaderSize = 128;       // "DDS " and the 124-byte header
inline constexpr std::size_t kDdsDx10HeaderSize = 20;    // follows when the FourCC is "DX10"

// How the pixels of a DDS file are stored.
enum class DdsPixels {
    Blocks,  // DXT1 / DXT5 blocks (`format`)
    Bgra32,  // 4 bytes a pixel: blue, green, red, alpha (or unused)
    Rgba32,  // 4 bytes a pixel: red, green, blue, alpha (or unused)
};

struct DdsInfo {
    std::uint32_t width = 0;   // u32 at byte 16
    std::uint32_t height = 0;  // u32 at byte 12
    std::uint32_t mipCount = 1;
    BlockFormat format = BlockFormat::Dxt5;
    DdsPixels pixels = DdsPixels::Blocks;
    bool alpha = true;  // uncompressed files: false when the fourth byte is unused (alpha 255)
    std::uint64_t dataOffset = kDdsHeaderSize;  // first block of level 0
};

enum class DdsProblem {
    None,
    Unsupported,  // not a DDS file, or pixels other than DXT1/BC1, DXT5/BC3, 32-bit BGRA/RGBA
    Truncated,    // shorter than its header, or than level 0's pixels
};

// Reads the header: magic, size fields, the pixel format (FourCC "DXT1" or
// "DXT5"; uncompressed 32 bits with the BGRA or RGBA masks, alpha or not;
// "DX10" with a BC1 or BC3 (typeless, UNORM or SRGB) or an R8G8B8A8 / B8G8R8A8
// / B8G8R8X8 DXGI format of a 2D texture) and checks that level 0 is present.
DdsProblem ReadDdsHeader(const std::uint8_t* bytes, std::size_t size, DdsInfo& info);

// Number of levels of a full chain down to 1x1.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height);

// Bytes of `levels` levels in whole blocks, level 0 first.
std::uint64_t DdsChainSize(std::uint32_t width, std::uint32_t height, std::uint32_t levels, BlockFormat format);

// The standard 128-byte header of a DXT1/DXT5 texture with `levels` levels.
std::vector<std::uint8_t> DdsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                    BlockFormat format);

// Bytes of level 0 of the file's pixel form.
std::uint64_t DdsLevelSize(const DdsInfo& info, std::uint32_t width, std::uint32_t height);

// Level 0 of a file whose header passed, as a BGRA raster: blocks decoded with
// the editor's palettes (DecodeLevelClipped), 32-bit pixels reordered (alpha
// 255 when the file has none). Throws std::bad_alloc.
PictureRaster DdsLevel0Raster(const std::uint8_t* bytes, const DdsInfo& info);

// The standard 128-byte header of one level of uncompressed 32-bit pixels in
// the order blue, green, red, alpha.
std::vector<std::uint8_t> DdsHeaderBgra32(std::uint32_t width, std::uint32_t height);

// A texture pack picture and a DDS file store their mip levels alike while a
// level is at least 4 x 4 pixels: the number of the picture's stored levels,
// from level 0, that a DDS file holds byte for byte (0 for 32-bit pictures and
// for pictures narrower or lower than 4 pixels; level 0 counts even when the
// header stores no level), and their bytes.
std::uint32_t DdsSharedLevels(const PictureHeader& header);
std::uint64_t DdsSharedSize(const PictureHeader& header);

// The block format of a pack picture (formatCode 6: DXT1, others but 1: DXT5).
inline BlockFormat PictureBlockFormat(const PictureHeader& header) {
    return header.formatCode == 6 ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
}

}  // namespace vantrel
