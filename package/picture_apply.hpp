#pragma once
// Writing a staged picture into a texture pack, in place.
#include <cstdint>
#include <vector>

#include "base/outcome.hpp"
#include "encoding/picture_encoder.hpp"
#include "package/replacements.hpp"

namespace vantrel {

// Writes the slot's raster over the pixel data of its picture in the first
// `size` bytes of `entry` (a texture pack whose picture offsets are given):
// 32-bit pictures take the raster as it is, block formats get the encoded mip
// chain (MipChainSize bytes), or the slot's stored blocks as they are (see
// StoredBlocks; missing smaller levels are kept or encoded). Nothing else of the entry changes, nor its
// length. Refused, changing nothing, when the picture cannot be located or the
// raster's size is not the picture's.
Outcome ApplyStagedPicture(const PictureEncoder& encoder, std::vector<std::uint8_t>& entry, std::size_t size,
                           const std::vector<std::uint32_t>& offsets, const StagedPictureSlot& slot);

}  // namespace vantrel
