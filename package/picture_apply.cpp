#include "package/picture_apply.hpp"

#include <algorithm>
#include <cstring>

#include "codecs/texture_pack.hpp"

namespace vantrel {

namespace {

// Blocks a DDS file carried for the picture: the levels it held are written as
// they are. When it held fewer levels than the picture stores, the remaining
// levels stay as stored if the given ones are unchanged, else the whole chain
// is encoded from the raster first and the given levels put over it.
Outcome ApplyStoredBlocks(const PictureEncoder& encoder, std::vector<std::uint8_t>& entry,
                          const PictureHeader& header, const PictureRaster& raster, const StoredBlocks& stored) {
    const std::uint64_t chain = MipChainSize(header);
    if (stored.dxt1 != (header.formatCode == 6) || stored.bytes.size() < TopLevelSize(header))
        return Outcome::Fail(Msg::ImportFailed);
    const auto given = static_cast<std::size_t>(std::min<std::uint64_t>(stored.bytes.size(), chain));
    const auto at = entry.begin() + static_cast<std::ptrdiff_t>(header.pixelOffset);
    if (given < chain && !std::equal(stored.bytes.begin(), stored.bytes.begin() + static_cast<std::ptrdiff_t>(given), at)) {
        std::vector<std::uint8_t> blocks;
        if (Outcome o = encoder.EncodeChain(raster, header.mipLevelCount, header.formatCode, blocks); !o) return o;
        if (blocks.size() != chain) return Outcome::Fail(Msg::ImportFailed);
        std::copy(blocks.begin(), blocks.end(), at);
    }
    std::copy(stored.bytes.begin(), stored.bytes.begin() + static_cast<std::ptrdiff_t>(given), at);
    return Outcome::Ok();
}

}  // namespace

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
    if (slot.blocks) return ApplyStoredBlocks(encoder, entry, *header, raster, *slot.blocks);
    std::vector<std::uint8_t> blocks;
    if (Outcome o = encoder.EncodeChain(raster, header->mipLevelCount, header->formatCode, blocks); !o) return o;
    if (blocks.size() != MipChainSize(*header)) return Outcome::Fail(Msg::ImportFailed);
    std::copy(blocks.begin(), blocks.end(), entry.begin() + static_cast<std::ptrdiff_t>(header->pixelOffset));
    return Outcome::Ok();
}

}  // namespace vantrel
