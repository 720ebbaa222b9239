#pragma once
// Turning the pixel data of a picture into a PictureRaster.
//
// The editor's own decoder (DecodeBlocks, DecodePicture) is the one used for
// display, export and import: it expands 5- and 6-bit endpoints by multiplying
// with 255 and shifting (a full 5-bit channel becomes 247, a full 6-bit one 251)
// and rounds its palettes as described at DecodeBlocks. Stored files and
// exported BMPs depend on these exact values.
//
// DecodeBlocksStandard is the decoding graphics hardware does (endpoints
// widened by bit replication). It is used to judge the block encoder, never
// for display.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "codecs/raster.hpp"
#include "codecs/texture_pack.hpp"

namespace vantrel {

enum class DecodeMode {
    Dxt5,  // four colours always; alpha from the block's alpha half
    Dxt1,  // three colours and transparent black when c0 <= c1; alpha 0 or 255
};

// Fills `raster` (width * height * 4 bytes, BGRA, top row first) from 16-byte
// blocks (alpha half, then colour half), width / 4 blocks to a row, height / 4
// rows of blocks. Pixels outside whole blocks (pictures narrower or lower than
// 4 pixels) are left as they are. `blocks` must hold (width / 4) * (height / 4)
// * 16 bytes.
//
// Alpha palette: a0, a1, then for a0 > a1 six values ((7-k)*a0 + k*a1 + 3) / 7,
// otherwise four values ((5-k)*a0 + k*a1 + 2) / 5 followed by 0 and 255.
// Colour palette: c0, c1, then (2*c0 + c1 + 1) / 3 and (c0 + 2*c1 + 1) / 3 per
// channel, except in DXT1 mode with c0 <= c1: (c0 + c1) / 2 and black with
// alpha 0.
void DecodeBlocks(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, DecodeMode mode,
                  std::uint8_t* raster);

// DXT1 blocks (8 bytes) decoded in DXT1 mode without widening them first; the
// result is that of WidenDxt1Blocks followed by DecodeBlocks in DXT1 mode.
// `blocks` must hold (width / 4) * (height / 4) * 8 bytes.
void DecodeDxt1Blocks(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, std::uint8_t* raster);

// n 8-byte DXT1 blocks widened to n 16-byte blocks: each gets the alpha half
// FF 00 FF FF FF FF FF FF in front of its own eight bytes.
std::vector<std::uint8_t> WidenDxt1Blocks(const std::uint8_t* blocks, std::size_t count);

// Level 0 of a picture whose header and pixel data lie inside the entry
// (LocatePicture): format 1 copied as stored, 6 decoded in DXT1 mode, anything
// else in DXT5 mode. DXT pictures narrower or lower than 4 pixels come out
// cleared. Nothing when the pixel data does not fit the entry or the raster
// cannot be allocated.
std::optional<PictureRaster> DecodePicture(const std::uint8_t* bytes, std::size_t size, const PictureHeader& header);

// Picture p (1-based) of a texture pack whose picture offsets are given;
// nothing when the picture does not exist or does not fit.
std::optional<PictureRaster> DecodePicture(const std::uint8_t* bytes, std::size_t size,
                                           const std::vector<std::uint32_t>& offsets, std::uint32_t p);

// Block layout for the standard decoder and the encoder.
enum class BlockFormat { Dxt1, Dxt5 };

inline constexpr std::size_t BlockBytes(BlockFormat f) { return f == BlockFormat::Dxt1 ? 8 : 16; }

// Bytes of a width x height level in whole blocks (partial blocks at the right
// and bottom edges count as whole ones; at least one block).
std::uint64_t BlockLevelSize(std::uint32_t width, std::uint32_t height, BlockFormat format);

// Hardware decoding of a level of BlockLevelSize bytes into a width x height
// BGRA raster: endpoints widened by bit replication, the interpolated colours
// (2*c0 + c1 + 1) / 3 and (c0 + c1 + 1) / 2, DXT1's three-colour mode for
// c0 <= c1, the alpha palette of the editor's decoder. Partial edge blocks are
// clipped to the raster.
void DecodeBlocksStandard(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, BlockFormat format,
                          std::uint8_t* raster);

// Decoding of a level in whole blocks with the editor's palettes (DDS files):
// like DecodeBlocks / DecodeDxt1Blocks, but partial edge blocks are decoded and
// clipped to the raster. `blocks` must hold BlockLevelSize bytes.
void DecodeLevelClipped(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height, BlockFormat format,
                        std::uint8_t* raster);

}  // namespace vantrel
