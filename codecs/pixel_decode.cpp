/*
 * Decodes DXT1 and DXT5 block-compressed pixel data into BGRA rasters. For each 4x4 block,
 * DecodeOne builds a four-entry colour palette and, for DXT5, an eight-entry alpha palette, then
 * looks up each pixel's 2-bit colour index and 3-bit alpha index. Template parameters pick the
 * block layout and how 5- and 6-bit endpoints widen: the editor's scaling or bit replication.
 * DecodeWhole writes only whole blocks, while DecodeClipped also writes partial edge blocks,
 * trimmed to the raster. DecodePicture ties this to texture-pack headers: it checks that the pixel
 * data fits, allocates a cleared raster and picks the decoder by format code.
 */
#include "codecs/pixel_decode.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/bytes.hpp"

namespace vantrel {

// Pixels are built as 32-bit words and copied into the raster with memcpy, so blue lands in byte 0
// and alpha in byte 3 only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "pixels are assembled as little-endian words");

namespace {

// How a block is laid out and which palette rules apply.
enum Kind {
    kDxt5Block,      // 16 bytes, DXT5 mode
    kDxt1Wide,       // 16 bytes, DXT1 mode (alpha half ignored)
    kDxt1Block,      // 8 bytes, DXT1 mode
};

// The distance from one block to the next in the input, which the decode loops step by.
template <Kind K>
constexpr std::size_t kBlockSize = K == kDxt1Block ? 8 : 16;

// Each channel must be below 256, or it spills into the next byte.
constexpr std::uint32_t Pixel(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a) {
    return b | (g << 8) | (r << 16) | (a << 24);
}

// Expanded 8-bit channels, kept as 32-bit values so the palette sums below cannot overflow.
struct Bgr {
    std::uint32_t b, g, r;
};

// The editor's expansion: x * 255 >> bits (31 -> 247, 63 -> 251).
inline Bgr ExpandScaled(std::uint32_t c) {
    // The 16-bit endpoint is 5-6-5: blue in the low 5 bits, green in the middle 6, red in the top
    // 5.
    return {((c & 0x1F) * 255) >> 5, (((c >> 5) & 0x3F) * 255) >> 6, ((c >> 11) * 255) >> 5};
}

// Hardware expansion: bit replication (31 -> 255, 63 -> 255).
inline Bgr ExpandReplicated(std::uint32_t c) {
    const std::uint32_t b = c & 0x1F, g = (c >> 5) & 0x3F, r = c >> 11;
    // Example: a 5-bit 16 becomes (16 << 3) | (16 >> 2) = 132.
    return {(b << 3) | (b >> 2), (g << 2) | (g >> 4), (r << 3) | (r >> 2)};
}

// Colour palette with alpha in the top byte: 255 for every entry except the
// transparent black of DXT1's three-colour mode; DXT5 mode leaves alpha 0 for
// the alpha half to fill.
template <bool kDxt1Mode, bool kStandard>
inline void ColourPalette(const std::uint8_t* half, std::uint32_t pal[4]) {
    const std::uint32_t c0 = LoadLE16(half), c1 = LoadLE16(half + 2);
    const Bgr e0 = kStandard ? ExpandReplicated(c0) : ExpandScaled(c0);
    const Bgr e1 = kStandard ? ExpandReplicated(c1) : ExpandScaled(c1);
    const std::uint32_t a = kDxt1Mode ? 255 : 0;
    pal[0] = Pixel(e0.b, e0.g, e0.r, a);
    pal[1] = Pixel(e1.b, e1.g, e1.r, a);
    // The test compares the raw 16-bit endpoints, not the expanded colours, and equal endpoints
    // also take the three-colour path; DXT5 mode always gets four colours.
    if (kDxt1Mode && c0 <= c1) {
        if constexpr (kStandard)
            pal[2] = Pixel((e0.b + e1.b + 1) >> 1, (e0.g + e1.g + 1) >> 1, (e0.r + e1.r + 1) >> 1, a);
        else
            pal[2] = Pixel((e0.b + e1.b) >> 1, (e0.g + e1.g) >> 1, (e0.r + e1.r) >> 1, a);
        pal[3] = 0;
    } else {
        // Example: endpoints 247 and 0 give (494 + 1) / 3 = 165 and (247 + 1) / 3 = 82.
        pal[2] = Pixel((2 * e0.b + e1.b + 1) / 3, (2 * e0.g + e1.g + 1) / 3, (2 * e0.r + e1.r + 1) / 3, a);
        pal[3] = Pixel((e0.b + 2 * e1.b + 1) / 3, (e0.g + 2 * e1.g + 1) / 3, (e0.r + 2 * e1.r + 1) / 3, a);
    }
}

// Alpha palette, already shifted into the top byte. Both forms are computed
// and one is chosen without a branch: which one a block takes is as good as
// random, and a mispredicted branch per block costs more than the arithmetic.
inline void AlphaPalette(const std::uint8_t* half, std::uint32_t pal[8]) {
    const std::uint32_t a0 = half[0], a1 = half[1];
#if defined(__SSE2__)
    // Eight 16-bit lanes: numerators (w0*a0 + w1*a1 + bias), then the division
    // as a multiply-high; exact for every numerator that can occur (below 1792
    // for sevenths, below 1280 for fifths).
    const __m128i va0 = _mm_set1_epi16(static_cast<short>(a0)), va1 = _mm_set1_epi16(static_cast<short>(a1));
    // Lane k holds the weights for palette entry k, so lanes 0 and 1 reproduce a0 and a1 exactly:
    // (7 * a + 3) / 7 = a.
    const __m128i n7 = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(va0, _mm_setr_epi16(7, 0, 6, 5, 4, 3, 2, 1)),
                                                   _mm_mullo_epi16(va1, _mm_setr_epi16(0, 7, 1, 2, 3, 4, 5, 6))),
                                     _mm_set1_epi16(3));
    const __m128i n5 = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(va0, _mm_setr_epi16(5, 0, 4, 3, 2, 1, 0, 0)),
                                                   _mm_mullo_epi16(va1, _mm_setr_epi16(0, 5, 1, 2, 3, 4, 0, 0))),
                                     _mm_set1_epi16(2));
    // Example: a0 = 255, a1 = 0, lane 2: (6 * 255 + 3) * 9363 >> 16 = 219, the same as 1533 / 7.
    const __m128i v7 = _mm_mulhi_epu16(n7, _mm_set1_epi16(9363));
    // Lanes 6 and 7 are multiplied by 0 and so become 0, and lane 7 is then set to 255, which
    // gives the fixed 0 and 255 entries of the five-value form.
    const __m128i v5 = _mm_or_si128(_mm_mulhi_epu16(n5, _mm_setr_epi16(13108, 13108, 13108, 13108, 13108, 13108, 0, 0)),
                                    _mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, 255));
    // All ones picks the seven-value form when a0 > a1; zero picks the five-value form.
    const __m128i seven = a0 > a1 ? _mm_set1_epi16(-1) : _mm_setzero_si128();
    const __m128i v = _mm_or_si128(_mm_and_si128(seven, v7), _mm_andnot_si128(seven, v5));
    const __m128i zero = _mm_setzero_si128();
    // Unpacking against zero widens each 16-bit lane to 32 bits, and the shift moves it into the
    // alpha byte; the low lanes fill pal[0..3] and the high lanes pal[4..7].
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pal), _mm_slli_epi32(_mm_unpacklo_epi16(v, zero), 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pal + 4), _mm_slli_epi32(_mm_unpackhi_epi16(v, zero), 24));
#else
    const std::uint32_t seven = a0 > a1 ? 0xFFFFFFFFu : 0;
    pal[0] = a0 << 24;
    pal[1] = a1 << 24;
    for (std::uint32_t k = 1; k <= 4; ++k) {
        const std::uint32_t v7 = ((7 - k) * a0 + k * a1 + 3) / 7;
        const std::uint32_t v5 = ((5 - k) * a0 + k * a1 + 2) / 5;
        pal[k + 1] = ((v7 & seven) | (v5 & ~seven)) << 24;
    }
    const std::uint32_t v7a = (2 * a0 + 5 * a1 + 3) / 7, v7b = (a0 + 6 * a1 + 3) / 7;
    pal[6] = (v7a & seven) << 24;
    pal[7] = ((v7b & seven) | (255 & ~seven)) << 24;
