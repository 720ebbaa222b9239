/*
 * Builds the bytes of an export file for one picture of the loaded texture pack. StoredPictureDds
 * puts the picture's stored pixels under a DDS header without re-encoding them, and PicturePng
 * decodes the picture and encodes it as PNG into the caller's buffer.
 */
#include "session/picture_formats.hpp"

#include "base/messages.hpp"
#include "codecs/dds.hpp"
#include "codecs/png.hpp"
#include "codecs/texture_pack.hpp"
#include "session/entry.hpp"

namespace vantrel {

std::optional<std::vector<std::uint8_t>> StoredPictureDds(const CurrentEntry& entry, std::uint32_t p) {
    if (entry.kind != ContentKind::TexturePack) return std::nullopt;
    // The size is clamped to the smaller of the recorded size and the buffer, so LocatePicture
    // checks the picture only against bytes that exist.
    const std::size_t size = std::min<std::size_t>(entry.size, entry.bytes.size());
    const auto header = LocatePicture(entry.bytes.data(), size, entry.subItemOffsets, p);
    if (!header) return std::nullopt;
    std::vector<std::uint8_t> file;
    std::uint64_t bytes = 0;
    // Format code 1 gets the uncompressed BGRA header and only its top level; any other code goes
    // through the block path.
    if (header->formatCode == 1) {
        file = DdsHeaderBgra32(header->width, header->height);
        bytes = TopLevelSize(*header);
    } else {
        const std::uint32_t levels = DdsSharedLevels(*header);
        if (levels == 0) return std::nullopt;
        file = DdsHeader(header->width, header->height, levels, PictureBlockFormat(*header));
        bytes = DdsSharedSize(*header);
    }
    // LocatePicture has checked level 0 and the stored chain; the shared levels lie within them.
    const auto from = entry.bytes.begin() + static_cast<std::ptrdiff_t>(header->pixelOffset);
    file.insert(file.end(), from, from + static_cast<std::ptrdiff_t>(bytes));
    return file;
}

Outcome PicturePng(const CurrentEntry& entry, std::uint32_t p, std::vector<std::uint8_t>& file) {
    const auto raster = DecodePicture(entry, p);
    // An undecodable picture gives the empty refusal, and `file` is assigned only once encoding
    // has succeeded.
    if (!raster) return Outcome::Silent();
    auto png = EncodePng(*raster);
    if (!png) return Outcome::Fail(Msg::ExportFailed);
    file = std::move(*png);
    return Outcome::Ok();
}

}  // namespace vantrel
