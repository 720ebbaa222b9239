#pragma once
#include <cstdint>
#include <vector>

namespace vantrel {

// The one in-memory picture form: width x height pixels of 4 bytes in blue,
// green, red, alpha order, top row first, rows without padding.
struct PictureRaster {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    bool empty() const { return pixels.empty(); }
};

}  // namespace vantrel