#endif
}

// The 16 pixels of one block, row by row.
template <Kind K, bool kStandard>
inline void DecodeOne(const std::uint8_t* block, std::uint32_t px[16]) {
    // 16-byte blocks keep their colour half in bytes 8..15, after the alpha half; 8-byte blocks
    // are all colour.
    const std::uint8_t* colour = K == kDxt1Block ? block : block + 8;
    std::uint32_t pal[4];
    // Both DXT1 kinds use DXT1 mode, so a 16-byte DXT1 block never reads its alpha half.
    ColourPalette<K != kDxt5Block, kStandard>(colour, pal);
    // Two bits per pixel, row by row: pixel i takes bits 2i and 2i+1, so pixel 5 is row 1, column
    // 1.
    const std::uint32_t indices = LoadLE32(colour + 4);
    if constexpr (K == kDxt5Block) {
        std::uint32_t alpha[8];
        AlphaPalette(block, alpha);
        // The 48 bits of alpha indices in bytes 2..7, three per pixel, in the same pixel order as
        // the colour indices.
        const std::uint64_t bits = static_cast<std::uint64_t>(LoadLE32(block + 2)) |
                                   (static_cast<std::uint64_t>(LoadLE16(block + 6)) << 32);
        // In DXT5 mode the colour entries carry alpha 0, so the OR lets the alpha entry supply the
        // top byte.
        for (int i = 0; i < 16; ++i) px[i] = pal[(indices >> (2 * i)) & 3] | alpha[(bits >> (3 * i)) & 7];
    } else {
        for (int i = 0; i < 16; ++i) px[i] = pal[(indices >> (2 * i)) & 3];
    }
}

