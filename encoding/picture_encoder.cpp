/*
 * Implements the two encoders behind PictureEncoder and the choice between them. Both chain
 * encoders size their output from MipChainSize via ChainSize, return an empty chain when that is
 * zero, and map the raster with ToFullColourScale before encoding. Each turns an allocation
 * failure into an EncodeFailed refusal. ChooseEncoder builds a fresh encoder on each call, picking
 * the converter only when its program file exists.
 */
#include "encoding/picture_encoder.hpp"

#include <new>

#include "codecs/colour_scale.hpp"
#include "codecs/dds.hpp"
#include "codecs/texture_pack.hpp"
#include "encoding/converter.hpp"

namespace vantrel {

namespace {

bool Consistent(const PictureRaster& raster) {
    // Zero width or height passes when the pixel buffer is also empty. Example: an 8x4 raster
    // needs 128 bytes.
    return raster.pixels.size() == static_cast<std::size_t>(raster.width) * raster.height * 4;
}

// The chain's byte count, or nothing when the raster cannot be encoded.
std::optional<std::uint64_t> ChainSize(const PictureRaster& raster, std::uint32_t mipLevelCount,
                                       std::uint32_t formatCode) {
    if (!Consistent(raster)) return std::nullopt;
    PictureHeader header;
    header.formatCode = formatCode;
    header.mipLevelCount = mipLevelCount;
    header.width = raster.width;
    header.height = raster.height;
    return MipChainSize(header);
}

// Format code 6 is DXT1; every other code, 1 included, maps to DXT5.
BlockFormat FormatOf(std::uint32_t formatCode) { return formatCode == 6 ? BlockFormat::Dxt1 : BlockFormat::Dxt5; }

}  // namespace

Outcome BuiltinEncoder::EncodeChain(const PictureRaster& raster, std::uint32_t mipLevelCount,
                                    std::uint32_t formatCode, std::vector<std::uint8_t>& out) const {
    const auto total = ChainSize(raster, mipLevelCount, formatCode);
    if (!total) return Outcome::Fail(Msg::EncodeFailed);
    // A zero-byte chain needs no encoding and succeeds with out emptied.
    if (*total == 0) {
        out.clear();
        return Outcome::Ok();
    }
    try {
        const PictureRaster full = ToFullColourScale(raster);
        // Encodes only the counted levels, those at least 4 pixels wide, so a 16-wide picture with
        // 5 levels encodes 3 of them (16, 8 and 4).
        std::vector<std::uint8_t> chain = EncodeMipChain(full, CountedMipLevels(raster.width, mipLevelCount),
                                                         FormatOf(formatCode), quality_, threads_);
        // A chain shorter than MipChainSize is refused; a longer one is cut to exactly that size,
        // and out is assigned only here.
        if (chain.size() < *total) return Outcome::Fail(Msg::EncodeFailed);
        chain.resize(static_cast<std::size_t>(*total));
        out = std::move(chain);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(Msg::EncodeFailed);
    }
    return Outcome::Ok();
}

Outcome BuiltinEncoder::EncodeDdsFile(const PictureRaster& raster, BlockFormat format,
                                      std::vector<std::uint8_t>& dds) const {
    if (!Consistent(raster) || raster.width == 0 || raster.height == 0) return Outcome::Fail(Msg::EncodeFailed);
    try {
        // The DDS file always carries the full chain down to 1x1, whatever level count a pack
        // would use.
        const std::uint32_t levels = FullMipCount(raster.width, raster.height);
        std::vector<std::uint8_t> file = DdsHeader(raster.width, raster.height, levels, format);
        const std::vector<std::uint8_t> chain =
            EncodeMipChain(ToFullColourScale(raster), levels, format, quality_, threads_);
        file.insert(file.end(), chain.begin(), chain.end());
        dds = std::move(file);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(Msg::EncodeFailed);
    }
    return Outcome::Ok();
}

Outcome ConverterEncoder::EncodeChain(const PictureRaster& raster, std::uint32_t mipLevelCount,
                                      std::uint32_t formatCode, std::vector<std::uint8_t>& out) const {
    const auto total = ChainSize(raster, mipLevelCount, formatCode);
    if (!total) return Outcome::Fail(Msg::EncodeFailed);
    if (*total == 0) {
        out.clear();
        return Outcome::Ok();
    }
    try {
        // EncodeWithExternalConverter cuts the converter's output after its DDS header to exactly
        // *total bytes.
        return EncodeWithExternalConverter(program_, timeLimit_, ToFullColourScale(raster), FormatOf(formatCode), *total,
                                           out);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(Msg::EncodeFailed);
    }
}

Outcome ConverterEncoder::EncodeDdsFile(const PictureRaster& raster, BlockFormat format,
                                        std::vector<std::uint8_t>& dds) const {
    try {
        return ConvertToDdsFile(program_, timeLimit_, ToFullColourScale(raster), format, dds);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(Msg::EncodeFailed);
    }
}

bool HasExternalConverter(const EncoderSettings& settings) {
    std::error_code ec;
    // An empty path, or an error while checking, counts as no converter.
    return !settings.converterPath.empty() && std::filesystem::exists(settings.converterPath, ec);
}

std::unique_ptr<PictureEncoder> ChooseEncoder(const EncoderSettings& settings) {
    if (HasExternalConverter(settings))
        return std::make_unique<ConverterEncoder>(settings.converterPath,
                                                  std::chrono::milliseconds(settings.converterTimeLimitMs));
    // The built-in encoder gets threads 0, the constructor's default; converterTimeLimitMs is used
    // only by the converter.
    return std::make_unique<BuiltinEncoder>(settings.quality);
}

Outcome EncodePictureChain(const EncoderSettings& settings, const PictureRaster& raster, std::uint32_t mipLevelCount,
                           std::uint32_t formatCode, std::vector<std::uint8_t>& out) {
    return ChooseEncoder(settings)->EncodeChain(raster, mipLevelCount, formatCode, out);
}

}  // namespace vantrel
