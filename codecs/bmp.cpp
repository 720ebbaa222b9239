/*
 * Writes rasters as 32-bit top-down BMP files and reads the 24- and 32-bit forms back into
 * rasters. Export runs RasterBmpHeader, then RasterBmpBytes, which appends the pixels unchanged,
 * then WriteRasterBmp. Import is three calls in order: ReadBmpLayout checks the header and fills a
 * BmpLayout, BmpPixelsPresent checks that the file is long enough for that layout, and
 * BmpToRaster, which does no bounds checks of its own, converts the pixels only after both have
 * passed.
 */
#include "codecs/bmp.hpp"

#include <cstring>

#include "base/bytes.hpp"
#include "base/file_io.hpp"

namespace vantrel {

std::optional<std::array<std::uint8_t, kBmpHeaderSize>> RasterBmpHeader(const PictureRaster& raster) {
    // Computed in 64 bits so width*height*4 cannot wrap; the file size field is 32 bits, and width
    // and height must fit signed 32-bit fields, height because it is stored negated.
    const std::uint64_t image = static_cast<std::uint64_t>(raster.width) * raster.height * 4;
    if (image + kBmpHeaderSize > 0xFFFFFFFFull || raster.height > 0x7FFFFFFFu || raster.width > 0x7FFFFFFFu)
        return std::nullopt;
    std::array<std::uint8_t, kBmpHeaderSize> h{};
    h[0] = 'B';
    h[1] = 'M';
    StoreLE32(h.data() + 2, static_cast<std::uint32_t>(image + kBmpHeaderSize));
    StoreLE32(h.data() + 10, static_cast<std::uint32_t>(kBmpHeaderSize));
    StoreLE32(h.data() + 14, 40);
    StoreLE32(h.data() + 18, raster.width);
    // Negating the height marks the rows as top to bottom; a height of 3 is stored as 0xFFFFFFFD.
    StoreLE32(h.data() + 22, static_cast<std::uint32_t>(-static_cast<std::int32_t>(raster.height)));
    h[26] = 1;   // planes
    h[28] = 32;  // bits a pixel; compression (30..33) stays 0
    StoreLE32(h.data() + 34, static_cast<std::uint32_t>(image));
    return h;
}

std::optional<std::vector<std::uint8_t>> RasterBmpBytes(const PictureRaster& raster) {
    const auto header = RasterBmpHeader(raster);
    // A pixel buffer whose size is not width*height*4 is refused rather than written under a
    // header that does not match it.
    if (!header || raster.pixels.size() != static_cast<std::size_t>(raster.width) * raster.height * 4)
        return std::nullopt;
    std::vector<std::uint8_t> file(kBmpHeaderSize + raster.pixels.size());
    std::memcpy(file.data(), header->data(), kBmpHeaderSize);
    // For an empty raster the copy is skipped, so the empty vector's data pointer never reaches
    // memcpy.
    if (!raster.pixels.empty()) std::memcpy(file.data() + kBmpHeaderSize, raster.pixels.data(), raster.pixels.size());
    return file;
}

bool WriteRasterBmp(const std::filesystem::path& path, const PictureRaster& raster) {
    const auto file = RasterBmpBytes(raster);
    return file && ReplaceFileAtomically(path, *file);
}

namespace {

constexpr std::uint32_t kBiRgb = 0, kBiBitFields = 3, kBiAlphaBitFields = 6;
constexpr std::size_t kFileHeaderSize = 14;

// A mask is usable when it is one run of set bits.
bool ContiguousMask(std::uint32_t mask) {
    if (mask == 0) return false;
    while ((mask & 1u) == 0) mask >>= 1;
    // After the trailing zeros are shifted off, adding one carries through a single run and clears
    // it: 0xF00 becomes 0xF, and 0xF & 0x10 is 0; 0xD gives 0xD & 0xE = 0xC, so a gapped mask
    // fails.
    return (mask & (mask + 1)) == 0;
}

// The masked field of a pixel, widened or narrowed to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t top = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    if (top == 0xFF) return static_cast<std::uint8_t>(value);
    // Rounded rescale of the field's range to 0..255: a 5-bit field holding 16 gives (16*255 + 15)
    // / 31 = 132, and 31 gives 255.
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
}

}  // namespace

