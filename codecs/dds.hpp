#pragma once
// DDS files of DXT1 and DXT5 blocks: reading the header (legacy or with the
// extended DX10 header) and writing the standard 128-byte form.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/pixel_decode.hpp"

namespace vantrel {

inline constexpr std::size_t kDdsHeaderSize = 128;       // "DDS " and the 124-byte header
inline constexpr std::size_t kDdsDx10HeaderSize = 20;    // follows when the FourCC is "DX10"

struct DdsInfo {
    std::uint32_t width = 0;   // u32 at byte 16
    std::uint32_t height = 0;  // u32 at byte 12
    std::uint32_t mipCount = 1;
    BlockFormat format = BlockFormat::Dxt5;
    std::uint64_t dataOffset = kDdsHeaderSize;  // first block of level 0
};

enum class DdsProblem {
    None,
    Unsupported,  // not a DDS file, or blocks other than DXT1/BC1 and DXT5/BC3
    Truncated,    // shorter than its header, or than level 0's blocks
};

// Reads the header: magic, size fields, the pixel format (FourCC "DXT1" or
// "DXT5"; "DX10" with a BC1 or BC3 DXGI format of a 2D texture) and checks that
// the blocks of level 0 are present.
DdsProblem ReadDdsHeader(const std::uint8_t* bytes, std::size_t size, DdsInfo& info);

// Number of levels of a full chain down to 1x1.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height);

// Bytes of `levels` levels in whole blocks, level 0 first.
std::uint64_t DdsChainSize(std::uint32_t width, std::uint32_t height, std::uint32_t levels, BlockFormat format);

// The standard 128-byte header of a DXT1/DXT5 texture with `levels` levels.
std::vector<std::uint8_t> DdsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                    BlockFormat format);

}  // namespace vantrel
