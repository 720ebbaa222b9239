/*
 * Builds the byte images of synthetic entry contents from code alone: texture packs, models, sound
 * streams and banks, the music link and a noise-based test raster. Each builder appends
 * little-endian words to a growing Bytes buffer with Put32, writes size and offset fields as zeros
 * first, and patches them with StoreLE32 once the data after them is in place, so the order of
 * appends fixes every offset. Pixel and payload bytes come from Rng seeded from the caller's
 * seeds, so the same inputs always give the same bytes. StoredLevelSize and FillLevel must agree
 * on each level's size, because MakeTexturePack resizes with one and fills with the other.
 */
#include "tools/sample/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/bytes.hpp"

namespace vantrel::sample {

namespace {

// Layout flag values for which MakeTexturePack writes the short picture header; any other value
// gets three more words after the flags.
bool IsShort(std::uint32_t flags) {
    return flags == 0x00111000 || flags == 0x00211000 || flags == 0x00211111 || flags == 0x00211011;
}

// Grows the buffer by four bytes and writes the value little-endian at the old end, so a word
// placed now can be patched later through its offset.
void Put32(Bytes& out, std::uint32_t v) {
    const std::size_t at = out.size();
    out.resize(at + 4);
    StoreLE32(out.data() + at, v);
}

// Copies the float's bit pattern into the word rather than converting its value, so the float's
// bytes land in the buffer little-endian.
void PutFloat(Bytes& out, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(out, v);
}

// Keeps the top 5, 6 and 5 bits of each 8-bit channel; r=255, g=0, b=200 gives 0xF800 | 0 |
// (200>>3 = 25) = 0xF819.
std::uint16_t Rgb565(unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Pixel data of one level: a smooth pattern with some noise, so that the
// pictures look like pictures and every decoding path is exercised.
void FillLevel(const SamplePicture& p, std::uint32_t level, std::uint8_t* out) {
    // The seed mixes the picture seed with the level, so each mip level of a picture gets its own
    // noise.
    Rng rng(p.seed * 131 + level);
    // Each level halves the size, clamped at 1: an 8-wide picture (widthLog2 3) is 8, 4, 2, 1, 1
    // wide at levels 0 to 4.
    const std::uint32_t w = std::max(1u, (1u << p.widthLog2) >> level);
    const std::uint32_t h = std::max(1u, (1u << p.heightLog2) >> level);
    // Code 1 is written as 4 bytes per pixel; every other code is written as 4x4 blocks.
    if (p.formatCode == 1) {
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                std::uint8_t* px = out + (static_cast<std::size_t>(y) * w + x) * 4;
                // max(1, w - 1) avoids a division by zero on a 1-pixel-wide level and makes the
                // last column reach 255.
                px[0] = static_cast<std::uint8_t>(x * 255 / std::max(1u, w - 1));
                px[1] = static_cast<std::uint8_t>(y * 255 / std::max(1u, h - 1));
                px[2] = static_cast<std::uint8_t>((x ^ y) * 16 + (rng.Next() & 15));
                px[3] = static_cast<std::uint8_t>(255 - (x * 4));
            }
        return;
    }
    // Levels under 4 pixels on a side still take one whole block, the same minimum StoredLevelSize
    // uses.
    const std::uint32_t bw = std::max(1u, w / 4), bh = std::max(1u, h / 4);
    // Code 6 uses 8-byte blocks holding only the colour part; all other block codes use 16 bytes,
    // an 8-byte alpha part followed by the colour part.
    const std::size_t blockBytes = p.formatCode == 6 ? 8 : 16;
    for (std::uint32_t by = 0; by < bh; ++by)
        for (std::uint32_t bx = 0; bx < bw; ++bx) {
            std::uint8_t* b = out + (static_cast<std::size_t>(by) * bw + bx) * blockBytes;
            std::uint8_t* colour = b;
            // In 16-byte blocks bytes 0 and 1 are the alpha endpoints, bytes 2 to 7 random, and
            // the colour part starts at byte 8.
            if (blockBytes == 16) {
                b[0] = static_cast<std::uint8_t>(255 - by * 8);  // alpha endpoints
                b[1] = static_cast<std::uint8_t>(bx * 8);
                rng.Fill(b + 2, 6);
                colour = b + 8;
            }
            const unsigned r = bx * 255 / std::max(1u, bw - 1), g = by * 255 / std::max(1u, bh - 1);
            std::uint16_t c0 = Rgb565(r, g, 200), c1 = Rgb565(255 - r, 64, g);
            // Some DXT1 blocks take the three-colour form (c0 <= c1).
            if (p.formatCode == 6 && ((bx + by) % 3 == 0) && c0 > c1) std::swap(c0, c1);
            // Both colour endpoints are stored low byte first, followed by four random bytes for
            // the per-pixel indices.
            colour[0] = static_cast<std::uint8_t>(c0);
            colour[1] = static_cast<std::uint8_t>(c0 >> 8);
            colour[2] = static_cast<std::uint8_t>(c1);
            colour[3] = static_cast<std::uint8_t>(c1 >> 8);
            rng.Fill(colour + 4, 4);
        }
}

// Value noise: a hashed lattice, smoothly interpolated.
float Lattice(std::int64_t x, std::int64_t y, std::uint32_t seed) {
    // Mixes the lattice point and seed with multiplies and xor-shifts, then keeps the low 16 bits
    // and divides by 65535, so the result lies in 0..1.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

float ValueNoise(float x, float y, std::uint32_t seed) {
    // Splits the point into its cell corner and fraction; floor rather than truncation keeps
    // negative coordinates in the correct cell.
    const float fx0 = std::floor(x), fy0 = std::floor(y);
    const auto xi = static_cast<std::int64_t>(fx0), yi = static_cast<std::int64_t>(fy0);
    float fx = x - fx0, fy = y - fy0;
    // The smoothstep curve 3t²−2t³ flattens the blend at cell edges so slopes match across cells;
    // t=0.5 stays 0.5 and t=0.25 becomes 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(xi, yi, seed), b = Lattice(xi + 1, yi, seed);
    const float c = Lattice(xi, yi + 1, seed), d = Lattice(xi + 1, yi + 1, seed);
    // Bilinear blend of the four corner values, so the result stays within the corners' 0..1
    // range.
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

// Five octaves, roughly in 0..1.
float Fractal(float x, float y, std::uint32_t seed) {
    float sum = 0, amplitude = 0.5f;
    // Each octave has its own seed, coordinates 2.03 times the last and half the amplitude; the
    // amplitudes sum to 0.5+0.25+…+0.03125 = 0.96875, so dividing by 0.97 brings the maximum close
    // to 1.
    for (std::uint32_t o = 0; o < 5; ++o) {
        sum += amplitude * ValueNoise(x, y, seed + o);
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / 0.97f;
}

std::uint8_t ToByte(float f, int grain) {
    // Rounds the 0..1 value to 0..255, adds the grain and then clamps, so neither the grain nor an
    // input outside 0..1 can wrap; f=0.5 with grain −6 gives lround(127.5)=128, then 122.
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(f * 255.0f)) + grain, 0, 255));
}

}  // namespace

Bytes MakeTestRaster(std::uint32_t width, std::uint32_t height, std::uint64_t seed, bool opaque) {
    // Four bytes per pixel with rows packed and no padding; a zero width or height gives an empty
    // buffer and no loop runs.
    Bytes out(static_cast<std::size_t>(width) * height * 4);
    Rng rng(seed);
    // The noise seed is kept apart from the grain generator, and each noise layer below adds its
    // own offset to it so the layers differ.
    const auto s = static_cast<std::uint32_t>(seed * 7919);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // u and v span 0..8 across the raster, so the base noise has about eight lattice cells
            // per side whatever the size.
            const float u = static_cast<float>(x) / w * 8, v = static_cast<float>(y) / h * 8;
            const float n1 = Fractal(u, v, s + 1), n2 = Fractal(u + 3.1f, v + 1.7f, s + 7);
            const float n3 = Fractal(u * 2, v * 2, s + 13);
            float r = 0.6f * n1 + 0.4f * n3, g = 0.5f * n1 + 0.5f * n2, b = 0.7f * n2 + 0.3f * (1 - n3);
            const float cx = static_cast<float>(x) - w * 0.3f, cy = static_cast<float>(y) - h * 0.6f;
            const float radius = w * 0.15f;
            // The disc is centred at 30% of the width and 60% of the height, with a radius of 15%
            // of the width.
            if (cx * cx + cy * cy < radius * radius) {  // a disc of another colour
                r = 0.9f - 0.3f * n3;
                g = 0.2f + 0.2f * n1;
                b = 0.1f;
            }
            // Cells are a 32nd of the raster (8 pixels for a 256-wide raster); a cell is striped
            // when its column plus row is a multiple of 7 and it lies in the right half.
            const std::uint32_t cellW = std::max(1u, width / 32), cellH = std::max(1u, height / 32);
            if ((x / cellW + y / cellH) % 7 == 0 && x > width / 2) {  // diagonal stripes
                r *= 0.5f;
                g *= 0.5f;
                b = b * 0.5f + 0.4f;
            }
            // A grain offset in −6..6 is shared by the three colour channels, so it shifts
            // brightness rather than hue.
            const int grain = static_cast<int>(rng.Next() % 13) - 6;
            std::uint8_t* px = out.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // Channels are stored in the order blue, green, red, alpha.
            px[0] = ToByte(b, grain);
            px[1] = ToByte(g, grain);
            px[2] = ToByte(r, grain);
            float a = 0.5f + 0.5f * std::sin(u * 0.7f + v * 0.3f) * Fractal(u * 3, v * 3, s + 21);
            // The left eighth is fully opaque, and a hole a third of the disc's radius at the
            // disc's centre is fully transparent.
            if (x < width / 8) a = 1;
            if (cx * cx + cy * cy < radius * radius / 9) a = 0;
            // The alpha grain (−2..2) draws from the same generator only when not opaque, so the
            // colour grain of later pixels differs between the opaque and the translucent raster
            // of one seed.
            px[3] = opaque ? 255 : ToByte(a, static_cast<int>(rng.Next() % 5) - 2);
        }
    return out;
}

