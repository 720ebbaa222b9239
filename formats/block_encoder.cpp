#include "formats/block_encoder.hpp"

#include <squish.h>

#include <algorithm>

#include "formats/texture_pack.hpp"
#include "store/messages.hpp"

namespace vantrel {

namespace {

// One level down: each pixel the rounded mean of a 2x2 square.
PictureRaster HalveRaster(const PictureRaster& src) {
    PictureRaster dst;
    dst.width = std::max(1u, src.width / 2);
    dst.height = std::max(1u, src.height / 2);
    dst.pixels.resize(static_cast<std::size_t>(dst.width) * dst.height * 4);
    for (std::uint32_t y = 0; y < dst.height; ++y)
        for (std::uint32_t x = 0; x < dst.width; ++x)
            for (std::uint32_t c = 0; c < 4; ++c) {
                const std::uint32_t x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
                const std::uint32_t y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
                auto at = [&](std::uint32_t xx, std::uint32_t yy) {
                    return src.pixels[(static_cast<std::size_t>(yy) * src.width + xx) * 4 + c];
                };
                dst.pixels[(static_cast<std::size_t>(y) * dst.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
    return dst;
}

}  // namespace

Outcome EncodeWithConverter(const PackageSession& /*session*/, const PictureRaster& raster,
                            std::uint32_t mipLevelCount, std::uint32_t formatCode, std::vector<std::uint8_t>& out) {
    PictureHeader header;
    header.formatCode = formatCode;
    header.mipLevelCount = mipLevelCount;
    header.width = raster.width;
    header.height = raster.height;
    const std::uint64_t total = MipChainSize(header);
    if (raster.pixels.size() != static_cast<std::size_t>(raster.width) * raster.height * 4)
        return Outcome::Fail(msg::kImportFailed);
    std::vector<std::uint8_t> result(static_cast<std::size_t>(total));
    const int flags = (formatCode == 6 ? squish::kDxt1 : squish::kDxt5) | squish::kColourRangeFit;
    PictureRaster level = raster;
    std::uint64_t written = 0;
    for (std::uint32_t j = 0; j < mipLevelCount && written < total; ++j) {
        if (j > 0) level = HalveRaster(level);
        if ((raster.width >> j) < 4) continue;
        // squish works on RGBA; the raster is BGRA.
        std::vector<std::uint8_t> rgba(level.pixels);
        for (std::size_t i = 0; i < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
        const int bytes = squish::GetStorageRequirements(static_cast<int>(level.width), static_cast<int>(level.height), flags);
        std::vector<std::uint8_t> blocks(static_cast<std::size_t>(bytes));
        squish::CompressImage(rgba.data(), static_cast<int>(level.width), static_cast<int>(level.height), blocks.data(),
                              flags);
        const std::uint64_t take = std::min<std::uint64_t>(blocks.size(), total - written);
        std::copy_n(blocks.begin(), take, result.begin() + static_cast<std::ptrdiff_t>(written));
        written += take;
    }
    out = std::move(result);
    return Outcome::Ok();
}

}  // namespace vantrel
