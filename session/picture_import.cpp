/*
 * Reads a picture file into a raster of a required size and stages it as a replacement for one
 * picture of a texture pack. ReadPictureFile picks the reader: by extension for DDS, else by the
 * first bytes (PNG or BMP). Each reader checks the file's size before decoding. For a pack
 * picture, a DDS file of the same block format also yields the stored levels it shares.
 * ImportPicture selects and loads the entry, locates the picture, reads the file at that picture's
 * size, takes a free picture slot and stages the result. On any refusal it puts the selection
 * back.
 */
#include "session/picture_import.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "codecs/bmp.hpp"
#include "codecs/dds.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/png.hpp"
#include "codecs/texture_pack.hpp"
#include "session/data_block.hpp"
#include "session/entry.hpp"
#include "base/bytes.hpp"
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

// A file shorter than two bytes reads as 0, so a one-byte .png file goes to the PNG reader, which
// refuses it.
std::uint16_t LoadLE16Or0(const std::vector<std::uint8_t>& file) {
    return file.size() < 2 ? 0 : LoadLE16(file.data());
}

// The picture's own levels from a DDS file of its block format and size: the
// levels both store alike (DdsSharedLevels), as many as the file holds.
std::optional<StoredBlocks> SharedBlocks(const std::vector<std::uint8_t>& file, const DdsInfo& info,
                                         const PictureHeader& picture) {
    const std::uint32_t shared = DdsSharedLevels(picture);
    if (info.pixels != DdsPixels::Blocks || shared == 0 || info.format != PictureBlockFormat(picture))
        return std::nullopt;
    // Example: the picture shares 6 levels and the file holds 10 mips, so 6 are tried; if the data
    // only reaches the end of level 4, the loop stops at 4.
    std::uint32_t levels = std::min(shared, info.mipCount);
    while (levels > 0 &&
           !InBounds(file.size(), info.dataOffset, DdsChainSize(info.width, info.height, levels, info.format)))
        --levels;
    // Not even level 0 fits, so the import falls back to the raster alone.
    if (levels == 0) return std::nullopt;
    const auto bytes = static_cast<std::size_t>(DdsChainSize(info.width, info.height, levels, info.format));
    const auto from = file.begin() + static_cast<std::ptrdiff_t>(info.dataOffset);
    // Sizes need no check here, because ReadDds has already required the file to match the
    // picture's width and height.
    return StoredBlocks{info.format == BlockFormat::Dxt1, std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(bytes))};
}

// The refusal of a picture file of another size: "W×H" expected, then found.
Outcome SizeMismatch(std::int64_t width, std::int64_t height, std::int64_t foundWidth, std::int64_t foundHeight) {
    // Example: expected 256x128 and found 128x128 give the arguments "256x128" and "128x128".
    auto size = [](std::int64_t w, std::int64_t h) { return std::to_string(w) + "x" + std::to_string(h); };
    return Outcome::Fail(Msg::PictureSizeMismatch, {size(width, height), size(foundWidth, foundHeight)});
}

Outcome ReadDds(const std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height,
                PictureRaster& raster, const PictureHeader* picture, std::optional<StoredBlocks>* blocks) {
    DdsInfo info;
    switch (ReadDdsHeader(file.data(), file.size(), info)) {
        case DdsProblem::None: break;
        case DdsProblem::Unsupported: return Outcome::Fail(Msg::DdsUnsupported);
        case DdsProblem::Truncated: return Outcome::Fail(Msg::FileReadFailed);
    }
    // The size is refused before any pixel is decoded, which leaves `raster` untouched.
    if (info.width != width || info.height != height) return SizeMismatch(width, height, info.width, info.height);
    raster = DdsLevel0Raster(file.data(), info);
    // `blocks` is filled only when both pointers are given. A file that shares no levels resets it
    // to nothing, so the import stages the raster only.
    if (picture && blocks) *blocks = SharedBlocks(file, info, *picture);
    return Outcome::Ok();
}

