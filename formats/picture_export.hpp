#pragma once
// Writing a picture of the loaded texture pack to a BMP or DDS file.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "formats/pixel_decode.hpp"
#include "formats/raster.hpp"
#include "store/outcome.hpp"
#include "store/session.hpp"

namespace vantrel {

enum class PictureFileKind { Bmp, Dds };

// Writes picture p (1-based) of the session's CurrentEntry to `target`,
// replacing a file there (never leaving a partial one). The picture is the one
// the entry holds; a pending replacement in the staging area is not exported.
//   Bmp: the decoded raster as a 32-bit top-down BMP (WriteRasterBmp).
//   Dds: DXT5 with the full mip chain down to 1x1, whatever the picture's own
//        format: made by the external converter when Plugins/texconv exists,
//        else by the built-in encoder at session.encodeQuality, in both cases
//        from the decoded picture mapped to the full colour scale
//        (ToFullColourScale), so that a DDS imported back decodes to the
//        picture that was exported.
// Refusals: an empty message when the entry is not a texture pack or the
// picture does not exist or does not fit the entry; "导出失败！\n " when the
// file cannot be written; the converter's messages.
Outcome ExportPicture(const PackageSession& session, std::uint32_t p, const std::filesystem::path& target,
                      PictureFileKind kind);

// A whole DDS file (128-byte header, every level down to 1x1) of a raster made
// by the built-in encoder, the raster taken as it is (full colour scale).
// threads == 0: all cores.
std::vector<std::uint8_t> EncodeDdsFile(const PictureRaster& raster, BlockFormat format, EncodeQuality quality,
                                        unsigned threads = 0);

}  // namespace vantrel
