#pragma once
// Builders for synthetic entry contents: texture packs, models, sound banks
// and the music link. Everything is made from code; nothing comes from a game.
#include <array>
#include <cstdint>
#include <vector>

namespace vantrel::sample {

using Bytes = std::vector<std::uint8_t>;

// Deterministic pseudo-random bytes.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 16);
    }
    void Fill(std::uint8_t* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(Next());
    }

private:
    std::uint64_t state_;
};

struct SamplePicture {
    std::uint32_t formatCode = 1;  // 1, 6 or anything else (DXT5)
    std::uint32_t widthLog2 = 3;
    std::uint32_t heightLog2 = 3;
    std::uint32_t mipLevelCount = 1;
    std::uint32_t layoutFlags = 0x00111000;  // a short-header value, or any other for the long header
    std::uint64_t seed = 1;
};

// Bytes of mip level j of a picture as the pack stores it (whole blocks).
std::uint64_t StoredLevelSize(const SamplePicture& p, std::uint32_t level);

// A texture pack holding the pictures in order, each with all its mip levels.
Bytes MakeTexturePack(const std::vector<SamplePicture>& pictures);

// A picture-like BGRA raster (top row first, no padding) for encoder tests and
// benchmarks: smooth multi-scale noise in correlated colours, a few hard-edged
// shapes, fine grain, and an alpha channel with soft gradients, a hard-edged
// hole and an opaque band. With `opaque` every alpha is 255.
Bytes MakeTestRaster(std::uint32_t width, std::uint32_t height, std::uint64_t seed, bool opaque = false);

struct SampleMeshGroup {
    std::uint32_t stride = 24;  // at least 12
    std::vector<std::array<float, 3>> positions;
    std::vector<std::uint16_t> strip;  // one triangle strip
};

// A model: a run of tagged chunks whose last one holds the geometry sections
// (vertex buffers in the fourth, index buffers in the seventh).
Bytes MakeModel(const std::vector<SampleMeshGroup>& groups, bool trailingChunk = true);

// A stream: "KOVS", the payload length, 24 header bytes, the payload.
Bytes MakeStream(std::uint32_t payloadLength, std::uint64_t seed);

// A sound bank: streams back to back, each padded with `fill` bytes to 256.
Bytes MakeSoundBank(const std::vector<std::uint32_t>& payloadLengths, std::uint64_t seed, std::uint8_t fill = 0xEE);

// The music link: 20 header bytes, the stream count, the offset table, then
// the streams back to back.
Bytes MakeMusicLink(const std::vector<Bytes>& streams);

}  // namespace vantrel::sample