BmpProblem ReadBmpLayout(const std::uint8_t* bytes, std::size_t size, BmpLayout& layout) {
    if (size < 2 || LoadLE16(bytes) != 0x4D42) return BmpProblem::NotBmp;
    // 26 bytes: the 14-byte file header plus the 12-byte core header.
    if (size < kFileHeaderSize + 12) return BmpProblem::HeaderTruncated;
    const std::uint32_t infoSize = LoadLE32(bytes + 14);
    std::uint32_t bits = 0;
    std::uint32_t compression = kBiRgb;
    std::uint64_t headersEnd = kFileHeaderSize + infoSize;
    layout = BmpLayout{};
    if (infoSize == 12) {  // core header: 16-bit width and height, always bottom-up
        layout.width = LoadLE16(bytes + 18);
        layout.height = LoadLE16(bytes + 20);
        bits = LoadLE16(bytes + 24);
    } else {
        if (size < kBmpHeaderSize) return BmpProblem::HeaderTruncated;
        if (infoSize < 40) return BmpProblem::BadBits;
        layout.width = static_cast<std::int32_t>(LoadLE32(bytes + 18));
        layout.height = static_cast<std::int32_t>(LoadLE32(bytes + 22));
        bits = LoadLE16(bytes + 28);
        compression = LoadLE32(bytes + 30);
    }
    if (compression == kBiRgb) {
        if (bits != 24 && bits != 32) return BmpProblem::BadBits;
    } else if (compression == kBiBitFields || compression == kBiAlphaBitFields) {
        if (bits != 32) return BmpProblem::BadBits;
        // After a 40-byte header the masks follow it; larger headers hold them.
        const std::uint32_t maskCount = compression == kBiAlphaBitFields ? 4 : 3;
        if (infoSize == 40) headersEnd += 4 * maskCount;
        // The masks are read right after the first 40 info bytes whatever the header size, so
        // those bytes must be present.
        if (size < kFileHeaderSize + 40 + 4 * maskCount) return BmpProblem::HeaderTruncated;
        const std::uint8_t* masks = bytes + kFileHeaderSize + 40;
        layout.bitFields = true;
        layout.redMask = LoadLE32(masks);
        layout.greenMask = LoadLE32(masks + 4);
        layout.blueMask = LoadLE32(masks + 8);
        if (maskCount == 4 || infoSize >= 56) layout.alphaMask = LoadLE32(masks + 12);
        const std::uint32_t all[] = {layout.redMask, layout.greenMask, layout.blueMask};
        std::uint32_t seen = 0;
        for (std::uint32_t m : all) {
            if (!ContiguousMask(m) || (seen & m) != 0) return BmpProblem::BadBits;
            seen |= m;
        }
        if (layout.alphaMask != 0 && (!ContiguousMask(layout.alphaMask) || (seen & layout.alphaMask) != 0))
            return BmpProblem::BadBits;
    } else {
        return BmpProblem::BadBits;
    }
    layout.bitsWord = bits;
    const std::uint32_t offsetField = LoadLE32(bytes + 10);
    // An offset field pointing inside the headers is replaced by their end: with a 40-byte header
    // and three masks the end is 14 + 40 + 12 = 66, so a field of 54 yields 66.
    layout.pixelOffset = offsetField >= headersEnd ? offsetField : headersEnd;
    const std::uint64_t width = layout.width < 0 ? 0 : static_cast<std::uint64_t>(layout.width);
    // 24-bit rows are padded to a multiple of 4 bytes: width 5 takes 15 bytes, stored in 16.
    layout.rowStride = bits == 32 ? width * 4 : (width * 3 + 3) / 4 * 4;
    return BmpProblem::None;
}

bool BmpPixelsPresent(const BmpLayout& layout, std::size_t size) {
    if (layout.width <= 0 || layout.absHeight() == 0) return InBounds(size, layout.pixelOffset, 0);
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(layout.width) * (layout.bitsWord / 8);
    // The last row needs no padding: a 24-bit 5x2 picture needs 16 + 15 = 31 bytes from the pixel
    // offset.
    const std::uint64_t needed = layout.rowStride * (layout.absHeight() - 1) + rowBytes;
    return InBounds(size, layout.pixelOffset, needed);
}

PictureRaster BmpToRaster(const std::uint8_t* bytes, const BmpLayout& layout) {
    PictureRaster raster;
    raster.width = layout.width < 0 ? 0 : static_cast<std::uint32_t>(layout.width);
    raster.height = layout.absHeight();
    const std::size_t outStride = static_cast<std::size_t>(raster.width) * 4;
    raster.pixels.resize(outStride * raster.height);
    for (std::uint32_t row = 0; row < raster.height; ++row) {
        // Bottom-up files store the lowest row first.
        const std::uint32_t stored = layout.topDown() ? row : raster.height - 1 - row;
        const std::uint8_t* src = bytes + layout.pixelOffset + layout.rowStride * stored;
        std::uint8_t* dst = raster.pixels.data() + outStride * row;
        // Output pixels are blue, green, red, alpha; bit-field pixels are rebuilt in that order
        // from their masks.
        if (layout.bitFields) {
            for (std::uint32_t x = 0; x < raster.width; ++x) {
                const std::uint32_t pixel = LoadLE32(src + 4 * x);
                dst[4 * x] = Channel(pixel, layout.blueMask);
                dst[4 * x + 1] = Channel(pixel, layout.greenMask);
                dst[4 * x + 2] = Channel(pixel, layout.redMask);
                dst[4 * x + 3] = layout.alphaMask == 0 ? 255 : Channel(pixel, layout.alphaMask);
            }
        } else if (layout.bitsWord == 32) {
            // Plain 32-bit rows are already in output order and keep their fourth byte as alpha.
            std::memcpy(dst, src, outStride);
        } else {
            for (std::uint32_t x = 0; x < raster.width; ++x) {
                dst[4 * x] = src[3 * x];
                dst[4 * x + 1] = src[3 * x + 1];
                dst[4 * x + 2] = src[3 * x + 2];
                dst[4 * x + 3] = 255;
            }
        }
    }
    return raster;
}

}  // namespace vantrel
