// The block encoder: quality against the source under hardware decoding, the
// bytes it hands a texture pack, thread independence, DDS export, applying a
// staged picture, and the external converter with its time limit.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "codecs/block_encoder.hpp"
#include "codecs/bmp.hpp"
#include "encoding/converter.hpp"
#include "codecs/dds.hpp"
#include "package/picture_apply.hpp"
#include "session/picture_export.hpp"
#include "base/messages.hpp"
#include "codecs/colour_scale.hpp"
#include "tests/test_pictures_support.hpp"

namespace vantrel::test {
namespace {

// Wraps the sample generator's 4-byte-per-pixel output in a raster of the given size. The seed
// picks the picture. `opaque` asks for one with no transparency, which the DXT1 quality case needs
// for its exact-alpha check.
PictureRaster TestPicture(std::uint32_t w, std::uint32_t h, std::uint64_t seed, bool opaque = false) {
    return RasterOf(w, h, sample::MakeTestRaster(w, h, seed, opaque));
}

// Decodes the blocks by the standard decoding rule into w*h*4 bytes. `std::size_t{w}` widens
// before multiplying, so large sizes cannot overflow 32 bits.
Bytes DecodeStandard(const Bytes& blocks, std::uint32_t w, std::uint32_t h, BlockFormat f) {
    Bytes out(std::size_t{w} * h * 4);
    DecodeBlocksStandard(blocks.data(), w, h, f, out.data());
    return out;
}

// Each case encodes the same 128x128 picture on two threads, decodes it the standard way and
// measures PSNR per channel group against the source. Best must also beat the fast result of the
// same format.
TEST(PicturesEncode, RoundTripQuality) {
    // Lowest acceptable PSNR in dB on this picture (about 1.5 dB below what
    // the encoder gives now); alpha for DXT5 only.
    const struct {
        BlockFormat format;
        EncodeQuality quality;
        double rgb, alpha;
    } cases[] = {
        {BlockFormat::Dxt1, EncodeQuality::Fast, 33.4, 0},
        {BlockFormat::Dxt1, EncodeQuality::Best, 33.6, 0},
        {BlockFormat::Dxt5, EncodeQuality::Fast, 33.4, 46.5},
        {BlockFormat::Dxt5, EncodeQuality::Best, 33.6, 46.5},
    };
    // Index 0 holds DXT1's fast score and index 1 holds DXT5's. A Best row can only compare
    // against a Fast row listed before it, so the order of `cases` matters.
    double fastRgb[2] = {0, 0};
    for (const auto& c : cases) {
        const bool dxt1 = c.format == BlockFormat::Dxt1;
        // DXT1 cases get an opaque source, because DXT1 can only keep alpha as 0 or 255 and the
        // alpha check below demands an exact match.
        const PictureRaster source = TestPicture(128, 128, 3, dxt1);
        Bytes blocks(BlockLevelSize(128, 128, c.format));
        EncodeLevel(source, c.format, c.quality, blocks.data(), 2);
        const Bytes decoded = DecodeStandard(blocks, 128, 128, c.format);
        // Channels 0 to 2 are colour. Alpha is measured on its own below, so a perfect alpha
        // cannot lift the colour score.
        const double rgb = Psnr(source.pixels, decoded, {0, 1, 2});
        const char* what = dxt1 ? (c.quality == EncodeQuality::Best ? "DXT1 best" : "DXT1 fast")
                                : (c.quality == EncodeQuality::Best ? "DXT5 best" : "DXT5 fast");
        EXPECT_GE(rgb, c.rgb) << what;
        if (dxt1) {
            // A score of exactly 99 is what the check expects when the decoded alpha equals the
            // source alpha byte for byte.
            EXPECT_EQ(Psnr(source.pixels, decoded, {3}), 99) << what << ": opaque stays opaque";
        } else {
            EXPECT_GE(Psnr(source.pixels, decoded, {3}), c.alpha) << what;
        }
        // Fast stores its score and Best compares against it, so each Best row is judged only
        // against the fast encoding of its own format.
        if (c.quality == EncodeQuality::Fast) fastRgb[dxt1 ? 0 : 1] = rgb;
        else EXPECT_GT(rgb, fastRgb[dxt1 ? 0 : 1]) << what << " is no better than fast";
    }
}

// Under DXT1, any source pixel with alpha below 128 must decode as transparent black (all four
// bytes 0). Every other pixel must decode with alpha 255. Both encoder qualities must keep this.
TEST(PicturesEncode, Dxt1KeepsTransparencyAsTransparentBlack) {
    const PictureRaster source = TestPicture(64, 64, 8);  // alpha varies, with a hole
    for (const EncodeQuality q : {EncodeQuality::Fast, EncodeQuality::Best}) {
        Bytes blocks(BlockLevelSize(64, 64, BlockFormat::Dxt1));
        EncodeLevel(source, BlockFormat::Dxt1, q, blocks.data());
        const Bytes decoded = DecodeStandard(blocks, 64, 64, BlockFormat::Dxt1);
        std::size_t wrong = 0;
        // `i` walks the alpha byte of each pixel: 3, 7, 11, and so on. `i - 1` to `i - 3` are that
        // pixel's colour bytes.
        for (std::size_t i = 3; i < decoded.size(); i += 4) {
            const bool clear = source.pixels[i] < 128;
            // A pixel counts as wrong if its alpha is not the expected 0 or 255, or if it should
            // be clear but has any non-zero colour byte.
            if (decoded[i] != (clear ? 0 : 255) || (clear && (decoded[i - 1] | decoded[i - 2] | decoded[i - 3])))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << (q == EncodeQuality::Best ? "best" : "fast");
    }
}

TEST(PicturesEncode, BoxFilterDownTheChain) {
    // In a 2x2 raster each output byte is (sum of the four + 2) / 4, rounded to nearest. Channel 1
    // gives (10+11+12+13+2)/4 = 12, channel 2 gives 1020/4 = 255, and alpha gives 11/4 = 2.
    const PictureRaster square = RasterOf(2, 2, {0, 10, 255, 1, 1, 11, 255, 2, 2, 12, 254, 3, 4, 13, 254, 3});
    EXPECT_EQ(HalveRaster(square).pixels, (Bytes{2, 12, 255, 2}));  // (0+1+2+4+2)/4 = 2 ...
    // For a raster one pixel high, only the width halves. Each pair is counted twice, as if the
    // row were repeated: (100+200+100+200+2)/4 = 150.
    const PictureRaster row = RasterOf(4, 1, {0, 0, 0, 0, 3, 3, 3, 3, 100, 0, 0, 0, 200, 0, 0, 0});
    const PictureRaster halfRow = HalveRaster(row);
    EXPECT_EQ(halfRow.width, 2u);
    EXPECT_EQ(halfRow.height, 1u);
    EXPECT_EQ(halfRow.pixels, (Bytes{2, 2, 2, 2, 150, 0, 0, 0}));  // (0+3+0+3+2)/4, (100+200+100+200+2)/4
    // The same four pixels as a single column must halve to the same two pixels, so width 1 is
    // handled like height 1.
    const PictureRaster column = RasterOf(1, 4, row.pixels);
    EXPECT_EQ(HalveRaster(column).pixels, halfRow.pixels);
    // Spread over threads or not, the same levels.
    const PictureRaster big = TestPicture(256, 64, 4);
    // A 256x64 picture gives widths 256 down to 1 over 9 levels. The height reaches 1 at level 6
    // and stays there, so the chain runs until both sides are 1. The last argument is the thread
    // count.
    const auto one = BuildMipLevels(big, 9, 1), two = BuildMipLevels(big, 9, 2);
    ASSERT_EQ(one.size(), 9u);
    EXPECT_EQ(one[8].width, 1u);
    EXPECT_EQ(one[8].height, 1u);
    // Levels must match byte for byte, not just approximately, between one and two threads.
    for (std::size_t j = 0; j < 9; ++j) EXPECT_EQ(one[j].pixels, two[j].pixels) << j;
}

TEST(PicturesEncode, BytesDoNotDependOnThreads) {
    for (const BlockFormat f : {BlockFormat::Dxt1, BlockFormat::Dxt5}) {
        const PictureRaster fast = TestPicture(128, 64, 5);
        // Each format must produce the same whole mip chain on one thread as on two. Best is
        // checked on a smaller picture than Fast.
        EXPECT_EQ(EncodeMipChain(fast, 8, f, EncodeQuality::Fast, 1), EncodeMipChain(fast, 8, f, EncodeQuality::Fast, 2));
        const PictureRaster best = TestPicture(32, 16, 6);
        EXPECT_EQ(EncodeMipChain(best, 6, f, EncodeQuality::Best, 1), EncodeMipChain(best, 6, f, EncodeQuality::Best, 2));
    }
}

// For each format code, size and stored level count, the encoded bytes must be exactly
// MipChainSize long and must equal the start of the full encoded chain. That includes a level
// count of 0 and pictures under one block on a side.
TEST(PicturesEncode, PackGetsExactlyTheCountedLevels) {
    const struct {
        std::uint32_t format, w, h, levels;
    } cases[] = {{6, 256, 128, 9}, {5, 256, 128, 9}, {5, 256, 128, 1}, {6, 64, 64, 0}, {2, 16, 4, 5},
                 {6, 4, 32, 6},    {5, 256, 2, 9},   {6, 2, 2, 2}};
    PackageSession s;
    for (const auto& c : cases) {
        const PictureRaster source = TestPicture(c.w, c.h, c.w + c.h);
        // `out` starts non-empty, so the size check proves `EncodeChainFor` replaces its contents
        // rather than appending.
        Bytes out = {1, 2, 3};
        ASSERT_TRUE(EncodeChainFor(s, source, c.levels, c.format, out).ok);
        PictureHeader h;
        h.formatCode = c.format;
        h.width = c.w;
        h.height = c.h;
        h.mipLevelCount = c.levels;
        ASSERT_EQ(out.size(), MipChainSize(h)) << c.format << " " << c.w << "x" << c.h << " m" << c.levels;
        // The bytes are the levels of the picture on the full colour scale
        // laid out in whole blocks, cut at that size.
        const BlockFormat f = c.format == 6 ? BlockFormat::Dxt1 : BlockFormat::Dxt5;
        const PictureRaster full = ToFullColourScale(source);
        // The reference chain is built on one thread from the picture moved to the full colour
        // scale, with as many levels as CountedMipLevels gives for this width and stored count.
        const Bytes chain = EncodeMipChain(full, CountedMipLevels(c.w, c.levels), f, s.settings.encoder.quality, 1);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), chain.begin())) << c.w << "x" << c.h;
        // Level 0 encoded alone must open the output, so the levels are laid out largest first.
        // The comparison is cut at the shorter length because a small picture's counted bytes can
        // end inside level 0.
        if (!out.empty()) {
            Bytes level0(BlockLevelSize(c.w, c.h, f));
            EncodeLevel(full, f, s.settings.encoder.quality, level0.data());
            const std::size_t n = std::min(out.size(), level0.size());
            EXPECT_TRUE(std::equal(level0.begin(), level0.begin() + static_cast<std::ptrdiff_t>(n), out.begin()));
        }
    }
    // A raster whose pixels do not match its size is refused.
    Bytes out = {7};
    // An 8x8 raster needs 256 pixel bytes, and this one has 10. The encoder must refuse it with
    // EncodeFailed and leave `out` exactly as it was.
    EXPECT_EQ(EncodeChainFor(s, RasterOf(8, 8, Bytes(10)), 1, 5, out).code(), Msg::EncodeFailed);
    EXPECT_EQ(out, Bytes{7});
}

