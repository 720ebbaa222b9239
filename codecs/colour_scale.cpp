/*
 * Converts blue, green and red values from the decoder's scale to the full 0..255 scale through
 * two 256-entry lookup tables, one for 5-bit and one for 6-bit channels, each built once on first
 * use. ToFullColourScale applies them to every whole pixel of a copy, leaving alpha alone.
 */
#include "codecs/colour_scale.hpp"

#include <array>

namespace vantrel {

namespace {

using Table = std::array<std::uint8_t, 256>;

// The decoder's value for stored bits v, and the bit-replicated one.
int DecodedLevel(int v, int bits) { return (v * 255) >> bits; }
// With 5 bits, v = 31 gives 248 | 7 = 255.
int ReplicatedLevel(int v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

Table MakeTable(int bits) {
    Table table{};
    table.fill(255);
    const int top = (1 << bits) - 1;
    for (int v = 0; v < top; ++v) {
        const int x0 = DecodedLevel(v, bits), x1 = DecodedLevel(v + 1, bits);
        const int y0 = ReplicatedLevel(v, bits), y1 = ReplicatedLevel(v + 1, bits);
        // Between two decoded levels the value is interpolated with rounding: for 5 bits and v =
        // 0, x runs 0..7 and y 0..8, so x = 4 maps to (32 + 3) / 7 = 5. Entries above the top
        // decoded level keep the 255 from fill.
        for (int x = x0; x <= x1; ++x)
            table[static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(y0 + ((y1 - y0) * (x - x0) + (x1 - x0) / 2) / (x1 - x0));
    }
    return table;
}

const Table& TableFor(int bits) {
    static const Table five = MakeTable(5);
    static const Table six = MakeTable(6);
    return bits == 6 ? six : five;
}

}  // namespace

std::uint8_t FullScaleValue(std::uint8_t value, int bits) { return TableFor(bits)[value]; }

PictureRaster ToFullColourScale(const PictureRaster& raster) {
    PictureRaster out = raster;
    const Table& five = TableFor(5);
    const Table& six = TableFor(6);
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        out.pixels[i] = five[out.pixels[i]];          // blue
        out.pixels[i + 1] = six[out.pixels[i + 1]];   // green
        out.pixels[i + 2] = five[out.pixels[i + 2]];  // red
    }
    return out;
}

}  // namespace vantrel
