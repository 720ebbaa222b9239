/*
 * Reads and writes DDS headers for DXT1/DXT5 block textures and for uncompressed 32-bit pixels,
 * and turns level 0 into a BGRA raster. ReadDdsHeader fills a DdsInfo that DdsLevelSize and
 * DdsLevel0Raster then rely on, so the raster must only be built after the header check passed.
 * The writers emit the 128-byte legacy header only, either with a FourCC and a mip chain or as one
 * level of BGRA pixels. The chain helpers size mip levels in whole blocks. They also tell how many
 * levels a pack picture has in common with a DDS file.
 */
#include "codecs/dds.hpp"

#include <algorithm>

#include "base/bytes.hpp"

namespace vantrel {

namespace {

// Packs the characters first to last into a little-endian word, so comparing it with LoadLE32 of
// the four stored bytes matches them in file order.
constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

constexpr std::uint32_t kMagic = FourCc('D', 'D', 'S', ' ');
constexpr std::uint32_t kFourCcFlag = 0x4;  // DDPF_FOURCC
constexpr std::uint32_t kAlphaPixelsFlag = 0x1, kRgbFlag = 0x40;  // DDPF_ALPHAPIXELS, DDPF_RGB
// Marks the word at byte 20 as a row pitch rather than a level's linear size; only DdsHeaderBgra32
// sets it.
constexpr std::uint32_t kPitchFlag = 0x8;

// Header flags: caps, height, width, pixel format, mip count, linear size.
constexpr std::uint32_t kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000;
constexpr std::uint32_t kCapsTexture = 0x1000, kCapsComplex = 0x8, kCapsMipmap = 0x400000;

// DXGI formats of the extended header.
constexpr std::uint32_t kBc1Typeless = 70, kBc1Unorm = 71, kBc1UnormSrgb = 72;
constexpr std::uint32_t kBc3Typeless = 76, kBc3Unorm = 77, kBc3UnormSrgb = 78;
constexpr std::uint32_t kDimensionTexture2D = 3;
constexpr std::uint32_t kRgba8Typeless = 27, kRgba8Unorm = 28, kRgba8UnormSrgb = 29;
constexpr std::uint32_t kBgra8Unorm = 87, kBgrx8Unorm = 88, kBgra8Typeless = 90, kBgra8UnormSrgb = 91,
                        kBgrx8Typeless = 92, kBgrx8UnormSrgb = 93;

// Uncompressed pixel format: bit count (byte 88) and the masks of red, green,
// blue and alpha (92..107).
bool ReadUncompressed(const std::uint8_t* bytes, std::uint32_t flags, DdsInfo& info) {
    // Only 32-bit pixels pass. The caller has already checked that all 128 header bytes are
    // present, so offsets up to 107 can be read.
    if (LoadLE32(bytes + 88) != 32) return false;
    const std::uint32_t r = LoadLE32(bytes + 92), g = LoadLE32(bytes + 96), b = LoadLE32(bytes + 100);
    const std::uint32_t a = LoadLE32(bytes + 104);
    // Green must sit in the second byte. The red and blue masks choose between the two byte
    // orders, and any other layout is refused.
    if (g != 0x0000FF00u) return false;
    if (r == 0x00FF0000u && b == 0x000000FFu)
        info.pixels = DdsPixels::Bgra32;
    else if (r == 0x000000FFu && b == 0x00FF0000u)
        info.pixels = DdsPixels::Rgba32;
    else
        return false;
    // Alpha counts only when the flags claim it and its mask is the top byte; otherwise the fourth
    // byte is treated as unused.
    info.alpha = (flags & kAlphaPixelsFlag) != 0 && a == 0xFF000000u;
    return true;
}

}  // namespace

DdsProblem ReadDdsHeader(const std::uint8_t* bytes, std::size_t size, DdsInfo& info) {
    // The magic is tested before the length, so a short file that is not DDS is Unsupported while
    // a short DDS file is Truncated.
    if (size < 4 || LoadLE32(bytes) != kMagic) return DdsProblem::Unsupported;
    if (size < kDdsHeaderSize) return DdsProblem::Truncated;
    info.height = LoadLE32(bytes + 12);
    info.width = LoadLE32(bytes + 16);
    // A stored mip count of 0 is read as one level.
    info.mipCount = std::max(1u, LoadLE32(bytes + 28));
    const std::uint32_t pfFlags = LoadLE32(bytes + 80);
    const std::uint32_t fourCc = LoadLE32(bytes + 84);
    // These are the defaults for block formats, and each branch changes only what its format
    // needs. For example, DX10 B8G8R8X8 clears alpha, and every DX10 file moves dataOffset past
    // the 20 extra bytes.
    info.dataOffset = kDdsHeaderSize;
    info.pixels = DdsPixels::Blocks;
    info.alpha = true;
    // Without the FourCC flag the FourCC word is ignored, and only RGB-flagged 32-bit layouts
    // pass.
    if ((pfFlags & kFourCcFlag) == 0) {
        if ((pfFlags & kRgbFlag) == 0 || !ReadUncompressed(bytes, pfFlags, info)) return DdsProblem::Unsupported;
    } else if (fourCc == FourCc('D', 'X', 'T', '1')) {
        info.format = BlockFormat::Dxt1;
    } else if (fourCc == FourCc('D', 'X', 'T', '5')) {
        info.format = BlockFormat::Dxt5;
    } else if (fourCc == FourCc('D', 'X', '1', '0')) {
        // The extended header is bounds-checked before its words are read, and its dimension must
        // be 2D before the DXGI format is looked at.
        if (size < kDdsHeaderSize + kDdsDx10HeaderSize) return DdsProblem::Truncated;
        const std::uint8_t* ext = bytes + kDdsHeaderSize;
        const std::uint32_t dxgi = LoadLE32(ext);
        const std::uint32_t dimension = LoadLE32(ext + 4);
        if (dimension != kDimensionTexture2D) return DdsProblem::Unsupported;
        if (dxgi == kBc1Typeless || dxgi == kBc1Unorm || dxgi == kBc1UnormSrgb)
            info.format = BlockFormat::Dxt1;
        else if (dxgi == kBc3Typeless || dxgi == kBc3Unorm || dxgi == kBc3UnormSrgb)
            info.format = BlockFormat::Dxt5;
        else if (dxgi == kRgba8Typeless || dxgi == kRgba8Unorm || dxgi == kRgba8UnormSrgb)
            info.pixels = DdsPixels::Rgba32;
        else if (dxgi == kBgra8Unorm || dxgi == kBgra8Typeless || dxgi == kBgra8UnormSrgb)
            info.pixels = DdsPixels::Bgra32;
        else if (dxgi == kBgrx8Unorm || dxgi == kBgrx8Typeless || dxgi == kBgrx8UnormSrgb)
            info.pixels = DdsPixels::Bgra32, info.alpha = false;
        else
            return DdsProblem::Unsupported;
        info.dataOffset = kDdsHeaderSize + kDdsDx10HeaderSize;
    } else {
        return DdsProblem::Unsupported;
    }
    // Zero sizes are tested after the format, so they report Unsupported and never Truncated.
    if (info.width == 0 || info.height == 0) return DdsProblem::Unsupported;
    // Only level 0 must fit after dataOffset; later mip levels are not checked. For example, 64x64
    // Bgra32 needs 128 + 64*64*4 = 16512 bytes.
    if (!InBounds(size, info.dataOffset, DdsLevelSize(info, info.width, info.height)))
        return DdsProblem::Truncated;
    return DdsProblem::None;
}

std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    // Gives one level plus one for each halving of the longer side until it reaches 1. For
    // example, 256x64 halves eight times (256 down to 2), giving 9 levels; zero sizes give 1.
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
    // Holds only level 0's size, stored as 32 bits.
    StoreLE32(p + 20, static_cast<std::uint32_t>(BlockLevelSize(width, height, format)));  // linear size of level 0
    StoreLE32(p + 28, levels);
    StoreLE32(p + 76, 32);  // pixel format size
    StoreLE32(p + 80, kFourCcFlag);
    // Any format other than Dxt1 is written as DXT5.
    StoreLE32(p + 84, format == BlockFormat::Dxt1 ? FourCc('D', 'X', 'T', '1') : FourCc('D', 'X', 'T', '5'));
    // The complex and mipmap caps are set only for a chain of more than one level.
    StoreLE32(p + 108, kCapsTexture | (levels > 1 ? kCapsComplex | kCapsMipmap : 0));
    return h;
}