std::uint64_t StoredLevelSize(const SamplePicture& p, std::uint32_t level) {
    // Uses 64-bit sizes with the same halving and one-block minimum as FillLevel; a code 6 picture
    // of 16x8 stores 4x2 blocks = 64 bytes at level 0, and at level 2 (4x2) one block of 8 bytes.
    const std::uint64_t w = std::max(1u, (1u << p.widthLog2) >> level);
    const std::uint64_t h = std::max(1u, (1u << p.heightLog2) >> level);
    if (p.formatCode == 1) return w * h * 4;
    const std::uint64_t blocks = std::max<std::uint64_t>(1, w / 4) * std::max<std::uint64_t>(1, h / 4);
    return blocks * (p.formatCode == 6 ? 8 : 16);
}

Bytes MakeTexturePack(const std::vector<SamplePicture>& pictures) {
    const auto count = static_cast<std::uint32_t>(pictures.size());
    // Header: the 8 magic bytes, the total size patched at the end, the word 0x10, the picture
    // count, two zero words, then one zero word per picture ahead of the offset table.
    Bytes out{'G', 'T', '1', 'G', '0', '6', '0', '0'};
    Put32(out, 0);  // total size, patched below
    Put32(out, 0x10);
    Put32(out, count);
    Put32(out, 0);
    Put32(out, 0);
    for (std::uint32_t i = 0; i < count; ++i) Put32(out, 0);  // one word per picture
    // Picture offsets are measured from the start of the offset table, not from the start of the
    // file.
    const std::size_t tableBase = out.size();
    for (std::uint32_t i = 0; i < count; ++i) Put32(out, 0);  // offsets, patched below
    for (std::uint32_t i = 0; i < count; ++i) {
        const SamplePicture& p = pictures[i];
        StoreLE32(out.data() + tableBase + 4 * i, static_cast<std::uint32_t>(out.size() - tableBase));
        // Byte 0 packs the mip count high and 1 low, byte 2 heightLog2 high and widthLog2 low, so
        // those values must stay below 16; picture {6, 4, 3, 3} gives the bytes 0x31, 0x06, 0x34,
        // 0x01.
        out.push_back(static_cast<std::uint8_t>((p.mipLevelCount << 4) | 0x01));
        out.push_back(static_cast<std::uint8_t>(p.formatCode));
        out.push_back(static_cast<std::uint8_t>((p.heightLog2 << 4) | p.widthLog2));
        out.push_back(0x01);
        Put32(out, p.layoutFlags);
        // Layouts that are not short get three more words (0x0C, 1, 0) between the flags and the
        // pixel data.
        if (!IsShort(p.layoutFlags)) {
            Put32(out, 0x0C);
            Put32(out, 0x00000001);
            Put32(out, 0);
        }
        // A mip count of 0 still writes one level, while the header byte records 0.
        const std::uint32_t levels = std::max(1u, p.mipLevelCount);
        for (std::uint32_t j = 0; j < levels; ++j) {
            const std::size_t at = out.size();
            out.resize(at + StoredLevelSize(p, j));
            FillLevel(p, j, out.data() + at);
        }
    }
    // The total size is known only after every picture is appended.
    StoreLE32(out.data() + 8, static_cast<std::uint32_t>(out.size()));
    return out;
}

