#include "package/picture_apply.hpp"

#include <algorithm>
#include <cstring>

#include "codecs/texture_pack.hpp"

namespace vantrel {

Outcome ApplyStagedPicture(const PictureEncoder& encoder, std::vector<std::uint8_t>& entry, std::size_t size,
                           const std::vector<std::uint32_t>& offsets, const StagedPictureSlot& slot) {
    size = std::min(size, entry.size());
    const PictureRaster& raster = slot.raster();
    const auto header = LocatePicture(entry.data(), size, offsets, slot.subItemNumber);
    if (!header || raster.width != header->width || raster.height != header->height ||
        raster.pixels.size() != static_cast<std::size_t>(header->width) * header->height * 4)
        return Outcome::Fail(Msg::ImportFailed);
    if (header->formatCode == 1) {
        std::memcpy(entry.data() + header->pixelOffset, raster.pixels.data(), raster.pixels.size());
        return Outcome::Ok();
    }
    std::vector<std::uint8_t> blocks;
    if (Outcome o = encoder.EncodeChain(raster, header->mipLevelCount, header->formatCode, blocks); !o) return o;
    if (blocks.size() != MipChainSize(*header)) return Outcome::Fail(Msg::ImportFailed);
    std::copy(blocks.begin(), blocks.end(), entry.begin() + static_cast<std::ptrdiff_t>(header->pixelOffset));
    return Outcome::Ok();
}

}  // namespace vantrel