std::uint64_t DdsLevelSize(const DdsInfo& info, std::uint32_t width, std::uint32_t height) {
    if (info.pixels == DdsPixels::Blocks) return BlockLevelSize(width, height, info.format);
    // The product is taken in 64 bits, so width * height * 4 cannot wrap.
    return static_cast<std::uint64_t>(width) * height * 4;
}

PictureRaster DdsLevel0Raster(const std::uint8_t* bytes, const DdsInfo& info) {
    PictureRaster raster;
    raster.width = info.width;
    raster.height = info.height;
    // Creates a zero-filled BGRA buffer and relies on ReadDdsHeader having checked that level 0
    // fits after dataOffset.
    raster.pixels.assign(static_cast<std::size_t>(info.width) * info.height * 4, 0);
    const std::uint8_t* src = bytes + info.dataOffset;
    if (info.pixels == DdsPixels::Blocks) {
        DecodeLevelClipped(src, info.width, info.height, info.format, raster.pixels.data());
        return raster;
    }
    // Source and output both use 4 bytes a pixel, so one index serves both. Rgba32 swaps bytes 0
    // and 2, while Bgra32 is copied straight.
    const bool swap = info.pixels == DdsPixels::Rgba32;
    for (std::size_t i = 0; i < raster.pixels.size(); i += 4) {
        raster.pixels[i] = src[swap ? i + 2 : i];
        raster.pixels[i + 1] = src[i + 1];
        raster.pixels[i + 2] = src[swap ? i : i + 2];
        raster.pixels[i + 3] = info.alpha ? src[i + 3] : 255;
    }
    return raster;
}