Outcome ReadPng(const std::vector<std::uint8_t>& file, std::uint32_t width, std::uint32_t height,
                PictureRaster& raster) {
    std::uint32_t w = 0, h = 0;
    switch (ReadPngSize(file.data(), file.size(), w, h)) {
        case PngProblem::None: break;
        case PngProblem::NotPng: return Outcome::Fail(Msg::NotPng);
        case PngProblem::Damaged: return Outcome::Fail(Msg::PngDamaged);
    }
    // The size is checked before the image is inflated.
    if (w != width || h != height) return SizeMismatch(width, height, w, h);
    if (DecodePng(file.data(), file.size(), raster) != PngProblem::None) return Outcome::Fail(Msg::PngDamaged);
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
    // Both widths are compared as signed 64-bit values, and the height by its absolute value, so a
    // top-down BMP with a negative height matches.
    if (static_cast<std::int64_t>(layout.width) != static_cast<std::int64_t>(width) || layout.absHeight() != height)
        return SizeMismatch(width, height, static_cast<std::int64_t>(layout.width), layout.absHeight());
    // The pixel rows are checked only after the size matches. A short file is then refused as
    // unreadable, not decoded.
    if (!BmpPixelsPresent(layout, file.size())) return Outcome::Fail(Msg::FileReadFailed);
    raster = BmpToRaster(file.data(), layout);
    return Outcome::Ok();
}

Outcome ReadPictureBytes(const fs::path& path, std::uint32_t width, std::uint32_t height, PictureRaster& raster,
                          const PictureHeader* picture, std::optional<StoredBlocks>* blocks) {
    try {
        std::vector<std::uint8_t> file;
        if (!ReadWholeFile(path, file)) return Outcome::Fail(Msg::FileReadFailed);
        // DDS is chosen by extension alone; PNG and BMP are told apart by content.
        if (HasDdsExtension(path)) return ReadDds(file, width, height, raster, picture, blocks);
        // Files are told apart by their first bytes: a .png name may hold a BMP.
        if (HasPngSignature(file.data(), file.size()) || (LowerExtension(path) == "png" && LoadLE16Or0(file) != 0x4D42))
            return ReadPng(file, width, height, raster);
        return ReadBmp(file, width, height, raster);
    } catch (const std::bad_alloc&) {
        return Outcome::Fail(Msg::FileReadFailed);
    }
}

}  // namespace

Outcome ReadPictureFile(const fs::path& path, std::uint32_t width, std::uint32_t height, PictureRaster& raster,
                        const PictureHeader* picture, std::optional<StoredBlocks>* blocks) {
    Outcome read = ReadPictureBytes(path, width, height, raster, picture, blocks);
    // A file that could not be read is named.
    if (!read && read.code() == Msg::FileReadFailed && read.message.args.empty())
        read.message.args.emplace_back(PathText(path));
    return read;
}

Outcome ReadPictureFile(const fs::path& path, std::uint32_t width, std::uint32_t height, PictureRaster& raster) {
    // Passing no picture header and no block output means a DDS file yields only its level-0
    // raster.
    return ReadPictureFile(path, width, height, raster, nullptr, nullptr);
}

Outcome ImportPicture(PackageSession& session, std::uint32_t entryNumber, std::uint32_t pictureNumber,
                      const fs::path& path) {
    // A batch import is writing into the package.
    if (session.batchRunning) return Outcome::Fail(Msg::Busy);
    // A refused import leaves the selection as it was, even when it had to
    // load the entry first.
    ImportTarget target;
    // Select may load the entry first. Its own refusal is returned before `refuse` exists, so that
    // path has nothing to restore.
    if (Outcome selected = target.Select(session, entryNumber, pictureNumber); !selected) return selected;
    const auto refuse = [&](Outcome outcome) {
        target.Restore(session);
        return outcome;
    };
    // This refers to the entry that Select has just made current.
    const CurrentEntry& entry = session.current;
    if (entry.kind != ContentKind::TexturePack) return refuse(Outcome::Silent());
    const auto header = LocatePicture(entry.bytes.data(), std::min<std::size_t>(entry.size, entry.bytes.size()),
                                      entry.subItemOffsets, pictureNumber);
    if (!header) return refuse(Outcome::Silent());

    PictureRaster raster;
    std::optional<StoredBlocks> blocks;
    // The picture is located before the file is read, so the file is checked against that
    // picture's own width and height.
    if (Outcome read = ReadPictureFile(path, header->width, header->height, raster, &*header, &blocks); !read)
        return refuse(read);
    // A slot is looked for only after the file has read cleanly, so a bad file is reported even
    // when staging is full.
    if (ChoosePictureSlot(session, entryNumber, pictureNumber) < 0) return refuse(Outcome::Fail(Msg::StagingFull));
    // On success the selection made by Select is kept, not restored.
    if (blocks) return StagePicture(session, entryNumber, pictureNumber, std::move(raster), std::move(*blocks));
    return StagePicture(session, entryNumber, pictureNumber, std::move(raster));
}

}  // namespace vantrel
