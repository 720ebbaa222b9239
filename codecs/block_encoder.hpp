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

#include "codecs/pixel_decode.hpp"
#include "codecs/raster.hpp"

namespace vantrel {

// How the built-in block encoder trades time for quality. Best: libsquish's
// cluster fit (slow, seconds for a large picture). Fast: stb_dxt's
// high-quality fit for colour with a two-codebook alpha fit; a 2048x2048
// picture with its mips in well under a second on two cores.
enum class EncodeQuality : std::uint8_t { Best, Fast };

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