Bytes MakeModel(const std::vector<SampleMeshGroup>& groups, bool trailingChunk) {
    const auto n = static_cast<std::uint32_t>(groups.size());
    // Header: the magic, the file size patched at the end and the first chunk offset 32; resizing
    // to 32 zero-fills the 16 bytes after these words.
    Bytes out{'_', 'M', '1', 'G', '0', '0', '3', '7'};
    Put32(out, 0);   // file size, patched below
    Put32(out, 32);  // first chunk offset
    out.resize(32, 0);

    // A first chunk of the run that is not geometry.
    const std::size_t first = out.size();
    // Each chunk starts with a four-byte tag, the word 0x00010001 and its size counting this
    // 12-byte header; this first chunk is 40 bytes, padded with 0x5A.
    out.insert(out.end(), {0x01, 'M', '1', 'G'});
    Put32(out, 0x00010001);
    Put32(out, 40);
    out.resize(first + 40, 0x5A);

    // The geometry chunk: 12-byte header, 36 bytes, then the sections.
    const std::size_t geometry = out.size();
    out.insert(out.end(), {0x02, 'M', '1', 'G'});
    Put32(out, 0x00010001);
    Put32(out, 0);  // chunk size, patched below
    // The 12-byte header plus 36 zero bytes put the first section 48 bytes into the geometry
    // chunk.
    out.resize(geometry + 48, 0);

    // Each section is its type word, its size counting the 8-byte section header, then the body.
    auto section = [&](std::uint32_t type, const Bytes& body) {
        Put32(out, type);
        Put32(out, static_cast<std::uint32_t>(8 + body.size()));
        out.insert(out.end(), body.begin(), body.end());
    };
    // Sections 1 to 3, 5, 6 and 8 carry filler bodies; only sections 4 and 7 carry the groups'
    // vertex and index data.
    section(0x00010001, Bytes(8, 0x11));
    section(0x00010002, Bytes(4, 0x22));
    section(0x00010003, Bytes());
    Bytes vertices;
    // The vertex section holds the group count, then per group four words (0, stride, vertex
    // count, 0) followed by that group's vertices.
    Put32(vertices, n);
    for (const SampleMeshGroup& g : groups) {
        Put32(vertices, 0);
        Put32(vertices, g.stride);
        Put32(vertices, static_cast<std::uint32_t>(g.positions.size()));
        Put32(vertices, 0);
        for (const auto& pos : g.positions) {
            const std::size_t at = vertices.size();
            PutFloat(vertices, pos[0]);
            PutFloat(vertices, pos[1]);
            PutFloat(vertices, pos[2]);
            // Each vertex is three floats (12 bytes) padded with 0x7F up to the stride, so the
            // stride must be at least 12 to keep the whole position.
            vertices.resize(at + g.stride, 0x7F);  // the rest of the vertex: not positions
        }
    }
    section(0x00010004, vertices);
    section(0x00010005, Bytes(12, 0x55));
    section(0x00010006, Bytes(4, 0x66));
    Bytes indices;
    // Per group: the index count, two zero words, then the 16-bit indices low byte first.
    Put32(indices, n);
    for (const SampleMeshGroup& g : groups) {
        Put32(indices, static_cast<std::uint32_t>(g.strip.size()));
        Put32(indices, 0);
        Put32(indices, 0);
        for (std::uint16_t i : g.strip) {
            indices.push_back(static_cast<std::uint8_t>(i));
            indices.push_back(static_cast<std::uint8_t>(i >> 8));
        }
    }
    section(0x00010007, indices);
    section(0x00010008, Bytes(8, 0x88));
    // The geometry chunk's size runs from its tag to the end of the last section and leaves out
    // the trailing chunk.
    StoreLE32(out.data() + geometry + 8, static_cast<std::uint32_t>(out.size() - geometry));
    // The trailing chunk is a 16-byte record: the tag, 0, its size 16, then 0.
    if (trailingChunk) {
        out.insert(out.end(), {'E', 'N', 'D', '!'});
        Put32(out, 0);
        Put32(out, 16);
        Put32(out, 0);
    }
    StoreLE32(out.data() + 8, static_cast<std::uint32_t>(out.size()));
    return out;
}

