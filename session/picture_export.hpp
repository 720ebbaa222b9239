#pragma once
// Writing a picture of the loaded texture pack to a BMP or DDS file.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "codecs/pixel_decode.hpp"
#include "codecs/raster.hpp"
#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

enum class PictureFileKind { Bmp, Dds, Png };

// Writes picture p (1-based) of the session's CurrentEntry to `target`,
// replacing a file there (never leaving a partial one). The picture is the one
// the entry holds; a pending replacement in the staging area is not exported.
//   Bmp: the decoded raster as a 32-bit top-down BMP (WriteRasterBmp).
//   Dds: the picture's stored bytes unchanged (StoredPictureDds): DXT1 and
//        DXT5 blocks with their mip levels, 32-bit pixels uncompressed. Only a
//        DXT picture narrower or lower than 4 pixels, which no DDS level
//        matches, is encoded: DXT5 with the full mip chain, by the external
//        converter when Plugins/texconv exists, else by the built-in encoder, from the decoded picture
//        mapped to the full colour scale.
//   Png: the decoded raster as an 8-bit RGBA PNG.
// Refusals: an empty message when the entry is not a texture pack or the
// picture does not exist or does not fit the entry; "导出失败！\n " when the
// file cannot be written; the converter's messages.
Outcome ExportPicture(const PackageSession& session, std::uint32_t p, const std::filesystem::path& target,
                      PictureFileKind kind);

}  // namespace vantrel
