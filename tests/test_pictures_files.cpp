// Picture files: the BMP the editor writes, picture export, and picture import
// from BMP and DDS files with its refusals in order.
#include <cstring>

#include "codecs/bmp.hpp"
#include "codecs/dds.hpp"
#include "session/picture_export.hpp"
#include "session/picture_import.hpp"
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "tests/test_pictures_support.hpp"

namespace vantrel::test {
namespace {

using sample::MakeTexturePack;

// The BMP is a 54-byte header followed by the raster's pixels unchanged. The height is negative so
// rows are read top-down, and the image size is w*h*4. The 2x1 case gives 62 = 54 + 8.
TEST(PicturesBmp, HeaderBytesAndPixels) {
    const PictureRaster r = RasterOf(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    const auto file = RasterBmpBytes(r);
    ASSERT_TRUE(file);
    const Bytes expected = {
        'B', 'M', 62, 0, 0, 0,  0, 0, 0, 0,  54, 0, 0, 0,         // file header
        40, 0, 0, 0,  2, 0, 0, 0,  0xFF, 0xFF, 0xFF, 0xFF,       // info size, width, height -1
        1, 0, 32, 0,  0, 0, 0, 0,  8, 0, 0, 0,                   // planes, bits, compression, image size
        0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,       // resolutions, colours
        1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(*file, expected);

    // 256 x 128: 54 + 256*128*4 bytes, height field -128.
    const PictureRaster big = RasterOf(256, 128, Bytes(256 * 128 * 4, 9));
    const auto bigFile = RasterBmpBytes(big);
    ASSERT_TRUE(bigFile);
    EXPECT_EQ(bigFile->size(), 54u + 256 * 128 * 4);
    EXPECT_EQ(LoadLE32(bigFile->data() + 2), 54u + 256 * 128 * 4);
    // The height field at byte 22 holds minus the raster height, and byte 34 holds the pixel byte
    // count.
    EXPECT_EQ(static_cast<std::int32_t>(LoadLE32(bigFile->data() + 22)), -128);
    EXPECT_EQ(LoadLE32(bigFile->data() + 34), 256u * 128 * 4);

    // A raster whose pixels do not match its size is not written.
    EXPECT_FALSE(RasterBmpBytes(RasterOf(2, 2, Bytes(12))));
}

// The sample pack of package 0, entry 1: 8x8 32-bit, 16x8 DXT1, 16x16 DXT5.
struct LoadedPack {
    SampleFolder folder;
    PackageSession s;
    LoadedPack() { folder.Load(s, 0, sample::entry0::kPackRaw, 3); }
};

TEST(PicturesExport, BmpOfEachFormatIsTheDecodedPicture) {
    LoadedPack pack;
    TempDir dir;
    for (std::uint32_t p = 1; p <= 3; ++p) {
        const fs::path file = dir.path() / ("pic" + std::to_string(p) + ".bmp");
        // A file is written first so the export is seen to replace it.
        WriteAll(file, {1, 2, 3});  // replaced
        ASSERT_TRUE(ExportPicture(pack.s, p, file, PictureFileKind::Bmp).ok) << p;
        const auto raster = DecodePicture(pack.s.current, p);
        ASSERT_TRUE(raster);
        EXPECT_EQ(ReadAll(file), *RasterBmpBytes(*raster)) << p;
    }
    // Format 1 comes out as stored.
    const PictureHeader h = HeaderOf(pack.s.current, 1);
    const Bytes file = ReadAll(dir.path() / "pic1.bmp");
    // The format 1 picture's stored bytes are exactly the BMP pixel data after the 54-byte header.
    EXPECT_TRUE(std::equal(file.begin() + 54, file.end(),
                           pack.s.current.bytes.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset)));
}

TEST(PicturesExport, RefusalsAndStagedPictureIgnored) {
    LoadedPack pack;
    TempDir dir;
    // Missing picture: refused without a message, nothing written.
    const Outcome missing = ExportPicture(pack.s, 4, dir.path() / "x.bmp", PictureFileKind::Bmp);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.empty());
    EXPECT_FALSE(fs::exists(dir.path() / "x.bmp"));
    // A folder that does not exist.
    EXPECT_EQ(ExportPicture(pack.s, 1, dir.path() / "no" / "x.bmp", PictureFileKind::Bmp).code(), Msg::ExportFailed);
    // A pending replacement is not what export writes.
    ASSERT_TRUE(StagePicture(pack.s, sample::entry0::kPackRaw, 1, RasterOf(8, 8, Bytes(256, 0x77))).ok);
    ASSERT_TRUE(ExportPicture(pack.s, 1, dir.path() / "held.bmp", PictureFileKind::Bmp).ok);
    EXPECT_EQ(ReadAll(dir.path() / "held.bmp"), *RasterBmpBytes(*DecodePicture(pack.s.current, 1)));
}

// Each picture is exported as BMP and imported back into the same slot. The staged raster must
// equal the decoded picture, and after an import both save and undo are enabled.
TEST(PicturesImport, ExportedBmpComesBackAsTheDecodedPicture) {
    LoadedPack pack;
    TempDir dir;
    for (std::uint32_t p = 1; p <= 3; ++p) {
        const fs::path file = dir.path() / "round.bmp";
        ASSERT_TRUE(ExportPicture(pack.s, p, file, PictureFileKind::Bmp).ok);
        const Outcome o = ImportPicture(pack.s, sample::entry0::kPackRaw, p, file);
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        const StagedPictureSlot* slot = FindStagedPicture(pack.s, sample::entry0::kPackRaw, p);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->raster().pixels, DecodePicture(pack.s.current, p)->pixels) << p;
        EXPECT_EQ(slot->raster().width, HeaderOf(pack.s.current, p).width);
    }
    EXPECT_TRUE(pack.s.flags.saveEnabled);
    EXPECT_TRUE(pack.s.flags.undoEnabled);
}

// 24-bit BMP rows (padded to 4 bytes) from BGRA pixels, in stored order.
Bytes Rows24(const Bytes& bgra, std::uint32_t w, std::uint32_t h, bool bottomUp) {
    const std::size_t stride = (w * 3 + 3) / 4 * 4;
    Bytes rows(stride * h, 0xEE);
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint32_t stored = bottomUp ? h - 1 - y : y;
        for (std::uint32_t x = 0; x < w; ++x)
            std::memcpy(rows.data() + stored * stride + 3 * x, bgra.data() + (std::size_t{y} * w + x) * 4, 3);
    }
    return rows;
}

