#include "session/picture_import.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "codecs/bmp.hpp"
#include "codecs/dds.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/texture_pack.hpp"
#include "session/data_block.hpp"
#include "session/entry.hpp"
#include "base/file_io.hpp"
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "base/text.hpp"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

bool HasDdsExtension(const fs::path& path) {
    return LowerExtension(path) == "dds";
}

Outcome ReadDds(const std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height,
                PictureRaster& raster) {
    DdsInfo info;
    switch (ReadDdsHeader(file.data(), file.size(), info)) {
        case DdsProblem::None: break;
        case DdsProblem::Unsupported: return Outcome::Fail(Msg::DdsUnsupported);
        case DdsProblem::Truncated: return Outcome::Fail(Msg::FileReadFailed);
    }
    if (info.width != width || info.height != height) return Outcome::Fail(Msg::PictureSizeMismatch);
    PictureRaster decoded;
    decoded.width = width;
    decoded.height = height;
    decoded.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    DecodeLevelClipped(file.data() + info.dataOffset, width, height, info.format, decoded.pixels.data());
    raster = std::move(decoded);
    return Outcome::Ok();
}

Outcome ReadBmp(const std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height,
                PictureRaster& raster) {
    BmpLayout layout;
    switch (ReadBmpLayout(file.data(), file.size(), layout)) {
        case BmpProblem::None: break;
        case BmpProblem::NotBmp: return Outcome::Fail(Msg::NotBmp);
        case BmpProblem::HeaderTruncated: return Outcome::Fail(Msg::FileReadFailed);
        case BmpProblem::BadBits: return Outcome::Fail(Msg::BmpBitsUnsupported);
    }
    if (static_cast<std::int64_t>(layout.width) != static_cast<std::int64_t>(width) || layout.absHeight() != height)
        return Outcome::Fail(Msg::PictureSizeMismatch);
    if (!BmpPixelsPresent(layout, file.size())) return Outcome::Fail(Msg::FileReadFailed);
    raster = BmpToRaster(file.data(), layout);
    return Outcome::Ok();
}

}  // namespace

Outcome ReadPictureFile(const fs::path& path, std::uint32_t width, std::uint32_t height, PictureRaster& raster) {
    try {
        std::vector<std::uint8_t> file;
        if (!ReadWholeFile(path, file)) return Outcome::Fail(Msg::FileReadFailed);
        return HasDdsExtension(path) ? ReadDds(file, width, height, raster) : ReadBmp(file, width, height, raster);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(Msg::FileReadFailed);
    }
}

Outcome ImportPicture(PackageSession& session, std::uint32_t entryNumber, std::uint32_t pictureNumber,
                      const fs::path& path) {
    // A batch import is writing into the package.
    if (session.batchRunning) return Outcome::Fail(Msg::Busy);
    // A refused import leaves the selection as it was, even when it had to
    // load the entry first.
    ImportTarget target;
    if (Outcome selected = target.Select(session, entryNumber, pictureNumber); !selected) return selected;
    const auto refuse = [&](Outcome outcome) {
        target.Restore(session);
        return outcome;
    };
    const CurrentEntry& entry = session.current;
    if (entry.kind != ContentKind::TexturePack) return refuse(Outcome::Silent());
    const auto header = LocatePicture(entry.bytes.data(), std::min<std::size_t>(entry.size, entry.bytes.size()),
                                      entry.subItemOffsets, pictureNumber);
    if (!header) return refuse(Outcome::Silent());

    PictureRaster raster;
    if (Outcome read = ReadPictureFile(path, header->width, header->height, raster); !read) return refuse(read);
    if (ChoosePictureSlot(session, entryNumber, pictureNumber) < 0) return refuse(Outcome::Fail(Msg::StagingFull));
    return StagePicture(session, entryNumber, pictureNumber, std::move(raster));
}

}  // namespace vantrel
