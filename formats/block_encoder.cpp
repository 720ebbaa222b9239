#include "formats/block_encoder.hpp"

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <new>

// stb_dxt is a single-header library; its implementation lives in this file.
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

#include "formats/colour_scale.hpp"
#include "formats/converter.hpp"
#include "formats/picture_messages.hpp"
#include "formats/texture_pack.hpp"
#include "store/parallel.hpp"

namespace vantrel {

namespace {

// The 16 pixels of block (bx, by) as RGBA, row by row. Pixels outside the
// level repeat the nearest one inside; `mask` gets a bit per pixel inside.
void GatherBlock(const PictureRaster& level, std::uint32_t bx, std::uint32_t by, std::uint8_t rgba[64], int& mask) {
    mask = 0;
    for (std::uint32_t y = 0; y < 4; ++y) {
        const std::uint32_t sy = std::min(4 * by + y, level.height - 1);
        const std::uint8_t* row = level.pixels.data() + static_cast<std::size_t>(sy) * level.width * 4;
        for (std::uint32_t x = 0; x < 4; ++x) {
            const std::uint32_t sx = std::min(4 * bx + x, level.width - 1);
            const std::uint8_t* p = row + static_cast<std::size_t>(sx) * 4;
            std::uint8_t* q = rgba + 4 * (4 * y + x);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
            if (4 * bx + x < level.width && 4 * by + y < level.height) mask |= 1 << (4 * y + x);
        }
    }
}

// Least squared error of the 16 alpha values against an 8-entry codebook;
// fills the 3-bit indices.
int FitAlpha(const std::uint8_t alpha[16], const int codes[8], std::uint8_t indices[16]) {
    int total = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0, bestError = 1 << 30;
        for (int k = 0; k < 8; ++k) {
            const int d = alpha[i] - codes[k];
            if (d * d < bestError) {
                bestError = d * d;
                best = k;
            }
        }
        indices[i] = static_cast<std::uint8_t>(best);
        total += bestError;
    }
    return total;
}

// Widens [low, high] to at least `steps` apart inside 0..255.
void WidenRange(int& low, int& high, int steps) {
    if (high - low < steps) high = std::min(low + steps, 255);
    if (high - low < steps) low = std::max(0, high - steps);
}

// The alpha half of a DXT5 block: both codebooks of the format are tried, the
// eight-value one over the whole range (a0 > a1) and the six-value one over
// the values other than 0 and 255, which it holds exactly (a0 <= a1); the one
// with less error is kept. The codebooks are the decoder's own, rounding
// included, so the error is measured on what will be shown.
void EncodeAlphaHalf(const std::uint8_t rgba[64], std::uint8_t out[8]) {
    std::uint8_t alpha[16];
    int min7 = 255, max7 = 0, min5 = 255, max5 = 0;
    for (int i = 0; i < 16; ++i) {
        const int a = alpha[i] = rgba[4 * i + 3];
        min7 = std::min(min7, a);
        max7 = std::max(max7, a);
        if (a != 0) min5 = std::min(min5, a);
        if (a != 255) max5 = std::max(max5, a);
    }
    if (min5 > max5) min5 = max5;
    WidenRange(min7, max7, 7);
    WidenRange(min5, max5, 5);

    int codes7[8], codes5[8];
    codes7[0] = max7;
    codes7[1] = min7;
    for (int k = 1; k <= 6; ++k) codes7[k + 1] = ((7 - k) * max7 + k * min7 + 3) / 7;
    codes5[0] = min5;
    codes5[1] = max5;
    for (int k = 1; k <= 4; ++k) codes5[k + 1] = ((5 - k) * min5 + k * max5 + 2) / 5;
    codes5[6] = 0;
    codes5[7] = 255;

    std::uint8_t idx7[16], idx5[16];
    const int err7 = FitAlpha(alpha, codes7, idx7);
    const int err5 = FitAlpha(alpha, codes5, idx5);
    const bool use5 = err5 < err7;
    const int* codes = use5 ? codes5 : codes7;
    const std::uint8_t* idx = use5 ? idx5 : idx7;
    out[0] = static_cast<std::uint8_t>(codes[0]);
    out[1] = static_cast<std::uint8_t>(codes[1]);
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(idx[i]) << (3 * i);
    for (int b = 0; b < 6; ++b) out[2 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
}

void EncodeBlock(const std::uint8_t rgba[64], int mask, BlockFormat format, EncodeQuality quality, std::uint8_t* out) {
    const bool dxt1 = format == BlockFormat::Dxt1;
    if (quality == EncodeQuality::Best) {
        squish::CompressMasked(rgba, mask, out, (dxt1 ? squish::kDxt1 : squish::kDxt5) | squish::kColourClusterFit);
        // Our alpha fit measures its error with the decoder's rounding and
        // does a little better than libsquish's.
        if (!dxt1) EncodeAlphaHalf(rgba, out);
        return;
    }
    if (dxt1) {
        // Pixels below half alpha become DXT1's transparent black; stb_dxt
        // has no such mode, libsquish has.
        for (int i = 0; i < 16; ++i) {
            if ((mask >> i & 1) && rgba[4 * i + 3] < 128) {
                squish::CompressMasked(rgba, mask, out, squish::kDxt1 | squish::kColourRangeFit);
                return;
            }
        }
    } else {
        EncodeAlphaHalf(rgba, out);
        out += 8;
    }
    // stb_dxt wants a constant alpha in its colour-only mode.
    std::uint8_t opaque[64];
    std::memcpy(opaque, rgba, 64);
    for (int i = 0; i < 16; ++i) opaque[4 * i + 3] = 255;
    stb_compress_dxt_block(out, opaque, 0, STB_DXT_HIGHQUAL);
}

void EncodeBlockRow(const PictureRaster& level, std::uint32_t by, BlockFormat format, EncodeQuality quality,
                    std::uint8_t* out) {
    const std::uint32_t bw = std::max(1u, (level.width + 3) / 4);
    const std::size_t blockBytes = BlockBytes(format);
    for (std::uint32_t bx = 0; bx < bw; ++bx) {
        std::uint8_t rgba[64];
        int mask = 0;
        GatherBlock(level, bx, by, rgba, mask);
        EncodeBlock(rgba, mask, format, quality, out + blockBytes * bx);
    }
}

bool Consistent(const PictureRaster& r) {
    return r.width > 0 && r.height > 0 && r.pixels.size() == static_cast<std::size_t>(r.width) * r.height * 4;
}

}  // namespace

PictureRaster HalveRaster(const PictureRaster& src, unsigned threads) {
    PictureRaster dst;
    dst.width = std::max(1u, src.width / 2);
    dst.height = std::max(1u, src.height / 2);
    dst.pixels.resize(static_cast<std::size_t>(dst.width) * dst.height * 4);
    const std::size_t srcStride = static_cast<std::size_t>(src.width) * 4;
    const std::uint32_t xStep = src.width > 1 ? 1 : 0, yStep = src.height > 1 ? 1 : 0;
    constexpr std::uint32_t kRowsPerTask = 32;
    const std::uint32_t tasks = (dst.height + kRowsPerTask - 1) / kRowsPerTask;
    ParallelFor(tasks, threads, [&](std::size_t t) {
        const std::uint32_t first = static_cast<std::uint32_t>(t) * kRowsPerTask;
        const std::uint32_t last = std::min(dst.height, first + kRowsPerTask);
        for (std::uint32_t y = first; y < last; ++y) {
            const std::uint8_t* r0 = src.pixels.data() + static_cast<std::size_t>(2 * y) * srcStride;
            const std::uint8_t* r1 = r0 + yStep * srcStride;
            std::uint8_t* d = dst.pixels.data() + static_cast<std::size_t>(y) * dst.width * 4;
            for (std::uint32_t x = 0; x < dst.width; ++x) {
                const std::size_t a = static_cast<std::size_t>(2 * x) * 4, b = a + xStep * 4;
                for (std::size_t c = 0; c < 4; ++c)
                    d[4 * x + c] = static_cast<std::uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
            }
        }
    });
    return dst;
}

std::vector<PictureRaster> BuildMipLevels(const PictureRaster& top, std::uint32_t levels, unsigned threads) {
    std::vector<PictureRaster> chain;
    chain.reserve(levels);
    for (std::uint32_t j = 0; j < levels; ++j) chain.push_back(j == 0 ? top : HalveRaster(chain.back(), threads));
    return chain;
}

void EncodeLevel(const PictureRaster& level, BlockFormat format, EncodeQuality quality, std::uint8_t* out,
                 unsigned threads) {
    const std::uint32_t bh = std::max(1u, (level.height + 3) / 4);
    const std::size_t rowBytes = BlockLevelSize(level.width, 4, format);
    ParallelFor(bh, threads, [&](std::size_t by) {
        EncodeBlockRow(level, static_cast<std::uint32_t>(by), format, quality, out + rowBytes * by);
    });
}

std::vector<std::uint8_t> EncodeMipChain(const PictureRaster& top, std::uint32_t levels, BlockFormat format,
                                         EncodeQuality quality, unsigned threads) {
    if (!Consistent(top) || levels == 0) return {};
    // Level 0 is the raster itself, not a copy.
    std::vector<PictureRaster> smaller;
    smaller.reserve(levels - 1);
    for (std::uint32_t j = 1; j < levels; ++j) smaller.push_back(HalveRaster(j == 1 ? top : smaller.back(), threads));
    std::vector<const PictureRaster*> chain = {&top};
    for (const PictureRaster& level : smaller) chain.push_back(&level);
    // One task per block row of every level, so that the small levels do not
    // wait for the large one.
    struct Task {
        std::uint32_t level;
        std::uint32_t row;
        std::size_t at;
    };
    std::vector<Task> tasks;
    std::size_t total = 0;
    for (std::uint32_t j = 0; j < levels; ++j) {
        const PictureRaster& level = *chain[j];
        const std::size_t rowBytes = BlockLevelSize(level.width, 4, format);
        const std::uint32_t bh = std::max(1u, (level.height + 3) / 4);
        for (std::uint32_t by = 0; by < bh; ++by) tasks.push_back({j, by, total + rowBytes * by});
        total += rowBytes * bh;
    }
    std::vector<std::uint8_t> out(total);
    ParallelFor(tasks.size(), threads, [&](std::size_t i) {
        const Task& t = tasks[i];
        EncodeBlockRow(*chain[t.level], t.row, format, quality, out.data() + t.at);
    });
    return out;
}

std::uint32_t CountedMipLevels(std::uint32_t width, std::uint32_t mipLevelCount) {
    std::uint32_t levels = 0;
    while (levels < mipLevelCount && levels < 32 && (width >> levels) >= 4) ++levels;
    return levels;
}

Outcome EncodeWithConverter(const PackageSession& session, const PictureRaster& raster, std::uint32_t mipLevelCount,
                            std::uint32_t formatCode, std::vector<std::uint8_t>& out) {
    PictureHeader header;
    header.formatCode = formatCode;
    header.mipLevelCount = mipLevelCount;
    header.width = raster.width;
    header.height = raster.height;
    const std::uint64_t total = MipChainSize(header);
    if (!Consistent(raster)) return Outcome::Fail(msg::kEncodeFailed);
    const BlockFormat format = formatCode == 6 ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
    if (total == 0) {
        out.clear();
        return Outcome::Ok();
    }
    try {
        // The raster is on the decoder's colour scale; the encoders, the
        // external converter included, want the full one.
        const PictureRaster full = ToFullColourScale(raster);
        if (HasExternalConverter(session)) return EncodeWithExternalConverter(session, full, format, total, out);
        std::vector<std::uint8_t> chain =
            EncodeMipChain(full, CountedMipLevels(raster.width, mipLevelCount), format, session.encodeQuality, 0);
        if (chain.size() < total) return Outcome::Fail(msg::kEncodeFailed);
        chain.resize(static_cast<std::size_t>(total));
        out = std::move(chain);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(msg::kEncodeFailed);
    }
    return Outcome::Ok();
}

}  // namespace vantrel