// Each of the three sample pictures is replaced by a test picture of its own size and applied to a
// copy of the entry. Only the MipChainSize bytes at the picture's pixel offset may change, and the
// entry keeps its length and size field.
TEST(PicturesApply, WritesOverThePixelDataInPlace) {
    SampleFolder folder;
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kPackRaw, 1);
    const Bytes before = s.current.bytes;
    // `entry` is a copy, so `s.current` keeps the original size to compare against after each
    // apply.
    CurrentEntry entry = s.current;
    for (std::uint32_t p = 1; p <= 3; ++p) {
        const PictureHeader h = HeaderOf(entry, p);
        StagedPictureSlot slot;
        slot.entryNumber = sample::entry0::kPackRaw;
        slot.subItemNumber = p;
        slot.picture = std::make_shared<const PictureRaster>(TestPicture(h.width, h.height, p));
        const Bytes old = entry.bytes;
        const Outcome o = ApplyStagedPicture(*ChooseEncoder(s.settings.encoder), entry.bytes, entry.size,
                                             entry.subItemOffsets, slot);
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        ASSERT_EQ(entry.bytes.size(), old.size());
        EXPECT_EQ(entry.size, s.current.size);
        const std::uint64_t n = MipChainSize(h);
        Bytes expected;
        // Format 1 is stored as raw raster pixels. Every other format is expected to hold exactly
        // what `EncodeChainFor` makes with the session's settings.
        if (h.formatCode == 1)
            expected = slot.raster().pixels;
        else
            ASSERT_TRUE(EncodeChainFor(s, slot.raster(), h.mipLevelCount, h.formatCode, expected).ok);
        const auto at = static_cast<std::ptrdiff_t>(h.pixelOffset);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), entry.bytes.begin() + at)) << p;
        // Everything else is as it was.
        EXPECT_TRUE(std::equal(old.begin(), old.begin() + at, entry.bytes.begin())) << p;
        EXPECT_TRUE(std::equal(old.begin() + at + static_cast<std::ptrdiff_t>(n), old.end(),
                               entry.bytes.begin() + at + static_cast<std::ptrdiff_t>(n)))
            << p;
    }
    // The DXT5 picture (16x16, 5 levels) got 16x16, 8x8 and 4x4: 336 bytes.
    EXPECT_EQ(MipChainSize(HeaderOf(entry, 3)), 336u);
    // A raster of another size is refused and changes nothing.
    StagedPictureSlot wrong;
    wrong.subItemNumber = 2;
    wrong.picture = std::make_shared<const PictureRaster>(TestPicture(8, 8, 1));
    const Bytes kept = entry.bytes;
    EXPECT_FALSE(
        ApplyStagedPicture(*ChooseEncoder(s.settings.encoder), entry.bytes, entry.size, entry.subItemOffsets, wrong).ok);
    EXPECT_EQ(entry.bytes, kept);
    // The earlier successful applies did change the entry, so `kept` proves the refusal changed
    // nothing, not that nothing ever changes.
    EXPECT_NE(entry.bytes, before);
}

