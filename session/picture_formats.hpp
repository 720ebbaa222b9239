#pragma once
// Picture files beside the decoded BMP: the picture's own stored form as a DDS
// file, and PNG.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

// Picture p (1-based) of a loaded texture pack as a DDS file of its stored
// bytes: a 32-bit picture as one level of uncompressed 32-bit BGRA pixels, a
// DXT1 or DXT5 picture as its own blocks with the mip levels it stores that a
// DDS file lays out alike (DdsSharedLevels), nothing re-encoded. Nothing when
// the picture does not exist or does not fit the entry, or is a DXT picture
// narrower or lower than 4 pixels (no DDS level matches its bytes).
std::optional<std::vector<std::uint8_t>> StoredPictureDds(const CurrentEntry& entry, std::uint32_t p);

// Picture p decoded (as for BMP) and written as an 8-bit RGBA PNG. Refusals:
// an empty message when the picture does not exist or does not fit the entry;
// "导出失败！\n " when the PNG cannot be made.
Outcome PicturePng(const CurrentEntry& entry, std::uint32_t p, std::vector<std::uint8_t>& file);

}  // namespace vantrel