// A 24-bit import has no alpha, so the expected raster is the source with every alpha byte set to
// 255.
Bytes Opaque(Bytes bgra) {
    for (std::size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
    return bgra;
}

TEST(PicturesImport, TwentyFourBitRowsBothWaysWithPadding) {
    // Widths 8 (no padding), 2 (6 bytes padded to 8) and 1 (3 bytes to 4).
    const Bytes pack = MakeTexturePack({{1, 3, 2, 1, 0x00111000, 1}, {1, 1, 3, 1, 0x00111000, 2}, {1, 0, 2, 1, 0, 3}});
    const struct {
        std::uint32_t picture, w, h;
    } cases[] = {{1, 8, 4}, {2, 2, 8}, {3, 1, 4}};
    TempDir dir;
    for (const auto& c : cases)
        for (const bool bottomUp : {true, false}) {
            PackageSession s;
            LoadPackInMemory(s, pack);
            const Bytes source = sample::MakeTestRaster(c.w, c.h, c.picture);
            // A positive BMP height means rows are stored bottom-up and a negative one means
            // top-down. Each case is written both ways.
            const std::int32_t height = bottomUp ? std::int32_t(c.h) : -std::int32_t(c.h);
            const fs::path file = dir.path() / "p.bmp";
            WriteAll(file, MakeBmp(std::int32_t(c.w), height, 24, Rows24(source, c.w, c.h, bottomUp)));
            const Outcome o = ImportPicture(s, 1, c.picture, file);
            ASSERT_TRUE(o.ok) << MessageText(o.message);
            EXPECT_EQ(FindStagedPicture(s, 1, c.picture)->raster().pixels, Opaque(source))
                << c.w << "x" << c.h << (bottomUp ? " bottom-up" : " top-down");
        }
}

TEST(PicturesImport, ThirtyTwoBitBottomUpAndPixelOffsetField) {
    const Bytes pack = MakeTexturePack({{5, 3, 2, 1, 0, 1}});  // 8x4
    const Bytes source = sample::MakeTestRaster(8, 4, 3);
    Bytes bottomUp;
    // `y-- > 0` runs y from 3 down to 0. Each 8-pixel row is 32 bytes, so rows are appended last
    // first.
    for (std::size_t y = 4; y-- > 0;)
        bottomUp.insert(bottomUp.end(), source.begin() + static_cast<std::ptrdiff_t>(y * 32),
                        source.begin() + static_cast<std::ptrdiff_t>(y * 32 + 32));
    TempDir dir;
    PackageSession s;
    LoadPackInMemory(s, pack);
    // Pixel data at 70 (16 other bytes between header and pixels).
    WriteAll(dir.path() / "a.bmp", MakeBmp(8, 4, 32, bottomUp, 0, 70));
    ASSERT_TRUE(ImportPicture(s, 1, 1, dir.path() / "a.bmp").ok);
    EXPECT_EQ(FindStagedPicture(s, 1, 1)->raster().pixels, source);
    // An offset field below the header size is taken as 54.
    Bytes odd = MakeBmp(8, -4, 32, source);
    // Byte 10 is the pixel-offset field. Zero is below the header size and is read as 54.
    StoreLE32(odd.data() + 10, 0);
    WriteAll(dir.path() / "b.bmp", odd);
    ASSERT_TRUE(ImportPicture(s, 1, 1, dir.path() / "b.bmp").ok);
    EXPECT_EQ(FindStagedPicture(s, 1, 1)->raster().pixels, source);
}

// Each case shows which check wins when more than one could apply. The magic comes before the bit
// depth, the bit depth before the size, the size before cut pixels, and the file extension picks
// BMP or DDS. No refusal may stage anything or enable save.
TEST(PicturesImport, RefusalsInOrder) {
    // Picture 1: 16x8 DXT5.
    const Bytes pack = MakeTexturePack({{5, 4, 3, 1, 0, 1}});
    const Bytes pixels32(16 * 8 * 4, 0x40);
    const Bytes good = MakeBmp(16, -8, 32, pixels32);
    Bytes noMagic = good;
    noMagic[1] = 'N';
    Bytes truncated = good;
    truncated.pop_back();
    // 16x8 in DXT5 is 4x2 blocks of 16 bytes, so 128 bytes follow the 128-byte header.
    const Bytes dds5 = [] {
        Bytes d = DdsHeader(16, 8, 1, BlockFormat::Dxt5);
        d.resize(d.size() + 4 * 2 * 16, 0x11);
        return d;
    }();
    Bytes ddsDxt3 = dds5;
    // Byte 87 is the last character of the four-character code.
    ddsDxt3[87] = '3';
    Bytes ddsSwapped = dds5;  // 8 wide, 16 high
    // The DDS header keeps height at 12 and width at 16, so these writes describe 8 wide and 16
    // high.
    StoreLE32(ddsSwapped.data() + 12, 16);
    StoreLE32(ddsSwapped.data() + 16, 8);
    Bytes ddsShort = dds5;
    ddsShort.pop_back();
    Bytes dx10 = dds5;  // extended header with BC7: not supported
    dx10[84] = 'D', dx10[85] = 'X', dx10[86] = '1', dx10[87] = '0';
    Bytes ext(20, 0);
    StoreLE32(ext.data(), 98);
    StoreLE32(ext.data() + 4, 3);
    // The 20-byte extension goes right after the 128-byte header, ahead of the blocks.
    dx10.insert(dx10.begin() + 128, ext.begin(), ext.end());

    const struct {
        const char* what;
        const char* name;
        Bytes file;  // empty: no file at all
        Msg message;
    } cases[] = {
        {"missing file", "none.bmp", {}, Msg::FileReadFailed},
        {"not BM", "a.bmp", noMagic, Msg::NotBmp},
        {"not BM and 16 bits", "a.bmp", [&] { Bytes b = noMagic; b[28] = 16; return b; }(), Msg::NotBmp},
        {"text file", "a.bmp", {'h', 'i'}, Msg::NotBmp},
        {"header cut", "a.bmp", Bytes(good.begin(), good.begin() + 40), Msg::FileReadFailed},
        {"16 bits", "a.bmp", MakeBmp(16, -8, 16, Bytes(16 * 8 * 2)), Msg::BmpBitsUnsupported},
        {"24 bits in bit fields", "a.bmp", MakeBmp(16, -8, 24, Bytes(16 * 8 * 3), 3), Msg::BmpBitsUnsupported},
        {"32 bits, bit fields that overlap", "a.bmp",
         [] {
             Bytes masks(12, 0);
             // The green mask (0x0000FFFF) shares bits with the blue mask (0xFF). With compression
             // 3, these 12 mask bytes are placed before the pixel rows.
             StoreLE32(masks.data(), 0x00FF0000), StoreLE32(masks.data() + 4, 0x0000FFFF), StoreLE32(masks.data() + 8, 0xFF);
             Bytes rows = masks;
             rows.resize(12 + 16 * 8 * 4, 0x40);
             return MakeBmp(16, -8, 32, rows, 3);
         }(),
         Msg::BmpBitsUnsupported},
        {"RLE8", "a.bmp", MakeBmp(16, -8, 8, Bytes(16 * 8), 1), Msg::BmpBitsUnsupported},
        {"8 bits and wrong size", "a.bmp", MakeBmp(4, 4, 8, Bytes(16)), Msg::BmpBitsUnsupported},
        {"16x16 for 16x8", "a.bmp", MakeBmp(16, 16, 32, Bytes(16 * 16 * 4)), Msg::PictureSizeMismatch},
        {"width 8", "a.bmp", MakeBmp(8, -8, 32, Bytes(8 * 8 * 4)), Msg::PictureSizeMismatch},
        {"wrong size and cut", "a.bmp", MakeBmp(16, 16, 32, Bytes(10)), Msg::PictureSizeMismatch},
        {"pixels cut", "a.bmp", truncated, Msg::FileReadFailed},
        {"not a DDS", "a.dds", good, Msg::DdsUnsupported},
        {"DXT3", "a.dds", ddsDxt3, Msg::DdsUnsupported},
        {"DX10 BC7", "a.dds", dx10, Msg::DdsUnsupported},
        {"DDS header cut", "a.dds", Bytes(dds5.begin(), dds5.begin() + 100), Msg::FileReadFailed},
        {"DDS blocks cut", "a.dds", ddsShort, Msg::FileReadFailed},
        {"DDS 8x16", "a.DDS", ddsSwapped, Msg::PictureSizeMismatch},
    };
    TempDir dir;
    for (const auto& c : cases) {
        PackageSession s;
        LoadPackInMemory(s, pack);
        const fs::path file = dir.path() / c.name;
        // The file is removed first so the missing-file case cannot see one left from an earlier
        // case.
        fs::remove(file);
        if (!c.file.empty()) WriteAll(file, c.file);
        const Outcome o = ImportPicture(s, 1, 1, file);
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_EQ(o.code(), c.message) << c.what;
        EXPECT_FALSE(AnythingStaged(s)) << c.what;
        EXPECT_FALSE(s.flags.saveEnabled) << c.what;
    }
    // Height 8 and -8 both pass; so does the DDS.
    for (const Bytes& file : {good, MakeBmp(16, 8, 32, pixels32)}) {
        PackageSession s;
        LoadPackInMemory(s, pack);
        WriteAll(dir.path() / "ok.bmp", file);
        EXPECT_TRUE(ImportPicture(s, 1, 1, dir.path() / "ok.bmp").ok);
    }
    PackageSession s;
    LoadPackInMemory(s, pack);
    WriteAll(dir.path() / "ok.DDS", dds5);
    EXPECT_TRUE(ImportPicture(s, 1, 1, dir.path() / "ok.DDS").ok);
}

TEST(PicturesImport, StagingFullAndAbsentPictures) {
    const Bytes pack = MakeTexturePack({{1, 2, 2, 1, 0x00111000, 1}, {1, 2, 2, 1, 0x00111000, 2}});
    TempDir dir;
    WriteAll(dir.path() / "p.bmp", MakeBmp(4, -4, 32, Bytes(64, 0x33)));
    PackageSession s;
    LoadPackInMemory(s, pack, 7);
    // Thirty-one pictures are staged for other entries (100 to 130), so this import fills the 32nd
    // and last slot.
    for (std::uint32_t i = 0; i < 31; ++i) ASSERT_TRUE(StagePicture(s, 100 + i, 1, RasterOf(4, 4, Bytes(64))).ok);
    ASSERT_TRUE(ImportPicture(s, 7, 1, dir.path() / "p.bmp").ok);  // the 32nd slot
    // A 33rd picture: refused once its file has passed every test; a file
    // that fails a test is reported first.
    const Outcome full = ImportPicture(s, 7, 2, dir.path() / "p.bmp");
    EXPECT_EQ(full.code(), Msg::StagingFull);
    EXPECT_EQ(FindStagedPicture(s, 7, 2), nullptr);
    // A missing file is reported as a read failure, not as staging full, because the file is
    // checked before the slot count.
    EXPECT_EQ(ImportPicture(s, 7, 2, dir.path() / "missing.bmp").code(), Msg::FileReadFailed);
    // The pending picture can be replaced again.
    WriteAll(dir.path() / "q.bmp", MakeBmp(4, -4, 32, Bytes(64, 0x44)));
    // Replacing a picture that is already staged needs no new slot, so it succeeds while staging
    // is full.
    ASSERT_TRUE(ImportPicture(s, 7, 1, dir.path() / "q.bmp").ok);
    EXPECT_EQ(FindStagedPicture(s, 7, 1)->raster().pixels, Bytes(64, 0x44));

    // Absent pictures are refused without a message.
    PackageSession t;
    LoadPackInMemory(t, pack, 7);
    // Picture 3 of a two-picture pack and picture 0 are absent, so they are refused with an empty
    // message.
    EXPECT_TRUE(ImportPicture(t, 7, 3, dir.path() / "p.bmp").message.empty());
    EXPECT_FALSE(ImportPicture(t, 7, 0, dir.path() / "p.bmp").ok);
    // Dropping the last byte makes picture 2 absent rather than broken, and it is refused the same
    // silent way.
    Bytes cut = pack;
    cut.pop_back();
    LoadPackInMemory(t, cut, 7);
    const Outcome o = ImportPicture(t, 7, 2, dir.path() / "p.bmp");
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.empty());
    LoadPackInMemory(t, Bytes(64, 1), 7);  // not a texture pack
    EXPECT_TRUE(ImportPicture(t, 7, 1, dir.path() / "p.bmp").message.empty());
    EXPECT_FALSE(AnythingStaged(t));
}

