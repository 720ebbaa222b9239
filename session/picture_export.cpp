/*
 * Writes one picture of the loaded texture pack to a file as PNG, BMP or DDS, and reports running
 * out of memory as an export failure.
 */
#include "session/picture_export.hpp"

#include <new>

#include "encoding/picture_encoder.hpp"
#include "session/entry.hpp"
#include "codecs/bmp.hpp"
#include "encoding/converter.hpp"
#include "codecs/dds.hpp"
#include "base/file_io.hpp"
#include "base/messages.hpp"
#include "session/picture_formats.hpp"

namespace vantrel {

Outcome ExportPicture(const PackageSession& session, std::uint32_t p, const std::filesystem::path& target,
                      PictureFileKind kind) {
    try {
        if (kind == PictureFileKind::Png) {
            std::vector<std::uint8_t> png;
            if (Outcome o = PicturePng(session.current, p, png); !o) return o;
            return ReplaceFileAtomically(target, png) ? Outcome::Ok() : Outcome::Fail(Msg::ExportFailed);
        }
        // A stored DDS form of the picture is written as is, without decoding and encoding again.
        if (kind == PictureFileKind::Dds)
            if (const auto stored = StoredPictureDds(session.current, p))
                return ReplaceFileAtomically(target, *stored) ? Outcome::Ok() : Outcome::Fail(Msg::ExportFailed);
        const auto raster = DecodePicture(session.current, p);
        // A picture that cannot be decoded gives an empty-message refusal.
        if (!raster) return Outcome::Silent();
        if (kind == PictureFileKind::Bmp)
            return WriteRasterBmp(target, *raster) ? Outcome::Ok() : Outcome::Fail(Msg::ExportFailed);
        // Reached for DDS without a stored form and for any kind not handled above: the raster is
        // encoded as DXT5 by the configured encoder.
        std::vector<std::uint8_t> dds;
        if (Outcome o = ChooseEncoder(session.settings.encoder)->EncodeDdsFile(*raster, BlockFormat::Dxt5, dds); !o)
            return o;
        return ReplaceFileAtomically(target, dds) ? Outcome::Ok() : Outcome::Fail(Msg::ExportFailed);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(Msg::ExportFailed);
    }
}

}  // namespace vantrel
