#pragma once
// Turning a raster into the block data a texture pack stores: the mip chain of
// DXT1 or DXT5 blocks, exactly the bytes a replacement writes.
//
// The built-in encoder makes the smaller levels itself (2x2 box filter, level
// by level) and encodes every level block by block. Colour: libsquish's
// cluster fit for EncodeQuality::Best, stb_dxt's high-quality fit for
// EncodeQuality::Fast (DXT1 blocks with pixels below half alpha, which need
// the transparent colour, go to libsquish's range fit). DXT5 alpha: our own
// fit over both of the format's codebooks, for either quality. Quality is
// judged by hardware decoding (DecodeBlocksStandard), as the game shows the
// blocks. The blocks are spread over threads by block rows;
// every block is encoded on its own, so the bytes do not depend on the number
// of threads.
#include <cstdint>
#include <vector>

#include "formats/pixel_decode.hpp"
#include "formats/raster.hpp"
#include "store/outcome.hpp"
#include "store/session.hpp"

namespace vantrel {

// Encodes `raster` (w x h) into `mipChainSize` bytes of `formatCode` blocks
// (6: DXT1, anything else: DXT5) for a picture of `mipLevelCount` levels: the
// levels at least 4 pixels wide, each made from the previous one by a 2x2 box
// filter, laid out one after another in whole blocks, of which the first
// MipChainSize bytes are taken. `out` receives exactly those bytes.
//
// The raster is taken to be on the decoder's colour scale (a decoded picture,
// its BMP export, or a file edited from one) and goes to the encoder, or to
// the external converter as its BMP, through ToFullColourScale
// (formats/colour_scale.hpp), so that an unchanged picture keeps its bits.
//
// When the external converter Plugins/texconv exists in session.exeFolder it
// does the work instead (see formats/converter.hpp): the raster goes to it as
// a BMP in a private temporary folder, its DDS output is read back. Otherwise
// the built-in encoder runs with session.encodeQuality on all cores.
// Refused (out untouched) when the raster's pixel count does not match its
// size or the converter fails, times out or writes no usable DDS.
Outcome EncodeWithConverter(const PackageSession& session, const PictureRaster& raster, std::uint32_t mipLevelCount,
                            std::uint32_t formatCode, std::vector<std::uint8_t>& out);

// One level down: each pixel the rounded mean of a 2x2 square (of a 2x1 or
// 1x2 one once a side has reached 1). Rows are spread over `threads`.
PictureRaster HalveRaster(const PictureRaster& source, unsigned threads = 1);

// Levels 0 .. levels-1 of a chain (level 0 is a copy of `top`).
std::vector<PictureRaster> BuildMipLevels(const PictureRaster& top, std::uint32_t levels, unsigned threads = 1);

// Encodes one raster into BlockLevelSize(width, height, format) bytes at `out`.
void EncodeLevel(const PictureRaster& level, BlockFormat format, EncodeQuality quality, std::uint8_t* out,
                 unsigned threads = 1);

// The first `levels` levels of the chain of `top`, each in whole blocks,
// level 0 first (DdsChainSize bytes). threads == 0: all cores.
std::vector<std::uint8_t> EncodeMipChain(const PictureRaster& top, std::uint32_t levels, BlockFormat format,
                                         EncodeQuality quality, unsigned threads = 0);

// The levels a pack stores for a picture of this width and level count: those
// of the first `mipLevelCount` that are at least 4 pixels wide.
std::uint32_t CountedMipLevels(std::uint32_t width, std::uint32_t mipLevelCount);

}  // namespace vantrel
