// Texture packs: the picture table, picture headers, decoding of level 0 and
// writing a picture back. Every picture that is found decodes to a raster of
// its size; writing the decoded picture back changes only its pixel data and
// keeps the entry's length.
#include <algorithm>

#include "formats/picture_apply.hpp"
#include "formats/pixel_decode.hpp"
#include "formats/texture_pack.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CurrentEntry entry;
    entry.bytes.assign(data, data + size);
    entry.size = static_cast<std::uint32_t>(size);
    entry.kind = IsTexturePack(data, size) ? ContentKind::TexturePack : ContentKind::Other;
    const PictureTable table = ReadPictureTable(data, size);
    FUZZ_CHECK(table.offsets.size() == table.count);
    entry.subItemCount = table.count;
    entry.subItemOffsets = table.offsets;
    entry.loaded = true;
    const PackageSession session;
    for (std::uint32_t p = 1; p <= std::min<std::uint32_t>(table.count, 8); ++p) {
        const auto header = LocatePicture(data, size, table, p);
        const auto raster = DecodePicture(entry, p);
        if (!header || !raster) continue;
        FUZZ_CHECK(entry.kind == ContentKind::TexturePack);
        FUZZ_CHECK(raster->width == header->width && raster->height == header->height);
        FUZZ_CHECK(raster->pixels.size() == static_cast<std::size_t>(raster->width) * raster->height * 4);
        FUZZ_CHECK(header->pixelOffset + std::max(TopLevelSize(*header), MipChainSize(*header)) <= size);

        CurrentEntry written = entry;
        StagedPictureSlot slot;
        slot.entryNumber = 1;
        slot.subItemNumber = p;
        slot.raster = *raster;
        if (!ApplyStagedPicture(session, written, slot)) continue;
        FUZZ_CHECK(written.size == entry.size && written.bytes.size() == entry.bytes.size());
        const std::uint64_t begin = header->pixelOffset;
        const std::uint64_t end = begin + (header->formatCode == 1 ? TopLevelSize(*header) : MipChainSize(*header));
        for (std::size_t i = 0; i < entry.bytes.size(); ++i)
            if (i < begin || i >= end) FUZZ_CHECK(written.bytes[i] == entry.bytes[i]);
        // A 32-bit picture takes the raster as it is.
        if (header->formatCode == 1) FUZZ_CHECK(DecodePicture(written, p)->pixels == raster->pixels);
    }
    return 0;
}
