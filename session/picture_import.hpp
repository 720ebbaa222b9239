#pragma once
// Replacing a picture of a texture pack by a BMP or DDS file. The new picture
// is not encoded here: it waits as a PictureRaster in a picture slot of the
// staging area until a save encodes it (ApplyStagedPicture).
#include <cstdint>
#include <filesystem>
#include <optional>

#include "codecs/texture_pack.hpp"
#include "package/replacements.hpp"

#include "codecs/raster.hpp"
#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

// Reads a picture file into a raster of exactly width x height:
//   - a file whose extension is "dds" in any letter case is read as DDS: DXT1
//     or DXT5 blocks (FourCC, or the DX10 header with BC1/BC3), each decoded by
//     its own rule with the editor's palettes, or uncompressed 32-bit pixels
//     (BGRA or RGBA masks, DX10 R8G8B8A8/B8G8R8A8/B8G8R8X8); level 0 is taken;
//   - a file that begins with the PNG signature, or is named .png and does not
//     begin with "BM", is read as PNG (grey, palette, RGB, RGBA; size checked
//     before the image is inflated);
//   - anything else is read as BMP (ReadBmpLayout): 24 bits (alpha becomes
//     255) or 32 bits (copied as is, or by its bit fields), any standard header,
//     rows top-down (negative height) or bottom-up, pixel data at the offset
//     field, 24-bit rows padded to 4 bytes.
// Refusals, tested in this order, each changing nothing:
//   "文件读取失败！\n "        the file cannot be read;
//   DDS only: Msg::DdsUnsupported for a file that is not a DXT1/DXT5/32-bit DDS;
//   PNG only: Msg::NotPng (named .png, neither PNG nor BMP), Msg::PngDamaged;
//             "文件读取失败！\n " for one shorter than its header and level 0;
//   BMP only: "目前只支持bmp格式图片的导入，请重新选择图片！\n " (no "BM"),
//             "文件读取失败！\n " (shorter than the 54-byte header),
//             "仅支持24位色和32位色的bmp图片！\n " (u32 at byte 28 not 24 or 32);
//   "图片大小不相符！\n "      width or |height| differs from the picture's;
//   "文件读取失败！\n "        the file is shorter than its pixel rows.
Outcome ReadPictureFile(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                        PictureRaster& raster);
// The same for a picture of a pack: a DDS file of the picture's block format
// and size also gives the levels it stores alike (DdsSharedLevels), as many as
// the file holds, in `blocks`, so that the save writes them unchanged.
Outcome ReadPictureFile(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                        PictureRaster& raster, const PictureHeader* picture, std::optional<StoredBlocks>* blocks);

// Picture import as one call, for the editor's import command, the
// command-line tool and batch import.
//
// Works on entry `entryNumber` of the open package. When the session's
// CurrentEntry is not that entry (nothing loaded, or another entry selected),
// the entry is selected and loaded first: currentEntryNumber and
// currentSubItemNumber become entryNumber and pictureNumber and
// LoadCurrentEntry runs (its refusal is returned). A loaded entry that is the
// one asked for is used as it is.
//
// Picture `pictureNumber` (1-based) must exist in the loaded texture pack and
// its header and pixel data must lie inside the entry; otherwise the import is
// refused with an empty message (the editor says nothing then). The file is
// read by ReadPictureFile at the picture's size, then a picture slot is chosen
// ("暂存空间已满，请先进行保存！\n " when none is free) and the raster staged
// with StagePicture, which enables Save and Undo; a DDS file's blocks are
// staged with it (StoredBlocks). On any refusal the staging
// area is unchanged. The package files are never touched.
Outcome ImportPicture(PackageSession& session, std::uint32_t entryNumber, std::uint32_t pictureNumber,
                      const std::filesystem::path& path);

}  // namespace vantrel
