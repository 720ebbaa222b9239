// Texture packs: recognition, the picture table, picture headers, level sizes
// and the bounds that make a picture absent.
#include "tests/test_pictures_support.hpp"

namespace vantrel::test {
namespace {

using sample::MakeTexturePack;
using sample::SamplePicture;

TEST(PicturesPack, RecognisedByBytesOneToThree) {
    for (const std::uint8_t first : Bytes{0x00, 0x47, 0xFF}) {
        const Bytes tagged = {first, 0x54, 0x31, 0x47};
        EXPECT_TRUE(IsTexturePack(tagged.data(), tagged.size())) << int(first);
    }
    const Bytes wrong = {0x47, 0x54, 0x31, 0x48};
    EXPECT_FALSE(IsTexturePack(wrong.data(), wrong.size()));
    const Bytes shortTag = {0x47, 0x54, 0x31};
    EXPECT_FALSE(IsTexturePack(shortTag.data(), shortTag.size()));
}

TEST(PicturesPack, TableHoldsAbsoluteOffsets) {
    const Bytes pack = MakeTexturePack({{1, 2, 2, 1, 0x00111000, 1}, {6, 3, 2, 1, 0, 2}});
    const PictureTable table = ReadPictureTable(pack.data(), pack.size());
    ASSERT_EQ(table.count, 2u);
    const std::uint32_t tableBase = 28 + 4 * 2;
    EXPECT_EQ(table.offsets[0], LoadLE32(pack.data() + tableBase) + tableBase);
    EXPECT_EQ(table.offsets[0], tableBase + 8);  // right behind the table
    EXPECT_EQ(table.offsets[1], LoadLE32(pack.data() + tableBase + 4) + tableBase);
}

TEST(PicturesPack, TablePastTheEntryMeansNoPictures) {
    Bytes pack = MakeTexturePack({{1, 2, 2, 1, 0x00111000, 1}});
    // Claims 1000 pictures: the table would run far past the entry.
    StoreLE32(pack.data() + 16, 1000);
    EXPECT_EQ(ReadPictureTable(pack.data(), pack.size()).count, 0u);
    StoreLE32(pack.data() + 16, 0xFFFFFFFFu);
    EXPECT_EQ(ReadPictureTable(pack.data(), pack.size()).count, 0u);
    // Count 0: an empty table.
    StoreLE32(pack.data() + 16, 0);
    const PictureTable empty = ReadPictureTable(pack.data(), pack.size());
    EXPECT_EQ(empty.count, 0u);
    EXPECT_FALSE(LocatePicture(pack.data(), pack.size(), empty, 1));
    // The table ends exactly at the end of the entry: still read.
    Bytes exact(36, 0);
    exact[1] = 0x54, exact[2] = 0x31, exact[3] = 0x47;
    StoreLE32(exact.data() + 16, 1);
    EXPECT_EQ(ReadPictureTable(exact.data(), exact.size()).count, 1u);
    exact.pop_back();
    EXPECT_EQ(ReadPictureTable(exact.data(), exact.size()).count, 0u);
    // Too short to hold the count.
    EXPECT_EQ(ReadPictureTable(exact.data(), 18).count, 0u);
}

TEST(PicturesPack, HeaderFieldsAndPixelOffset) {
    struct Case {
        std::uint32_t flags;
        std::uint64_t headerLength;
    };
    for (const Case c : {Case{0x00111000, 8}, Case{0x00211000, 8}, Case{0x00211111, 8}, Case{0x00211011, 8},
                         Case{0x00000000, 20}, Case{0x00211001, 20}}) {
        const Bytes pack = MakeTexturePack({{2, 5, 3, 4, c.flags, 9}});
        const PictureTable table = ReadPictureTable(pack.data(), pack.size());
        const auto h = ReadPictureHeader(pack.data(), pack.size(), table.offsets[0]);
        ASSERT_TRUE(h) << std::hex << c.flags;
        EXPECT_EQ(h->layoutFlags, c.flags);
        EXPECT_EQ(h->pixelOffset, table.offsets[0] + c.headerLength) << std::hex << c.flags;
        EXPECT_EQ(h->formatCode, 2u);
        EXPECT_EQ(h->mipLevelCount, 4u);
        EXPECT_EQ(h->width, 32u);
        EXPECT_EQ(h->height, 8u);
        // Format 2 is handled as DXT5: width * height bytes of level 0.
        EXPECT_EQ(TopLevelSize(*h), 256u);
    }
    // Largest exponents: 32768 x 32768.
    Bytes header = {0xF0, 0x06, 0xFF, 0x00, 0x00, 0x10, 0x11, 0x00};
    const auto big = ReadPictureHeader(header.data(), header.size(), 0);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width, 32768u);
    EXPECT_EQ(big->height, 32768u);
    EXPECT_EQ(big->mipLevelCount, 15u);
    EXPECT_EQ(TopLevelSize(*big), 32768ull * 32768 / 2);
}

TEST(PicturesPack, LevelSizes) {
    struct Case {
        std::uint32_t format, width, height, levels;
        std::uint64_t top, chain;
    };
    const Case cases[] = {
        {6, 256, 128, 9, 16384, 21844},  // widths 256..4 counted, 2 and 1 not
        {5, 256, 128, 9, 32768, 43688},
        {5, 256, 128, 1, 32768, 32768},
        {6, 256, 128, 0, 16384, 0},      // no levels: a replacement writes nothing
        {5, 256, 256, 9, 65536, 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16},
        {1, 64, 32, 7, 8192, 8192},      // 32-bit: level 0 only
        {6, 4, 256, 5, 512, 512},        // only the first level is 4 wide
        {5, 2, 2, 2, 4, 0},
        {6, 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        PictureHeader h;
        h.formatCode = c.format;
        h.width = c.width;
        h.height = c.height;
        h.mipLevelCount = c.levels;
        EXPECT_EQ(TopLevelSize(h), c.top) << c.format << " " << c.width << "x" << c.height;
        EXPECT_EQ(MipChainSize(h), c.chain) << c.format << " " << c.width << "x" << c.height << " m" << c.levels;
    }
}

TEST(PicturesPack, PictureAbsentWhenHeaderOrPixelsLeaveTheEntry) {
    // One DXT5 16x16 picture with 3 levels, long header: 20 + 256 + 64 + 16.
    const Bytes pack = MakeTexturePack({{5, 4, 4, 3, 0, 3}});
    const PictureTable table = ReadPictureTable(pack.data(), pack.size());
    const std::uint32_t at = table.offsets[0];
    const std::size_t end = at + 20 + 256 + 64 + 16;
    ASSERT_EQ(pack.size(), end);
    EXPECT_TRUE(LocatePicture(pack.data(), end, table, 1));
    EXPECT_FALSE(LocatePicture(pack.data(), end - 1, table, 1)) << "mip chain one byte short";
    EXPECT_FALSE(LocatePicture(pack.data(), at + 20 + 255, table, 1)) << "level 0 one byte short";
    EXPECT_FALSE(LocatePicture(pack.data(), at + 19, table, 1)) << "long header cut";
    EXPECT_FALSE(LocatePicture(pack.data(), at + 7, table, 1)) << "short part of the header cut";
    EXPECT_FALSE(LocatePicture(pack.data(), pack.size(), table, 0));
    EXPECT_FALSE(LocatePicture(pack.data(), pack.size(), table, 2)) << "beyond pictureCount";

    // An offset word that points past the entry (also one that overflows 32 bits).
    Bytes bad = pack;
    StoreLE32(bad.data() + 32, 0xFFFFFFF0u);
    const PictureTable badTable = ReadPictureTable(bad.data(), bad.size());
    ASSERT_EQ(badTable.count, 1u);
    EXPECT_FALSE(LocatePicture(bad.data(), bad.size(), badTable, 1));
}

TEST(PicturesPack, SampleEntryShowsAndRefusesAsListed) {
    SampleFolder folder;
    PackageSession s;
    // The type table lists 4 pictures, the pack holds 2: pictures 3 and 4 are absent.
    folder.Load(s, 0, sample::entry0::kPackShortList, 3);
    EXPECT_EQ(s.current.subItemCount, 2u);
    EXPECT_EQ(s.pictureSizeText, "0*0");
    EXPECT_TRUE(LocatePicture(s.current.bytes.data(), s.current.size, s.current.subItemOffsets, 2));
    EXPECT_FALSE(LocatePicture(s.current.bytes.data(), s.current.size, s.current.subItemOffsets, 3));
}

}  // namespace
}  // namespace vantrel::test
