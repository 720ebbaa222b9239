/*
 * Writes a staged raster over one picture's pixel area in the loaded entry. LocatePicture finds
 * the picture's header, and its size is checked against the raster. Format code 1 takes a raw copy
 * of the pixels. Other formats take the block chain from EncodeWithConverter, once its length
 * equals MipChainSize.
 */
#include "formats/picture_apply.hpp"

#include <algorithm>
#include <cstring>

#include "formats/block_encoder.hpp"
#include "formats/texture_pack.hpp"
#include "store/messages.hpp"

namespace vantrel {

Outcome ApplyStagedPicture(const PackageSession& session, CurrentEntry& entry, const StagedPictureSlot& slot) {
    // Bounded by both the recorded size and the buffer length, so locating stays inside both.
    const std::size_t size = std::min<std::size_t>(entry.size, entry.bytes.size());
    const auto header = LocatePicture(entry.bytes.data(), size, entry.subItemOffsets, slot.subItemNumber);
    if (!header || slot.raster.width != header->width || slot.raster.height != header->height ||
        slot.raster.pixels.size() != static_cast<std::size_t>(header->width) * header->height * 4)
        return Outcome::Fail(msg::kImportFailed);
    if (header->formatCode == 1) {
        // The size check above guarantees exactly width*height*4 bytes here, e.g. 4096 bytes for a
        // 32x32 picture.
        std::memcpy(entry.bytes.data() + header->pixelOffset, slot.raster.pixels.data(), slot.raster.pixels.size());
        return Outcome::Ok();
    }
    std::vector<std::uint8_t> blocks;
    if (Outcome o = EncodeWithConverter(session, slot.raster, header->mipLevelCount, header->formatCode, blocks); !o)
        return o;
    // A chain of any other length would not exactly cover the picture's area, so the entry is left
    // unchanged.
    if (blocks.size() != MipChainSize(*header)) return Outcome::Fail(msg::kImportFailed);
    std::copy(blocks.begin(), blocks.end(), entry.bytes.begin() + static_cast<std::ptrdiff_t>(header->pixelOffset));
    return Outcome::Ok();
}

}  // namespace vantrel