TEST(PicturesImport, LoadsTheEntryWhenAnotherIsCurrent) {
    SampleFolder folder;
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kModel);
    TempDir dir;
    WriteAll(dir.path() / "p.bmp", MakeBmp(32, -32, 32, Bytes(32 * 32 * 4, 0x21)));
    // Entry 2: compressed pack, picture 2 is 32x32 of format 2.
    ASSERT_TRUE(ImportPicture(s, sample::entry0::kPackCompressed, 2, dir.path() / "p.bmp").ok);
    EXPECT_EQ(s.currentEntryNumber, sample::entry0::kPackCompressed);
    EXPECT_EQ(s.currentSubItemNumber, 2u);
    EXPECT_EQ(s.current.kind, ContentKind::TexturePack);
    EXPECT_NE(FindStagedPicture(s, sample::entry0::kPackCompressed, 2), nullptr);
    // An entry number outside the package is refused with the load's message.
    EXPECT_FALSE(ImportPicture(s, 999, 1, dir.path() / "p.bmp").ok);
    EXPECT_EQ(s.currentEntryNumber, sample::entry0::kPackCompressed);
}

// Both refusals happen after the pack has been loaded for the import. The model entry must come
// back as current, with its bytes, its sub-item number and the model and picture flags as before.
TEST(PicturesImport, ARefusedImportLeavesTheSelectionAsItWas) {
    SampleFolder folder;
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kModel);
    s.flags.dataEnabled = true;
    const CurrentEntry before = s.current;
    const CommandFlags flags = s.flags;
    TempDir dir;
    WriteAll(dir.path() / "small.bmp", MakeBmp(4, -4, 32, Bytes(4 * 4 * 4, 0x21)));
    // Refused after the pack was loaded for it: a size that does not match,
    // then a picture the pack does not hold.
    EXPECT_EQ(ImportPicture(s, sample::entry0::kPackCompressed, 2, dir.path() / "small.bmp").code(),
              Msg::PictureSizeMismatch);
    EXPECT_FALSE(ImportPicture(s, sample::entry0::kPackCompressed, 9, dir.path() / "small.bmp").ok);
    EXPECT_EQ(s.currentEntryNumber, sample::entry0::kModel);
    EXPECT_EQ(s.currentSubItemNumber, 0u);
    EXPECT_EQ(s.current.kind, ContentKind::Model);
    EXPECT_EQ(s.current.bytes, before.bytes);
    EXPECT_EQ(s.flags.modelEnabled, flags.modelEnabled);
    EXPECT_EQ(s.flags.pictureEnabled, flags.pictureEnabled);
    EXPECT_FALSE(AnythingStaged(s));
}

