// Texture packs: the picture table, picture headers, decoding of level 0 and
// writing a picture back. Every picture that is found decodes to a raster of
// its size; writing the decoded picture back changes only its pixel data and
// keeps the entry's length.
#include <algorithm>

#include "package/picture_apply.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/texture_pack.hpp"
#include "encoding/picture_encoder.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes entry(data, data + size);
    const PictureTable table = ReadPictureTable(data, size);
    FUZZ_CHECK(table.offsets.size() == table.count);
    const BuiltinEncoder encoder(EncodeQuality::Fast, 1);
    for (std::uint32_t p = 1; p <= std::min<std::uint32_t>(table.count, 8); ++p) {
        const auto header = LocatePicture(data, size, table, p);
        const auto raster = DecodePicture(data, size, table.offsets, p);
        if (!header || !raster) continue;
        FUZZ_CHECK(IsTexturePack(data, size));
        FUZZ_CHECK(raster->width == header->width && raster->height == header->height);
        FUZZ_CHECK(raster->pixels.size() == static_cast<std::size_t>(raster->width) * raster->height * 4);
        FUZZ_CHECK(header->pixelOffset + std::max(TopLevelSize(*header), MipChainSize(*header)) <= size);

        fuzz::Bytes written = entry;
        StagedPictureSlot slot;
        slot.entryNumber = 1;
        slot.subItemNumber = p;
        slot.picture = std::make_shared<const PictureRaster>(*raster);
        if (!ApplyStagedPicture(encoder, written, written.size(), table.offsets, slot)) continue;
        FUZZ_CHECK(written.size() == entry.size());
        const std::uint64_t begin = header->pixelOffset;
        const std::uint64_t end = begin + (header->formatCode == 1 ? TopLevelSize(*header) : MipChainSize(*header));
        for (std::size_t i = 0; i < entry.size(); ++i)
            if (i < begin || i >= end) FUZZ_CHECK(written[i] == entry[i]);
        // A 32-bit picture takes the raster as it is.
        if (header->formatCode == 1)
            FUZZ_CHECK(DecodePicture(written.data(), written.size(), table.offsets, p)->pixels == raster->pixels);
    }
    return 0;
}
