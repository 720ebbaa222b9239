#pragma once
// The two colour scales of the editor's pictures.
//
// The block decoder (DecodeBlocks) expands a colour endpoint by multiplying
// with 255 and shifting, so a full 5-bit channel shows as 247 and a full
// 6-bit one as 251; every decoded picture, its BMP export, and whatever a user
// edits from it are on that scale. Block encoders (the built-in ones and the
// external converter) expect the full 0..255 scale, on which stored bits v
// stand for their bit-replicated value (31 -> 255). Colours therefore go
// through ToFullColourScale before block encoding: an unchanged picture
// encodes back to the bits it was decoded from, and export -> import -> save
// round trips do not darken it.
#include <cstddef>
#include <cstdint>

#include "codecs/raster.hpp"

namespace vantrel {

// Maps one blue, green or red value from the decoder's scale to the full
// scale: each value the decoder can produce for stored bits v goes to the
// bit-replicated value of v, values between two such levels linearly between
// their images, values above the top level (248..255 for 5 bits, 252..255 for
// 6) to 255. `bits` is 5 (blue, red) or 6 (green).
std::uint8_t FullScaleValue(std::uint8_t value, int bits);

// The raster with blue, green and red mapped as above; alpha unchanged.
PictureRaster ToFullColourScale(const PictureRaster& raster);

}  // namespace vantrel
