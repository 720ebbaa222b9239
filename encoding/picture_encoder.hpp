#pragma once
// Turning a raster into the blocks a texture pack stores, or into a DDS file.
// Two encoders stand behind one interface: the built-in block encoder
// (codecs/block_encoder.hpp), and the external texture converter
// (encoding/converter.hpp), which does the work whenever its program exists.
//
// Rasters given to an encoder are on the decoder's colour scale (a decoded
// picture, its BMP export, or a file edited from one): every encoder first
// maps them to the full scale (ToFullColourScale, codecs/colour_scale.hpp), so
// that an unchanged picture encodes back to the bits it was decoded from and
// round trips do not darken it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/outcome.hpp"
#include "codecs/block_encoder.hpp"
#include "codecs/raster.hpp"

namespace vantrel {

struct EncoderSettings {
    EncodeQuality quality = EncodeQuality::Fast;
    // The external converter's program; used when the file exists.
    std::filesystem::path converterPath;
    // How long the converter may run before it is stopped and the conversion refused.
    std::uint32_t converterTimeLimitMs = 120000;
};

class PictureEncoder {
public:
    virtual ~PictureEncoder() = default;

    // The `MipChainSize` bytes of `formatCode` blocks (6: DXT1, anything else:
    // DXT5) for a picture of `mipLevelCount` levels: the levels at least 4
    // pixels wide, each made from the previous one, one after another in
    // whole blocks. Refused (out untouched) when the raster's pixel count does
    // not match its size or the encoding fails.
    virtual Outcome EncodeChain(const PictureRaster& raster, std::uint32_t mipLevelCount, std::uint32_t formatCode,
                                std::vector<std::uint8_t>& out) const = 0;

    // A whole DDS file of the raster: 128-byte header and every level down to 1x1.
    virtual Outcome EncodeDdsFile(const PictureRaster& raster, BlockFormat format,
                                  std::vector<std::uint8_t>& dds) const = 0;
};

class BuiltinEncoder final : public PictureEncoder {
public:
    explicit BuiltinEncoder(EncodeQuality quality, unsigned threads = 0) : quality_(quality), threads_(threads) {}
    Outcome EncodeChain(const PictureRaster& raster, std::uint32_t mipLevelCount, std::uint32_t formatCode,
                        std::vector<std::uint8_t>& out) const override;
    Outcome EncodeDdsFile(const PictureRaster& raster, BlockFormat format,
                          std::vector<std::uint8_t>& dds) const override;

private:
    EncodeQuality quality_;
    unsigned threads_;
};

class ConverterEncoder final : public PictureEncoder {
public:
    ConverterEncoder(std::filesystem::path program, std::chrono::milliseconds timeLimit)
        : program_(std::move(program)), timeLimit_(timeLimit) {}
    Outcome EncodeChain(const PictureRaster& raster, std::uint32_t mipLevelCount, std::uint32_t formatCode,
                        std::vector<std::uint8_t>& out) const override;
    Outcome EncodeDdsFile(const PictureRaster& raster, BlockFormat format,
                          std::vector<std::uint8_t>& dds) const override;

private:
    std::filesystem::path program_;
    std::chrono::milliseconds timeLimit_;
};

// True when the settings name a converter program that exists.
bool HasExternalConverter(const EncoderSettings& settings);

// The converter when its program exists, else the built-in encoder.
std::unique_ptr<PictureEncoder> ChooseEncoder(const EncoderSettings& settings);

// ChooseEncoder(settings)->EncodeChain(...).
Outcome EncodePictureChain(const EncoderSettings& settings, const PictureRaster& raster, std::uint32_t mipLevelCount,
                           std::uint32_t formatCode, std::vector<std::uint8_t>& out);

}  // namespace vantrel