std::vector<std::uint8_t> DdsHeaderBgra32(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> h(kDdsHeaderSize, 0);
    std::uint8_t* p = h.data();
    StoreLE32(p, kMagic);
    StoreLE32(p + 4, 124);
    // Uses the pitch flag instead of linear size and sets no mip count flag, so the file holds one
    // level.
    StoreLE32(p + 8, 0x1 | 0x2 | 0x4 | 0x1000 | kPitchFlag);
    StoreLE32(p + 12, height);
    StoreLE32(p + 16, width);
    StoreLE32(p + 20, width * 4);  // pitch of a row
    StoreLE32(p + 28, 1);
    StoreLE32(p + 76, 32);
    // The flags and masks match the Bgra32-with-alpha case that ReadUncompressed accepts, so
    // ReadDdsHeader reads this header back as Bgra32 with alpha.
    StoreLE32(p + 80, kRgbFlag | kAlphaPixelsFlag);
    StoreLE32(p + 88, 32);
    StoreLE32(p + 92, 0x00FF0000u);
    StoreLE32(p + 96, 0x0000FF00u);
    StoreLE32(p + 100, 0x000000FFu);
    StoreLE32(p + 104, 0xFF000000u);
    StoreLE32(p + 108, kCapsTexture);
    return h;
}

std::uint32_t DdsSharedLevels(const PictureHeader& header) {
    // Returns 0 for formatCode 1 or when either side is below 4. Otherwise level 0 counts even
    // when mipLevelCount is 0.
    if (header.formatCode == 1 || header.width < 4 || header.height < 4) return 0;
    std::uint32_t levels = 1;
    while (levels < header.mipLevelCount && (header.width >> levels) >= 4 && (header.height >> levels) >= 4) ++levels;
    return levels;
}

std::uint64_t DdsSharedSize(const PictureHeader& header) {
    // Sizes the shared levels in the picture's own block format; 0 shared levels give 0 bytes.
    return DdsChainSize(header.width, header.height, DdsSharedLevels(header), PictureBlockFormat(header));
}

}  // namespace vantrel