// Whole blocks only: bw x bh blocks into a raster of `stride` bytes a row.
template <Kind K>
void DecodeWhole(const std::uint8_t* blocks, std::uint32_t bw, std::uint32_t bh, std::size_t stride,
                 std::uint8_t* raster) {
    const std::uint8_t* block = blocks;
    for (std::uint32_t i = 0; i < bh; ++i) {
        // Block row i covers raster rows 4i to 4i + 3.
        std::uint8_t* row = raster + static_cast<std::size_t>(i) * 4 * stride;
        for (std::uint32_t j = 0; j < bw; ++j, block += kBlockSize<K>) {
            std::uint32_t px[16];
            DecodeOne<K, false>(block, px);
            // Each block column is 4 pixels of 4 bytes each, so each memcpy below writes one block
            // row of pixels into one raster row.
            std::uint8_t* dst = row + static_cast<std::size_t>(j) * 16;
            std::memcpy(dst, px, 16);
            std::memcpy(dst + stride, px + 4, 16);
            std::memcpy(dst + 2 * stride, px + 8, 16);
            std::memcpy(dst + 3 * stride, px + 12, 16);
        }
    }
}

// Every block of a level, partial edge blocks clipped to the raster.
template <Kind K, bool kStandard>
void DecodeClipped(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, std::uint8_t* raster) {
    // At least one block each way, so a level of width or height 1 to 3 still decodes its single
    // partial block.
    const std::uint32_t bw = std::max(1u, (width + 3) / 4), bh = std::max(1u, (height + 3) / 4);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::uint8_t* block = blocks;
    for (std::uint32_t i = 0; i < bh; ++i) {
        for (std::uint32_t j = 0; j < bw; ++j, block += kBlockSize<K>) {
            std::uint32_t px[16];
            DecodeOne<K, kStandard>(block, px);
            // Example: width 6, j = 1 gives min(4, 6 - 4) = 2 columns, so 8 bytes are copied per
            // row; the block pointer still moves on by a whole block.
            const std::uint32_t cols = std::min(4u, width - std::min(width, 4 * j));
            const std::uint32_t rows = std::min(4u, height - std::min(height, 4 * i));
            for (std::uint32_t y = 0; y < rows; ++y)
                std::memcpy(raster + (static_cast<std::size_t>(4 * i + y)) * stride + static_cast<std::size_t>(j) * 16,
                            px + 4 * y, 4 * cols);
        }
    }
}

}  // namespace