// A DDS of one level holding the given blocks.
Bytes DdsOf(std::uint32_t w, std::uint32_t h, BlockFormat f, const Bytes& blocks, bool dx10) {
    Bytes d = DdsHeader(w, h, 1, f);
    if (dx10) {
        d[84] = 'D', d[85] = 'X', d[86] = '1', d[87] = '0';
        Bytes ext(20, 0);
        StoreLE32(ext.data(), f == BlockFormat::Dxt1 ? 71 : 77);
        StoreLE32(ext.data() + 4, 3);
        StoreLE32(ext.data() + 12, 1);
        d.insert(d.end(), ext.begin(), ext.end());
    }
    d.insert(d.end(), blocks.begin(), blocks.end());
    return d;
}

// Random blocks imported from DDS, plain or DX10, must decode by the format's own rule. DXT1 goes
// through `DecodeDxt1Blocks` and DXT5 through `DecodeBlocks`.
TEST(PicturesImport, DdsBlocksDecodedByTheirOwnRule) {
    const Bytes pack = MakeTexturePack({{5, 4, 3, 1, 0, 1}});  // 16x8
    sample::Rng rng(11);
    // 16x8 is 8 blocks: 8 bytes each for DXT1 and 16 each for DXT5.
    Bytes dxt1(8 * 8), dxt5(16 * 8);
    rng.Fill(dxt1.data(), dxt1.size());
    rng.Fill(dxt5.data(), dxt5.size());
    // Block 0 of the DXT1 data in three-colour mode, with index 3 pixels.
    dxt1[0] = 0x00, dxt1[1] = 0x10, dxt1[2] = 0x00, dxt1[3] = 0x80, dxt1[4] = 0xFF;
    Bytes want1(16 * 8 * 4), want5(16 * 8 * 4);
    DecodeDxt1Blocks(dxt1.data(), 16, 8, want1.data());
    DecodeBlocks(dxt5.data(), 16, 8, DecodeMode::Dxt5, want5.data());
    // Pixel 0's alpha is 0 in the expected result, so an importer that made DXT1 opaque would fail
    // here.
    ASSERT_EQ(want1[3], 0);  // transparent black is there to be kept
    TempDir dir;
    for (const bool dx10 : {false, true}) {
        for (const auto& [format, blocks, want] :
             {std::tuple{BlockFormat::Dxt1, dxt1, want1}, std::tuple{BlockFormat::Dxt5, dxt5, want5}}) {
            PackageSession s;
            LoadPackInMemory(s, pack);
            WriteAll(dir.path() / "p.dds", DdsOf(16, 8, format, blocks, dx10));
            const Outcome o = ImportPicture(s, 1, 1, dir.path() / "p.dds");
            ASSERT_TRUE(o.ok) << MessageText(o.message);
            EXPECT_EQ(FindStagedPicture(s, 1, 1)->raster().pixels, want) << (dx10 ? "DX10 " : "") << int(format);
        }
    }
    // Width from byte 16, height from byte 12; nothing is left behind anywhere
    // but in the staging area (no temp.bmp beside the tools).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Picture 3 (16x16 DXT5) is exported as DDS and imported back. The staged raster must equal the
// DDS's first level decoded as DXT5 from just past its 128-byte header.
TEST(PicturesImport, DdsExportedByUsComesBack) {
    LoadedPack pack;
    TempDir dir;
    ASSERT_TRUE(ExportPicture(pack.s, 3, dir.path() / "p.dds", PictureFileKind::Dds).ok);
    ASSERT_TRUE(ImportPicture(pack.s, sample::entry0::kPackRaw, 3, dir.path() / "p.dds").ok);
    const Bytes dds = ReadAll(dir.path() / "p.dds");
    Bytes want(16 * 16 * 4);
    DecodeBlocks(dds.data() + 128, 16, 16, DecodeMode::Dxt5, want.data());
    EXPECT_EQ(FindStagedPicture(pack.s, sample::entry0::kPackRaw, 3)->raster().pixels, want);
}

}  // namespace
}  // namespace vantrel::test
