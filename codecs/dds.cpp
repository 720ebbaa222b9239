#include "codecs/dds.hpp"

#include <algorithm>

#include "base/bytes.hpp"

namespace vantrel {

namespace {

constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

constexpr std::uint32_t kMagic = FourCc('D', 'D', 'S', ' ');
constexpr std::uint32_t kFourCcFlag = 0x4;  // DDPF_FOURCC

// Header flags: caps, height, width, pixel format, mip count, linear size.
constexpr std::uint32_t kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000;
constexpr std::uint32_t kCapsTexture = 0x1000, kCapsComplex = 0x8, kCapsMipmap = 0x400000;

// DXGI formats of the extended header.
constexpr std::uint32_t kBc1Typeless = 70, kBc1Unorm = 71, kBc1UnormSrgb = 72;
constexpr std::uint32_t kBc3Typeless = 76, kBc3Unorm = 77, kBc3UnormSrgb = 78;
constexpr std::uint32_t kDimensionTexture2D = 3;

}  // namespace

DdsProblem ReadDdsHeader(const std::uint8_t* bytes, std::size_t size, DdsInfo& info) {
    if (size < 4 || LoadLE32(bytes) != kMagic) return DdsProblem::Unsupported;
    if (size < kDdsHeaderSize) return DdsProblem::Truncated;
    info.height = LoadLE32(bytes + 12);
    info.width = LoadLE32(bytes + 16);
    info.mipCount = std::max(1u, LoadLE32(bytes + 28));
    const std::uint32_t pfFlags = LoadLE32(bytes + 80);
    const std::uint32_t fourCc = LoadLE32(bytes + 84);
    if ((pfFlags & kFourCcFlag) == 0) return DdsProblem::Unsupported;
    info.dataOffset = kDdsHeaderSize;
    if (fourCc == FourCc('D', 'X', 'T', '1')) {
        info.format = BlockFormat::Dxt1;
    } else if (fourCc == FourCc('D', 'X', 'T', '5')) {
        info.format = BlockFormat::Dxt5;
    } else if (fourCc == FourCc('D', 'X', '1', '0')) {
        if (size < kDdsHeaderSize + kDdsDx10HeaderSize) return DdsProblem::Truncated;
        const std::uint8_t* ext = bytes + kDdsHeaderSize;
        const std::uint32_t dxgi = LoadLE32(ext);
        const std::uint32_t dimension = LoadLE32(ext + 4);
        if (dimension != kDimensionTexture2D) return DdsProblem::Unsupported;
        if (dxgi == kBc1Typeless || dxgi == kBc1Unorm || dxgi == kBc1UnormSrgb)
            info.format = BlockFormat::Dxt1;
        else if (dxgi == kBc3Typeless || dxgi == kBc3Unorm || dxgi == kBc3UnormSrgb)
            info.format = BlockFormat::Dxt5;
        else
            return DdsProblem::Unsupported;
        info.dataOffset = kDdsHeaderSize + kDdsDx10HeaderSize;
    } else {
        return DdsProblem::Unsupported;
    }
    if (info.width == 0 || info.height == 0) return DdsProblem::Unsupported;
    if (!InBounds(size, info.dataOffset, BlockLevelSize(info.width, info.height, info.format)))
        return DdsProblem::Truncated;
    return DdsProblem::None;
}

std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    for (std::uint32_t m = std::max(width, height); m > 1; m >>= 1) ++levels;
    return levels;
}

std::uint64_t DdsChainSize(std::uint32_t width, std::uint32_t height, std::uint32_t levels, BlockFormat format) {
    std::uint64_t total = 0;
    for (std::uint32_t j = 0; j < levels; ++j)
        total += BlockLevelSize(std::max(1u, width >> j), std::max(1u, height >> j), format);
    return total;
}

std::vector<std::uint8_t> DdsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                    BlockFormat format) {
    std::vector<std::uint8_t> h(kDdsHeaderSize, 0);
    std::uint8_t* p = h.data();
    StoreLE32(p, kMagic);
    StoreLE32(p + 4, 124);
    StoreLE32(p + 8, kHeaderFlags);
    StoreLE32(p + 12, height);
    StoreLE32(p + 16, width);
    StoreLE32(p + 20, static_cast<std::uint32_t>(BlockLevelSize(width, height, format)));  // linear size of level 0
    StoreLE32(p + 28, levels);
    StoreLE32(p + 76, 32);  // pixel format size
    StoreLE32(p + 80, kFourCcFlag);
    StoreLE32(p + 84, format == BlockFormat::Dxt1 ? FourCc('D', 'X', 'T', '1') : FourCc('D', 'X', 'T', '5'));
    StoreLE32(p + 108, kCapsTexture | (levels > 1 ? kCapsComplex | kCapsMipmap : 0));
    return h;
}

}  // namespace vantrel
