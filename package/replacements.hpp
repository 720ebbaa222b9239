#pragma once
// Replacements waiting to be saved: 32 whole-entry slots and 32 picture
// slots. A payload never changes once staged, so a save shares it with the
// staging area instead of copying it, and a slot still holding the payload
// that was saved is recognised by identity.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "codecs/raster.hpp"

namespace vantrel {

inline constexpr int kStagingSlots = 32;

struct StagedEntrySlot {
    std::uint32_t entryNumber = 0;  // 0: free
    std::shared_ptr<const std::vector<std::uint8_t>> payload;

    const std::vector<std::uint8_t>& bytes() const {
        static const std::vector<std::uint8_t> kNone;
        return payload ? *payload : kNone;
    }
    std::uint32_t length() const { return static_cast<std::uint32_t>(bytes().size()); }
};

// A picture's pixel data in the pack's own block form, as a DDS file of the
// picture's format and size carried it: level 0 and the following levels, as
// many as the file held (up to those the picture stores).
struct StoredBlocks {
    bool dxt1 = false;  // DXT1 blocks, else DXT5
    std::vector<std::uint8_t> bytes;
};

struct StagedPictureSlot {
    std::uint32_t entryNumber = 0;  // 0: free
    std::uint32_t subItemNumber = 0;
    std::shared_ptr<const PictureRaster> picture;  // what the view shows
    std::shared_ptr<const StoredBlocks> blocks;    // null: the raster is encoded at save

    const PictureRaster& raster() const {
        static const PictureRaster kNone;
        return picture ? *picture : kNone;
    }
};

using StagedEntries = std::array<StagedEntrySlot, kStagingSlots>;
using StagedPictures = std::array<StagedPictureSlot, kStagingSlots>;

}  // namespace vantrel