Bytes MakeStream(std::uint32_t payloadLength, std::uint64_t seed) {
    // The length word is followed by 24 random header bytes and the payload, so a stream is 32
    // bytes longer than its payload; a payload of 224 gives 256 bytes.
    Bytes out{'K', 'O', 'V', 'S'};
    Put32(out, payloadLength);
    Rng rng(seed);
    out.resize(8 + 24 + payloadLength);
    rng.Fill(out.data() + 8, 24 + payloadLength);
    return out;
}

Bytes MakeSoundBank(const std::vector<std::uint32_t>& payloadLengths, std::uint64_t seed, std::uint8_t fill) {
    Bytes out;
    for (std::size_t i = 0; i < payloadLengths.size(); ++i) {
        // Each stream's seed is the bank seed plus its index, and padding follows every stream, so
        // each starts on a 256-byte boundary; payload 224 fills 256 exactly, while 225 makes 257,
        // rounded up to 512.
        const Bytes stream = MakeStream(payloadLengths[i], seed + i);
        out.insert(out.end(), stream.begin(), stream.end());
        out.resize(RoundUp64(out.size(), 256), fill);
    }
    return out;
}

Bytes MakeMusicLink(const std::vector<Bytes>& streams) {
    // Header: the magic, the file size patched at the end, the word 0x14 (20), zero and the stream
    // count, followed by one offset per stream.
    Bytes out{'_', 'L', '1', 'G', '0', '0', '0', '0'};
    Put32(out, 0);  // file size, patched below
    Put32(out, 0x14);
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(streams.size()));
    const std::size_t table = out.size();
    for (std::size_t i = 0; i < streams.size(); ++i) Put32(out, 0);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        // Offsets here count from the start of the file, unlike the texture pack's table-relative
        // offsets, and the streams follow one another with no padding.
        StoreLE32(out.data() + table + 4 * i, static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), streams[i].begin(), streams[i].end());
    }
    StoreLE32(out.data() + 8, static_cast<std::uint32_t>(out.size()));
    return out;
}

}  // namespace vantrel::sample