TEST(PicturesExport, DdsOfAPictureBelowOneBlockIsAStandardDxt5FileWithTheFullChain) {
    // Pictures of 4x4 pixels or more export their stored bytes (see the tool
    // round-trip tests); a DXT picture 2 pixels wide has no stored blocks a DDS
    // level matches, so it is encoded: DXT5 down to 1x1.
    PackageSession s;
    // The stored picture is 2 pixels wide and under one block, so the export encodes a fresh DXT5
    // chain instead of copying stored blocks.
    LoadPackInMemory(s, sample::MakeTexturePack({{6, 1, 3, 1, 0x00111000, 4}}));
    TempDir dir;
    ASSERT_TRUE(ExportPicture(s, 1, dir.path() / "p.dds", PictureFileKind::Dds).ok);
    const Bytes dds = ReadAll(dir.path() / "p.dds");
    ASSERT_GE(dds.size(), 128u);
    // The header fields are read as little-endian: the magic at 0, the header size 124 at 4, the
    // flags at 8, then height 8 at 12 and width 2 at 16.
    EXPECT_EQ(LoadLE32(dds.data()), 0x20534444u);  // "DDS "
    EXPECT_EQ(LoadLE32(dds.data() + 4), 124u);
    EXPECT_EQ(LoadLE32(dds.data() + 8), 0xA1007u);  // caps, height, width, pixel format, mip count, linear size
    EXPECT_EQ(LoadLE32(dds.data() + 12), 8u);
    EXPECT_EQ(LoadLE32(dds.data() + 16), 2u);
    // A 2x8 level is 1x2 blocks of 16 bytes, giving 32. Each smaller level (1x4, 1x2, 1x1) still
    // takes one whole 16-byte block.
    EXPECT_EQ(LoadLE32(dds.data() + 20), 32u);  // level 0: 1 x 2 blocks
    EXPECT_EQ(LoadLE32(dds.data() + 28), 4u);   // 2x8, 1x4, 1x2, 1x1
    EXPECT_EQ(LoadLE32(dds.data() + 76), 32u);
    EXPECT_EQ(LoadLE32(dds.data() + 80), 4u);
    EXPECT_EQ(std::string(dds.begin() + 84, dds.begin() + 88), "DXT5");
    EXPECT_EQ(LoadLE32(dds.data() + 108), 0x401008u);  // texture, complex, mipmap
    // The file size is the 128-byte header plus 32 for level 0 and 16 for each of the three
    // smaller levels.
    EXPECT_EQ(dds.size(), 128u + 32 + 16 + 16 + 16);
    DdsInfo info;
    ASSERT_EQ(ReadDdsHeader(dds.data(), dds.size(), info), DdsProblem::None);
    // The chain is the decoded picture's, on the full colour scale, encoded as DXT5.
    const auto picture = DecodePicture(s.current, 1);
    // The DDS body must equal a one-thread DXT5 chain of 4 levels, encoded from the decoded
    // picture on the full colour scale.
    const Bytes chain = EncodeMipChain(ToFullColourScale(*picture), 4, BlockFormat::Dxt5, s.settings.encoder.quality, 1);
    EXPECT_TRUE(std::equal(dds.begin() + 128, dds.end(), chain.begin(), chain.end()));
}