// The division by 4 drops partial blocks, so the raster's right and bottom edges beyond the last
// whole block are left unwritten.
void DecodeBlocks(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, DecodeMode mode,
                  std::uint8_t* raster) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (mode == DecodeMode::Dxt1)
        DecodeWhole<kDxt1Wide>(blocks, width / 4, height / 4, stride, raster);
    else
        DecodeWhole<kDxt5Block>(blocks, width / 4, height / 4, stride, raster);
}

void DecodeDxt1Blocks(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, std::uint8_t* raster) {
    DecodeWhole<kDxt1Block>(blocks, width / 4, height / 4, static_cast<std::size_t>(width) * 4, raster);
}

std::vector<std::uint8_t> WidenDxt1Blocks(const std::uint8_t* blocks, std::size_t count) {
    static constexpr std::uint8_t kPrefix[8] = {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Each output block is 16 bytes: the fixed alpha half, then the block's own eight bytes.
    std::vector<std::uint8_t> wide(count * 16);
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(wide.data() + 16 * i, kPrefix, 8);
        std::memcpy(wide.data() + 16 * i + 8, blocks + 8 * i, 8);
    }
    return wide;
}

std::optional<PictureRaster> DecodePicture(const std::uint8_t* bytes, std::size_t size, const PictureHeader& header) {
    // Only the top level is needed here, so the check covers TopLevelSize bytes from the pixel
    // offset.
    if (!InBounds(size, header.pixelOffset, TopLevelSize(header))) return std::nullopt;
    const std::uint8_t* data = bytes + header.pixelOffset;
    PictureRaster raster;
    raster.width = header.width;
    raster.height = header.height;
    try {
        // Cleared: DXT pictures narrower or lower than 4 pixels have no whole block.
        raster.pixels.assign(static_cast<std::size_t>(header.width) * header.height * 4, 0);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // Format 1 is stored as raw 4-byte pixels; the copy length, width * height * 4, equals
    // TopLevelSize and is covered by the check above.
    if (header.formatCode == 1)
        std::memcpy(raster.pixels.data(), data, raster.pixels.size());
    else if (header.formatCode == 6)
        DecodeDxt1Blocks(data, header.width, header.height, raster.pixels.data());
    else
        DecodeBlocks(data, header.width, header.height, DecodeMode::Dxt5, raster.pixels.data());
    return raster;
}

std::optional<PictureRaster> DecodePicture(const std::uint8_t* bytes, std::size_t size,
                                           const std::vector<std::uint32_t>& offsets, std::uint32_t p) {
    // LocatePicture also requires the larger of the top level and the mip chain to fit, before the
    // check repeated inside the other overload.
    const auto header = LocatePicture(bytes, size, offsets, p);
    if (!header) return std::nullopt;
    return DecodePicture(bytes, size, *header);
}

std::uint64_t BlockLevelSize(std::uint32_t width, std::uint32_t height, BlockFormat format) {
    // Block counts are kept as 64-bit values so the product cannot overflow; for example, 6x2 DXT5
    // gives 2 * 1 * 16 = 32 bytes.
    const std::uint64_t bw = std::max(1u, (width + 3) / 4), bh = std::max(1u, (height + 3) / 4);
    return bw * bh * BlockBytes(format);
}

void DecodeBlocksStandard(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, BlockFormat format,
                          std::uint8_t* raster) {
    if (format == BlockFormat::Dxt1)
        DecodeClipped<kDxt1Block, true>(blocks, width, height, raster);
    else
        DecodeClipped<kDxt5Block, true>(blocks, width, height, raster);
}

void DecodeLevelClipped(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, BlockFormat format,
                        std::uint8_t* raster) {
    if (format == BlockFormat::Dxt1)
        DecodeClipped<kDxt1Block, false>(blocks, width, height, raster);
    else
        DecodeClipped<kDxt5Block, false>(blocks, width, height, raster);
}

}  // namespace vantrel
