// Pixel decoding: the editor's palettes and expansion, DXT1's three-colour
// rule, block placement, and whole pictures of every format.
#include <algorithm>
#include <array>
#include <cstring>

#include "codecs/pixel_decode.hpp"
#include "tests/test_pictures_support.hpp"

namespace vantrel::test {
namespace {

// A 16-byte block whose 16 pixels all use alpha index `ai` and colour index `ci`.
Bytes UniformBlock(std::uint8_t a0, std::uint8_t a1, std::uint32_t ai, std::uint16_t c0, std::uint16_t c1,
                   std::uint32_t ci) {
    // Layout used here: bytes 0 and 1 are the alpha endpoints, 2 to 7 hold sixteen 3-bit alpha
    // indices, 8 to 11 hold two 16-bit colours low byte first, and 12 to 15 hold one byte of four
    // 2-bit colour indices per row.
    Bytes b(16, 0);
    b[0] = a0;
    b[1] = a1;
    std::uint64_t bits = 0;
    // ai must be below 8; a larger value would spill into the next pixel's bits.
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(ai) << (3 * i);
    for (int i = 0; i < 6; ++i) b[2 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    b[8] = static_cast<std::uint8_t>(c0);
    b[9] = static_cast<std::uint8_t>(c0 >> 8);
    b[10] = static_cast<std::uint8_t>(c1);
    b[11] = static_cast<std::uint8_t>(c1 >> 8);
    // Multiplying by 0x55 copies the 2-bit index into all four fields of a row: ci 2 gives 0xAA.
    const std::uint8_t row = static_cast<std::uint8_t>(ci * 0x55);
    for (int y = 0; y < 4; ++y) b[12 + static_cast<std::size_t>(y)] = row;
    return b;
}

// One uniform block, the mode to decode it in, and the B, G, R, A bytes that each of its 16 pixels
// must get.
struct DecodeCase {
    const char* what;
    DecodeMode mode;
    std::uint8_t a0, a1;
    std::uint32_t ai;
    std::uint16_t c0, c1;
    std::uint32_t ci;
    std::array<std::uint8_t, 4> bgra;
};

TEST(PicturesDecode, WorkedValues) {
    // In Dxt1 mode, c0 ≤ c1 selects three colours: index 2 is halfway (0 and 247 give 123) and
    // index 3 is transparent black. c0 > c1 gives four colours, with 165 and 82 between 247 and 0.
    // Dxt5 mode keeps four colours even when c0 < c1.
    const DecodeMode X5 = DecodeMode::Dxt5, X1 = DecodeMode::Dxt1;
    // With a0 > a1, index k+1 is ((7−k)·a0 + k·a1 + 3) / 7, so 255/0 at index 2 gives 1533 / 7 =
    // 219. With a0 ≤ a1, 0/255 at index 2 gives (255 + 2) / 5 = 51, and index 6 gives 0. Full
    // five- and six-bit channels come out as 247 and 251.
    const DecodeCase cases[] = {
        {"alpha 255/0 index 1", X5, 255, 0, 1, 0, 0, 0, {0, 0, 0, 0}},
        {"alpha 255/0 index 2", X5, 255, 0, 2, 0, 0, 0, {0, 0, 0, 219}},
        {"alpha 255/0 index 7", X5, 255, 0, 7, 0, 0, 0, {0, 0, 0, 36}},  // (255 + 3) / 7
        {"alpha 0/255 index 6", X5, 0, 255, 6, 0, 0, 0, {0, 0, 0, 0}},
        {"alpha 0/255 index 7", X5, 0, 255, 7, 0, 0, 0, {0, 0, 0, 255}},
        {"alpha 0/255 index 2", X5, 0, 255, 2, 0, 0, 0, {0, 0, 0, 51}},
        {"alpha 10/10 index 5", X5, 10, 10, 5, 0, 0, 0, {0, 0, 0, 10}},  // a0 <= a1: five-step form
        {"alpha 200/100 index 3", X5, 200, 100, 3, 0, 0, 0, {0, 0, 0, 171}},  // (1000 + 200 + 3) / 7
        {"five red bits", X5, 255, 0, 0, 0xF800, 0, 0, {0, 0, 247, 255}},
        {"six green bits", X5, 255, 0, 0, 0x07E0, 0, 0, {0, 251, 0, 255}},
        {"five blue bits", X5, 255, 0, 0, 0x001F, 0, 0, {247, 0, 0, 255}},
        {"white", X5, 255, 0, 0, 0xFFFF, 0, 0, {247, 251, 247, 255}},
        {"DXT1 0000/FFFF index 2", X1, 0, 0, 0, 0x0000, 0xFFFF, 2, {123, 125, 123, 255}},
        {"DXT1 0000/FFFF index 3", X1, 0, 0, 0, 0x0000, 0xFFFF, 3, {0, 0, 0, 0}},
        {"DXT1 0000/FFFF index 1", X1, 0, 0, 0, 0x0000, 0xFFFF, 1, {247, 251, 247, 255}},
        // 0x8410: red 16, green 32, blue 16, each expanding to 127.
        {"DXT1 c0 = c1 index 3", X1, 0, 0, 0, 0x8410, 0x8410, 3, {0, 0, 0, 0}},
        {"DXT1 c0 = c1 index 2", X1, 0, 0, 0, 0x8410, 0x8410, 2, {127, 127, 127, 255}},
        {"DXT1 c0 = c1 index 0", X1, 0, 0, 0, 0x8410, 0x8410, 0, {127, 127, 127, 255}},
        {"DXT1 ignores the alpha half", X1, 0, 255, 6, 0xFFFF, 0x0000, 0, {247, 251, 247, 255}},
        {"DXT1 c0 > c1 index 2", X1, 0, 0, 0, 0xFFFF, 0x0000, 2, {165, 167, 165, 255}},
        {"DXT1 c0 > c1 index 3", X1, 0, 0, 0, 0xFFFF, 0x0000, 3, {82, 84, 82, 255}},
        {"DXT5 c0 < c1 index 2", X5, 255, 0, 0, 0x0000, 0xFFFF, 2, {82, 84, 82, 255}},
        {"DXT5 c0 < c1 index 3", X5, 255, 0, 0, 0x0000, 0xFFFF, 3, {165, 167, 165, 255}},
    };
    for (const DecodeCase& c : cases) {
        const Bytes block = UniformBlock(c.a0, c.a1, c.ai, c.c0, c.c1, c.ci);
        // Filled with 0xCD so that any pixel byte the decoder never writes shows up as a mismatch.
        Bytes raster(4 * 4 * 4, 0xCD);
        DecodeBlocks(block.data(), 4, 4, c.mode, raster.data());
        for (std::size_t i = 0; i < 16; ++i)
            for (std::size_t k = 0; k < 4; ++k)
                ASSERT_EQ(raster[4 * i + k], c.bgra[k]) << c.what << ", pixel " << i << ", byte " << k;
    }
}

// Every pair of alpha endpoints against the palette formulas, each index.
TEST(PicturesDecode, AlphaPaletteForEveryEndpointPair) {
    constexpr std::uint32_t kSide = 256 * 4;  // one block per (a0, a1)
    Bytes blocks(std::size_t{256} * 256 * 16, 0);
    std::uint64_t bits = 0;
    // Pixel p uses index p mod 8, so a block's first eight pixels and its last eight each show all
    // eight palette entries.
    for (std::uint32_t p = 0; p < 16; ++p) bits |= std::uint64_t{p % 8} << (3 * p);
    for (std::uint32_t a0 = 0; a0 < 256; ++a0)
        for (std::uint32_t a1 = 0; a1 < 256; ++a1) {
            // Blocks are stored row by row, 256 to a row of the 1024-pixel picture, so block (a0,
            // a1) sits in block row a0, column a1.
            std::uint8_t* b = blocks.data() + (std::size_t{a0} * 256 + a1) * 16;
            b[0] = static_cast<std::uint8_t>(a0);
            b[1] = static_cast<std::uint8_t>(a1);
            for (std::size_t i = 0; i < 6; ++i) b[2 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
    Bytes raster(std::size_t{kSide} * kSide * 4);
    DecodeBlocks(blocks.data(), kSide, kSide, DecodeMode::Dxt5, raster.data());
    std::size_t wrong = 0;
    for (std::uint32_t a0 = 0; a0 < 256; ++a0)
        for (std::uint32_t a1 = 0; a1 < 256; ++a1) {
            std::uint32_t pal[8] = {a0, a1};
            // Entries 0 and 1 are the endpoints. Entries 2 to 7 follow the seven-step form when a0
            // > a1; otherwise they are four five-step values, then 0, then 255.
            for (std::uint32_t k = 1; k <= 6; ++k)
                pal[k + 1] = a0 > a1 ? ((7 - k) * a0 + k * a1 + 3) / 7
                                     : k <= 4 ? ((5 - k) * a0 + k * a1 + 2) / 5 : (k == 5 ? 0 : 255);
            for (std::uint32_t p = 0; p < 16; ++p) {
                // Pixel p of the block at row a0, column a1 lies at x = 4·a1 + p mod 4 and y =
                // 4·a0 + p / 4.
                const std::size_t x = std::size_t{a1} * 4 + p % 4, y = std::size_t{a0} * 4 + p / 4;
                if (raster[(y * kSide + x) * 4 + 3] != pal[p % 8]) ++wrong;
            }
        }
    // Mismatches are counted rather than asserted one by one, so a failure takes a single line.
    EXPECT_EQ(wrong, 0u);
}

// Each pixel takes its own indices: alpha bits 3p..3p+2 of the 48-bit group
// (p = 4y + x), colour bits 2x..2x+1 of row byte y.
TEST(PicturesDecode, IndicesPlacePixels) {
    for (const DecodeMode mode : {DecodeMode::Dxt5, DecodeMode::Dxt1}) {
        const std::uint8_t a0 = 40, a1 = 230;
        const std::uint16_t c0 = 0x1234, c1 = 0xBEEF;
        Bytes block = UniformBlock(a0, a1, 0, c0, c1, 0);
        std::uint64_t bits = 0;
        // (5p + 1) mod 8 gives 1, 6, 3, 0, 5, 2, 7, 4, which is all eight alpha indices in each
        // half of the block.
        for (std::uint32_t p = 0; p < 16; ++p) bits |= static_cast<std::uint64_t>((p * 5 + 1) % 8) << (3 * p);
        for (std::size_t i = 0; i < 6; ++i) block[2 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        for (std::uint32_t y = 0; y < 4; ++y) {
            std::uint32_t row = 0;
            // (x + 3y) mod 4 makes each row a different rotation of the four colour indices.
            for (std::uint32_t x = 0; x < 4; ++x) row |= ((x + 3 * y) % 4) << (2 * x);
            block[12 + y] = static_cast<std::uint8_t>(row);
        }
        Bytes raster(64);
        DecodeBlocks(block.data(), 4, 4, mode, raster.data());
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x) {
                const std::uint32_t p = 4 * y + x;
                // Reference: a uniform block with this pixel's two indices, decoded on its own.
                // Its pixel 0 must match pixel p of the mixed block.
                const Bytes one = UniformBlock(a0, a1, (p * 5 + 1) % 8, c0, c1, (x + 3 * y) % 4);
                Bytes expected(64);
                DecodeBlocks(one.data(), 4, 4, mode, expected.data());
                for (std::size_t k = 0; k < 4; ++k)
                    EXPECT_EQ(raster[4 * p + k], expected[k]) << "x " << x << " y " << y << " byte " << k;
            }
    }
}

TEST(PicturesDecode, BlocksFillTheirPlaceInTheRaster) {
    // 8x4: two blocks side by side; 4x8: one above the other.
    const Bytes red = UniformBlock(255, 0, 0, 0xF800, 0, 0), green = UniformBlock(128, 0, 0, 0x07E0, 0, 0);
    Bytes two = red;
    two.insert(two.end(), green.begin(), green.end());
    Bytes wide(8 * 4 * 4), tall(4 * 8 * 4);
    DecodeBlocks(two.data(), 8, 4, DecodeMode::Dxt5, wide.data());
    // The same two blocks fill an 8×4 picture left to right and a 4×8 picture top to bottom.
    DecodeBlocks(two.data(), 4, 8, DecodeMode::Dxt5, tall.data());
    for (std::size_t y = 0; y < 4; ++y)
        for (std::size_t x = 0; x < 8; ++x) {
            const std::uint8_t* px = wide.data() + (y * 8 + x) * 4;
            EXPECT_EQ(px[2], x < 4 ? 247 : 0) << x << "," << y;
            EXPECT_EQ(px[1], x < 4 ? 0 : 251) << x << "," << y;
            EXPECT_EQ(px[3], x < 4 ? 255 : 128) << x << "," << y;
        }
    for (std::size_t y = 0; y < 8; ++y)
        for (std::size_t x = 0; x < 4; ++x) EXPECT_EQ(tall[(y * 4 + x) * 4 + 2], y < 4 ? 247 : 0) << x << "," << y;
}

TEST(PicturesDecode, Dxt1WideningGivesTheSameRaster) {
    sample::Rng rng(5);
    Bytes dxt1(8 * 4 * 2);  // 16x8 picture
    rng.Fill(dxt1.data(), dxt1.size());
    // Colours are stored low byte first, so c0 = 0x1000 and c1 = 0x2000, the three-colour case.
    dxt1[0] = 0x00, dxt1[1] = 0x10, dxt1[2] = 0x00, dxt1[3] = 0x20;  // c0 < c1 in the first block
    // c0 = c1 = 0x3000, which is also three-colour in DXT1.
    dxt1[8] = 0x00, dxt1[9] = 0x30, dxt1[10] = 0x00, dxt1[11] = 0x30;  // c0 = c1 in the second
    // Eight DXT1 blocks cover the 16×8 picture, four across and two down.
    const Bytes wide = WidenDxt1Blocks(dxt1.data(), 8);
    ASSERT_EQ(wide.size(), 128u);
    // Each widened block must be this fixed 8-byte alpha half followed by the original 8 bytes.
    const Bytes prefix = {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (std::size_t b = 0; b < 8; ++b) {
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), wide.begin() + static_cast<std::ptrdiff_t>(16 * b)));
        EXPECT_TRUE(std::equal(dxt1.begin() + static_cast<std::ptrdiff_t>(8 * b),
                               dxt1.begin() + static_cast<std::ptrdiff_t>(8 * b + 8),
                               wide.begin() + static_cast<std::ptrdiff_t>(16 * b + 8)));
    }
    Bytes viaWide(16 * 8 * 4), direct(16 * 8 * 4);
    DecodeBlocks(wide.data(), 16, 8, DecodeMode::Dxt1, viaWide.data());
    DecodeDxt1Blocks(dxt1.data(), 16, 8, direct.data());
    // Decoding the widened blocks in Dxt1 mode must give the same raster as the direct DXT1
    // decoder, pixel for pixel.
    EXPECT_EQ(viaWide, direct);
}

TEST(PicturesDecode, WholePicturesOfEveryFormat) {
    const Bytes pack = sample::MakeTexturePack({{1, 3, 2, 1, 0x00111000, 1},
                                                {6, 4, 3, 2, 0, 2},
                                                {5, 3, 3, 4, 0x00211000, 3},
                                                {5, 1, 1, 2, 0x00211000, 4},
                                                {6, 2, 1, 1, 0x00211000, 5}});
    PackageSession s;
    LoadPackInMemory(s, pack);
    const CurrentEntry& e = s.current;

    // Format 1: level 0 byte for byte.
    const PictureHeader h1 = HeaderOf(e, 1);
    const auto p1 = DecodePicture(e, 1);
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->width, 8u);
    EXPECT_EQ(p1->height, 4u);
    // Format 1 pixels are the stored level-0 bytes, unchanged.
    EXPECT_TRUE(std::equal(p1->pixels.begin(), p1->pixels.end(), pack.begin() + static_cast<std::ptrdiff_t>(h1.pixelOffset)));

    // Format 6: the level-0 blocks in DXT1 mode.
    const PictureHeader h2 = HeaderOf(e, 2);
    const auto p2 = DecodePicture(e, 2);
    ASSERT_TRUE(p2);
    Bytes expected(16 * 8 * 4);
    DecodeDxt1Blocks(pack.data() + h2.pixelOffset, 16, 8, expected.data());
    EXPECT_EQ(p2->pixels, expected);

    // Format 5: DXT5 mode.
    const PictureHeader h3 = HeaderOf(e, 3);
    const auto p3 = DecodePicture(e, 3);
    ASSERT_TRUE(p3);
    expected.assign(8 * 8 * 4, 0);
    DecodeBlocks(pack.data() + h3.pixelOffset, 8, 8, DecodeMode::Dxt5, expected.data());
    EXPECT_EQ(p3->pixels, expected);

    // Narrower or lower than 4 pixels: no whole block, the raster is cleared.
    for (std::uint32_t p : {4u, 5u}) {
        const auto small = DecodePicture(e, p);
        ASSERT_TRUE(small) << p;
        EXPECT_EQ(small->pixels.size(), std::size_t{small->width} * small->height * 4);
        EXPECT_TRUE(std::all_of(small->pixels.begin(), small->pixels.end(), [](std::uint8_t b) { return b == 0; }))
            << p;
    }
    // Only five pictures were built, so picture 6 gives nothing.
    EXPECT_FALSE(DecodePicture(e, 6));
}

}  // namespace
}  // namespace vantrel::test