// A plugin folder whose Plugins/texconv is the fake converter.
struct FakeConverter {
    TempDir exe;
    fs::path plugins = exe.path() / "Plugins";
    PackageSession session;
    explicit FakeConverter(const std::string& mode) {
        fs::create_directories(plugins);
        fs::create_symlink(fs::path(VANTREL_TEST_HELPERS_DIR) / "fake_texconv", ConverterPath(exe.path()));
        std::ofstream(plugins / "fake_texconv.mode") << mode << "\n";
        SetToolsFolder(session, exe.path());
    }
    // Returns the arguments the fake recorded on its last run, one per line of the args file it
    // writes in Plugins. The list is empty if the fake never ran.
    std::vector<std::string> Args() const {
        std::vector<std::string> lines;
        std::ifstream in(plugins / "fake_texconv.args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// In "pattern" mode the fake writes a known byte sequence after the header. The output must be
// exactly that sequence, cut to the chain size, for both DXT1 and DXT5.
TEST(PicturesConverter, ExternalPathTakesTheBytesAfterTheHeader) {
    for (const std::uint32_t format : {5u, 6u}) {
        FakeConverter fake("pattern");
        ASSERT_TRUE(HasExternalConverter(fake.session.settings.encoder));
        const PictureRaster raster = TestPicture(256, 256, 2);
        Bytes out;
        const Outcome o = EncodeChainFor(fake.session, raster, 9, format, out);
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        // Levels 256 .. 4 of the chain: 256*256 + 128*128 + ... + 4*4 bytes (halved for DXT1).
        PictureHeader h;
        h.formatCode = format;
        h.width = h.height = 256;
        h.mipLevelCount = 9;
        ASSERT_EQ(out.size(), MipChainSize(h));
        // Worked example: 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 = 87376 bytes for DXT5.
        // Levels 2 and 1 add nothing. DXT1 is half that, 43688.
        EXPECT_EQ(out.size(), format == 6 ? 43688u : 87376u);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], static_cast<std::uint8_t>(7 * i + 3)) << "byte " << i;

        const auto args = fake.Args();
        // Six arguments are expected: the format flag and name, the input BMP, the output flag and
        // folder, and a line the fake adds naming its working folder.
        ASSERT_EQ(args.size(), 6u);
        EXPECT_EQ(args[0], "-f");
        EXPECT_EQ(args[1], format == 6 ? "DXT1" : "DXT5");
        const fs::path input(args[2]);
        EXPECT_EQ(input.filename(), "temp.bmp");
        EXPECT_EQ(args[3], "-o");
        // The output folder is the input's folder with a trailing slash. The fake ran inside that
        // same folder.
        EXPECT_EQ(args[4], input.parent_path().string() + "/");
        EXPECT_EQ(args[5], "cwd=" + input.parent_path().string());
        // The scratch folder was our own and is gone; the executable's folder got nothing.
        EXPECT_NE(input.parent_path(), fake.exe.path());
        EXPECT_FALSE(fs::exists(input.parent_path()));
        EXPECT_EQ(std::distance(fs::directory_iterator(fake.exe.path()), fs::directory_iterator()), 1);
    }
}

TEST(PicturesConverter, RealConversionThroughTheConverterForExportAndApply) {
    // In "encode" mode the fake encodes as the built-in encoder does on one thread. Its result
    // must therefore equal a session with no converter configured.
    FakeConverter fake("encode");
    const PictureRaster raster = TestPicture(64, 32, 9);
    Bytes out;
    ASSERT_TRUE(EncodeChainFor(fake.session, raster, 7, 5, out).ok);
    PackageSession builtIn;
    Bytes own;
    ASSERT_TRUE(EncodeChainFor(builtIn, raster, 7, 5, own).ok);
    EXPECT_EQ(out, own);  // the fake encodes as we do, one thread

    SampleFolder folder;
    folder.Load(fake.session, 0, sample::entry0::kPackRaw, 3);
    TempDir dir;
    // The export goes through the session that has the converter. The recorded arguments are those
    // of the converter's last run, which must have asked for DXT5.
    ASSERT_TRUE(ExportPicture(fake.session, 3, dir.path() / "p.dds", PictureFileKind::Dds).ok);
    const Bytes dds = ReadAll(dir.path() / "p.dds");
    DdsInfo info;
    ASSERT_EQ(ReadDdsHeader(dds.data(), dds.size(), info), DdsProblem::None);
    EXPECT_EQ(info.format, BlockFormat::Dxt5);
    EXPECT_EQ(fake.Args()[1], "DXT5");
}

// Each fake mode must map to one message. A short output counts as no output, and a run past the
// 500 ms limit is a timeout. On every failure `out` is untouched and the tools folder holds only
// Plugins.
TEST(PicturesConverter, FailuresAndTimeLimit) {
    const struct {
        const char* mode;
        Msg message;
    } cases[] = {
        {"fail", Msg::ConverterFailed},
        {"nooutput", Msg::ConverterNoOutput},
        {"short", Msg::ConverterNoOutput},
        {"sleep", Msg::ConverterTimedOut},
    };
    const PictureRaster raster = TestPicture(16, 16, 1);
    for (const auto& c : cases) {
        FakeConverter fake(c.mode);
        fake.session.settings.encoder.converterTimeLimitMs = 500;
        Bytes out = {9};
        const auto start = std::chrono::steady_clock::now();
        const Outcome o = EncodeChainFor(fake.session, raster, 5, 5, out);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(o.code(), c.message) << c.mode;
        EXPECT_EQ(out, Bytes{9}) << c.mode;
        // The sleep case must be cut off near the time limit. Ten seconds only leaves room for a
        // slow machine.
        EXPECT_LT(took, std::chrono::seconds(10)) << c.mode;
        EXPECT_EQ(std::distance(fs::directory_iterator(fake.exe.path()), fs::directory_iterator()), 1);
        // Export refuses the same way and writes nothing.
        TempDir dir;
        // A picture 2 pixels wide: the one kind of DXT picture a DDS export encodes.
        LoadPackInMemory(fake.session, sample::MakeTexturePack({{5, 1, 4, 5, 0, 1}}));
        EXPECT_EQ(ExportPicture(fake.session, 1, dir.path() / "p.dds", PictureFileKind::Dds).code(), c.message);
        EXPECT_FALSE(fs::exists(dir.path() / "p.dds"));
    }
    // A converter file that cannot be run.
    TempDir exe;
    fs::create_directories(exe.path() / "Plugins");
    WriteAll(ConverterPath(exe.path()), {'n', 'o'});
    PackageSession s;
    SetToolsFolder(s, exe.path());
    Bytes out;
    EXPECT_EQ(EncodeChainFor(s, raster, 5, 5, out).code(), Msg::ConverterStartFailed);
}

// The command takes the package, entry and picture numbers, `-o` and `--tables`. Status 0 means
// written, 1 means refused and 2 means the arguments themselves are wrong.
TEST(PicturesCli, ExportPicture) {
    SampleFolder folder;
    TempDir dir;
    const std::string pkg = folder.Package(0).string(), tables = folder.tools.string();
    const auto bmp = RunCli({"export-picture", pkg, "1", "2", "-o", (dir.path() / "p.bmp").string(), "--tables", tables});
    ASSERT_EQ(bmp.status, 0) << bmp.err;
    PackageSession s;
    folder.Load(s, 0, 1, 2);
    // The BMP the command writes must equal the editor's own BMP of the decoded picture.
    EXPECT_EQ(ReadAll(dir.path() / "p.bmp"), *RasterBmpBytes(*DecodePicture(s.current, 2)));

    // The extension is matched regardless of case, so ".DDS" selects DDS. `--quality best` is
    // accepted.
    const auto dds = RunCli({"export-picture", pkg, "1", "3", "-o", (dir.path() / "p.DDS").string(), "--tables",
                             tables, "--quality", "best"});
    ASSERT_EQ(dds.status, 0) << dds.err;
    const Bytes file = ReadAll(dir.path() / "p.DDS");
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "DDS ");
    // .png writes PNG; --format decides over the extension; any other extension is refused.
    const auto png = RunCli({"export-picture", pkg, "1", "1", "-o", (dir.path() / "p.png").string(), "--tables", tables});
    ASSERT_EQ(png.status, 0) << png.err;
    // The first byte of PNG's signature is 0x89. A forced BMP begins with 'B'.
    EXPECT_EQ(ReadAll(dir.path() / "p.png")[0], 0x89);
    const auto forced = RunCli({"export-picture", pkg, "1", "1", "-o", (dir.path() / "p.img").string(), "--format",
                                "bmp", "--tables", tables});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadAll(dir.path() / "p.img")[0], 'B');
    const auto other = RunCli({"export-picture", pkg, "1", "1", "-o", (dir.path() / "p.jpg").string(), "--tables", tables});
    EXPECT_EQ(other.status, 1);
    // An unknown extension is refused with status 1. The message must list the accepted
    // extensions, and no file may be written.
    EXPECT_NE(other.err.find(".bmp、.dds 或 .png"), std::string::npos) << other.err;
    EXPECT_FALSE(fs::exists(dir.path() / "p.jpg"));

    // Picture 4 does not exist in entry 1, and the message must name it. Entry 3 is not a texture
    // pack and is refused too.
    const auto missing = RunCli({"export-picture", pkg, "1", "4", "-o", (dir.path() / "x.bmp").string(), "--tables", tables});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("图片 4"), std::string::npos) << missing.err;
    const auto notPack = RunCli({"export-picture", pkg, "3", "1", "-o", (dir.path() / "x.bmp").string(), "--tables", tables});
    EXPECT_EQ(notPack.status, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "x.bmp"));
    EXPECT_EQ(RunCli({"export-picture", pkg, "1"}).status, 2);
    // Missing arguments and an unknown quality value are usage errors (status 2), not refusals.
    EXPECT_EQ(RunCli({"export-picture", pkg, "1", "1", "-o", "x.dds", "--quality", "medium"}).status, 2);
}

}  // namespace
}  // namespace vantrel::test
