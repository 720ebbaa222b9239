#pragma once
// Writing a staged picture into the loaded texture pack, in place.
#include "store/outcome.hpp"
#include "store/session.hpp"

namespace vantrel {

// Writes the slot's raster over the pixel data of its picture in `entry` (a
// loaded texture pack): 32-bit pictures take the raster as it is, block
// formats get the encoded mip chain (MipChainSize bytes). Nothing else of the
// entry changes, nor its length. Refused, changing nothing, when the picture
// cannot be located or the raster's size is not the picture's.
Outcome ApplyStagedPicture(const PackageSession& session, CurrentEntry& entry, const StagedPictureSlot& slot);

}  // namespace vantrel
