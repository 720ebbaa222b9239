#pragma once
// Shared pieces of the picture tests: sessions over a texture pack made in
// memory, BMP and DDS files made by hand, quality measures.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/pixel_decode.hpp"
#include "codecs/texture_pack.hpp"
#include "base/bytes.hpp"
#include "session/session.hpp"
#include "tests/support.hpp"
#include "tools/sample/content.hpp"

namespace vantrel::test {

using Bytes = std::vector<std::uint8_t>;

// A session whose CurrentEntry is entry 1, holding the given texture pack
// (no package open: enough for import, export and apply).
inline void LoadPackInMemory(PackageSession& s, const Bytes& pack, std::uint32_t entryNumber = 1) {
    s.currentEntryNumber = entryNumber;
    s.current = CurrentEntry{};
    s.current.bytes = pack;
    s.current.size = static_cast<std::uint32_t>(pack.size());
    s.current.kind = IsTexturePack(pack.data(), pack.size()) ? ContentKind::TexturePack : ContentKind::Other;
    const PictureTable table = ReadPictureTable(pack.data(), pack.size());
    s.current.subItemCount = table.count;
    s.current.subItemOffsets = table.offsets;
    s.current.loaded = true;
}

inline PictureHeader HeaderOf(const CurrentEntry& e, std::uint32_t p) {
    const auto h = LocatePicture(e.bytes.data(), e.size, e.subItemOffsets, p);
    EXPECT_TRUE(h.has_value()) << "picture " << p;
    return h.value_or(PictureHeader{});
}

inline PictureRaster RasterOf(std::uint32_t w, std::uint32_t h, Bytes pixels) {
    PictureRaster r;
    r.width = w;
    r.height = h;
    r.pixels = std::move(pixels);
    return r;
}

// A BMP with a 40-byte info header: `bits` 24 or 32 (or anything for refusal
// tests), the compression field, signed height, pixel data at `offset`, rows
// as given (already padded by the caller).
inline Bytes MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits, const Bytes& rows,
                     std::uint32_t compression = 0, std::uint32_t offset = 54) {
    Bytes f(offset, 0);
    f[0] = 'B';
    f[1] = 'M';
    StoreLE32(f.data() + 2, static_cast<std::uint32_t>(offset + rows.size()));
    StoreLE32(f.data() + 10, offset);
    StoreLE32(f.data() + 14, 40);
    StoreLE32(f.data() + 18, static_cast<std::uint32_t>(width));
    StoreLE32(f.data() + 22, static_cast<std::uint32_t>(height));
    f[26] = 1;
    f[28] = static_cast<std::uint8_t>(bits);
    f[29] = static_cast<std::uint8_t>(bits >> 8);
    StoreLE32(f.data() + 30, compression);
    f.insert(f.end(), rows.begin(), rows.end());
    return f;
}

// Peak signal-to-noise ratio in dB over the chosen channels (0 B, 1 G, 2 R,
// 3 A) of two BGRA rasters of equal size; 99 for identical ones.
inline double Psnr(const Bytes& a, const Bytes& b, std::initializer_list<int> channels) {
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (int c : channels) {
            const double d = double(a[i + static_cast<std::size_t>(c)]) - double(b[i + static_cast<std::size_t>(c)]);
            sum += d * d;
            ++n;
        }
    if (sum == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

}  // namespace vantrel::test
