/*
 * Writes one decoded picture of the current entry as a BMP or a DXT5 DDS. For DDS, the raster is
 * first mapped by ToFullColourScale, then passed to the external converter when it exists,
 * otherwise to EncodeDdsFile. EncodeDdsFile puts DdsHeader in front of the built-in mip chain. A
 * DDS file replaces its target atomically. Allocation failures become the export failure message.
 */
#include "formats/picture_export.hpp"

#include <new>

#include "formats/block_encoder.hpp"
#include "formats/bmp.hpp"
#include "formats/colour_scale.hpp"
#include "formats/converter.hpp"
#include "formats/dds.hpp"
#include "formats/picture_messages.hpp"
#include "store/file_io.hpp"
#include "store/messages.hpp"

namespace vantrel {

std::vector<std::uint8_t> EncodeDdsFile(const PictureRaster& raster, BlockFormat format, EncodeQuality quality,
                                        unsigned threads) {
    // FullMipCount covers every level down to 1x1, unlike a pack's counted levels, so the header's
    // level count matches the appended chain.
    const std::uint32_t levels = FullMipCount(raster.width, raster.height);
    std::vector<std::uint8_t> file = DdsHeader(raster.width, raster.height, levels, format);
    const std::vector<std::uint8_t> chain = EncodeMipChain(raster, levels, format, quality, threads);
    file.insert(file.end(), chain.begin(), chain.end());
    return file;
}

Outcome ExportPicture(const PackageSession& session, std::uint32_t p, const std::filesystem::path& target,
                      PictureFileKind kind) {
    try {
        const auto raster = DecodePicture(session.current, p);
        // A picture that cannot be decoded gives an empty message.
        if (!raster) return Outcome::Fail("");
        if (kind == PictureFileKind::Bmp)
            return WriteRasterBmp(target, *raster) ? Outcome::Ok() : Outcome::Fail(msg::kExportFailed);
        // A DDS is block-encoded from the full colour scale, like a saved
        // picture, so that importing it back gives the decoded picture again.
        const PictureRaster full = ToFullColourScale(*raster);
        std::vector<std::uint8_t> dds;
        if (HasExternalConverter(session)) {
            // DXT5 is used whatever the source format, so the alpha channel is kept.
            if (Outcome o = ConvertToDdsFile(session, full, BlockFormat::Dxt5, dds); !o) return o;
        } else {
            dds = EncodeDdsFile(full, BlockFormat::Dxt5, session.encodeQuality);
        }
        // The whole DDS is built in memory before anything touches the target.
        return ReplaceFileAtomically(target, dds) ? Outcome::Ok() : Outcome::Fail(msg::kExportFailed);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(msg::kExportFailed);
    }
}

}  // namespace vantrel
