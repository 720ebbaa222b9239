/*
 * Reads a replacement picture from a BMP or DDS file and stages it for one picture of the loaded
 * texture pack. The extension picks the reader: "dds" in any case goes to the DDS reader, anything
 * else to the BMP reader. Both readers refuse a file whose size differs from the target picture's,
 * and both yield a raster of 4 bytes per pixel. ImportPicture loads the entry when needed and
 * takes the size from the picture's header. It then reads the file, checks for a free staging slot
 * and hands the raster to StagePicture. The entry's own bytes are not changed here.
 */
#include "formats/picture_import.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "formats/bmp.hpp"
#include "formats/dds.hpp"
#include "formats/picture_messages.hpp"
#include "formats/pixel_decode.hpp"
#include "formats/texture_pack.hpp"
#include "store/entry.hpp"
#include "store/file_io.hpp"
#include "store/messages.hpp"
#include "store/staging.hpp"
#include "store/text.hpp"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

bool HasDdsExtension(const fs::path& path) {
    return LowerExtension(path) == "dds";
}

Outcome ReadDds(const std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height,
                PictureRaster& raster) {
    DdsInfo info;
    // Each header problem maps to its own message, and a truncated header counts as a read
    // failure.
    switch (ReadDdsHeader(file.data(), file.size(), info)) {
        case DdsProblem::None: break;
        case DdsProblem::Unsupported: return Outcome::Fail(msg::kDdsUnsupported);
        case DdsProblem::Truncated: return Outcome::Fail(msg::kFileReadFailed);
    }
    // Level 0 must match the picture exactly, e.g. a 256x128 DDS for a 256x256 picture is refused.
    if (info.width != width || info.height != height) return Outcome::Fail(msg::kPictureSizeMismatch);
    PictureRaster decoded;
    decoded.width = width;
    decoded.height = height;
    decoded.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    // Decodes only level 0, from dataOffset, into width*height*4 bytes.
    DecodeLevelClipped(file.data() + info.dataOffset, width, height, info.format, decoded.pixels.data());
    // raster is assigned only on success, so a refusal leaves the caller's raster untouched.
    raster = std::move(decoded);
    return Outcome::Ok();
}

Outcome ReadBmp(const std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height,
                PictureRaster& raster) {
    BmpLayout layout;
    switch (ReadBmpLayout(file.data(), file.size(), layout)) {
        case BmpProblem::None: break;
        case BmpProblem::NotBmp: return Outcome::Fail(msg::kNotBmp);
        case BmpProblem::HeaderTruncated: return Outcome::Fail(msg::kFileReadFailed);
        case BmpProblem::BadBits: return Outcome::Fail(msg::kBmpBitsUnsupported);
    }
    // Height is compared as its absolute value, so BMPs stored bottom-up and top-down of the same
    // size both match.
    if (static_cast<std::int64_t>(layout.width) != static_cast<std::int64_t>(width) || layout.absHeight() != height)
        return Outcome::Fail(msg::kPictureSizeMismatch);
    // A header that fits does not prove the pixel rows are there, so they are checked before
    // BmpToRaster reads them.
    if (!BmpPixelsPresent(layout, file.size())) return Outcome::Fail(msg::kFileReadFailed);
    raster = BmpToRaster(file.data(), layout);
    return Outcome::Ok();
}

}  // namespace

Outcome ReadPictureFile(const fs::path& path, std::uint32_t width, std::uint32_t height, PictureRaster& raster) {
    try {
        std::vector<std::uint8_t> file;
        if (!ReadWholeFile(path, file)) return Outcome::Fail(msg::kFileReadFailed);
        // The extension, not the content, selects the reader: a DDS file under another extension
        // is read as BMP.
        return HasDdsExtension(path) ? ReadDds(file, width, height, raster) : ReadBmp(file, width, height, raster);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(msg::kFileReadFailed);
    }
}

Outcome ImportPicture(PackageSession& session, std::uint32_t entryNumber, std::uint32_t pictureNumber,
                      const fs::path& path) {
    // Loads the target only when another entry, or none, is current. Unlike ImportTarget, the
    // previous entry is not kept, so a refusal below leaves the target loaded.
    if (!session.current.loaded || session.currentEntryNumber != entryNumber) {
        session.currentEntryNumber = entryNumber;
        session.currentSubItemNumber = pictureNumber;
        if (Outcome loaded = LoadCurrentEntry(session); !loaded) return loaded;
    }
    const CurrentEntry& entry = session.current;
    // Entries that are not packs, and missing pictures, get an empty message.
    if (entry.kind != ContentKind::TexturePack) return Outcome::Fail("");
    const auto header = LocatePicture(entry.bytes.data(), std::min<std::size_t>(entry.size, entry.bytes.size()),
                                      entry.subItemOffsets, pictureNumber);
    if (!header) return Outcome::Fail("");

    PictureRaster raster;
    if (Outcome read = ReadPictureFile(path, header->width, header->height, raster); !read) return read;
    // Staging space is checked after reading, so a bad file is reported before a full staging
    // area.
    if (ChoosePictureSlot(session, entryNumber, pictureNumber) < 0) return Outcome::Fail(msg::kStagingFull);
    return StagePicture(session, entryNumber, pictureNumber, std::move(raster));
}

}  // namespace vantrel
