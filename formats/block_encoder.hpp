#pragma once
// Turning a raster into the block data a texture pack stores: the mip chain of
// DXT1 or DXT5 blocks, exactly the bytes a replacement writes.
#include <cstdint>
#include <vector>

#include "formats/raster.hpp"
#include "store/outcome.hpp"

namespace vantrel {

struct PackageSession;

// Encodes `raster` (w x h) into `mipChainSize` bytes of `formatCode` blocks
// (6: DXT1, anything else: DXT5) for a picture of `mipLevelCount` levels: the
// levels at least 4 pixels wide, each made from the previous one by a 2x2 box
// filter. `out` receives exactly those bytes.
Outcome EncodeWithConverter(const PackageSession& session, const PictureRaster& raster, std::uint32_t mipLevelCount,
                            std::uint32_t formatCode, std::vector<std::uint8_t>& out);

}  // namespace vantrel
