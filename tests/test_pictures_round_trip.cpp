// Pictures through export -> import -> save, again and again: the way back
// into blocks matches the decoder's colour scale, so an unchanged picture
// keeps its colours and repeated round trips do not drift.
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "codecs/block_encoder.hpp"
#include "codecs/colour_scale.hpp"
#include "encoding/converter.hpp"
#include "package/picture_apply.hpp"
#include "session/picture_export.hpp"
#include "session/picture_import.hpp"
#include "session/staging.hpp"
#include "tests/test_pictures_support.hpp"

namespace vantrel::test {
namespace {

// Writes a staged picture into the loaded pack, as the save does.
Outcome Apply(PackageSession& s, const StagedPictureSlot& slot) {
    return ApplyStagedPicture(*ChooseEncoder(s.settings.encoder), s.current.bytes, s.current.size,
                              s.current.subItemOffsets, slot);
}

struct Difference {
    int max = 0;            // largest difference of one channel of one pixel
    double meanAbs = 0;     // mean absolute difference over B, G, R
    double meanShift[3]{};  // mean of b - a per channel (B, G, R)
};

Difference Compare(const Bytes& a, const Bytes& b) {
    Difference d;
    double sum = 0;
    const std::size_t pixels = a.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int delta = b[4 * i + c] - a[4 * i + c];
            d.max = std::max(d.max, std::abs(delta));
            sum += std::abs(delta);
            d.meanShift[c] += delta;
        }
    }
    d.meanAbs = sum / static_cast<double>(3 * pixels);
    for (double& m : d.meanShift) m /= static_cast<double>(pixels);
    return d;
}

TEST(PicturesRoundTrip, FiveRoundsKeepTheColours) {
    // A 64x64 DXT1 picture and a 64x64 DXT5 picture, each with its mip chain.
    const Bytes pack = sample::MakeTexturePack({{6, 6, 6, 7, 0x00111000, 1}, {5, 6, 6, 7, 0x00111000, 2}});
    struct Case {
        const char* what;
        EncodeQuality quality;
        bool converter;
    };
    for (const Case c : {Case{"fast", EncodeQuality::Fast, false}, Case{"best", EncodeQuality::Best, false},
                         Case{"external converter", EncodeQuality::Fast, true}}) {
        for (const std::uint32_t p : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.what) + (p == 1 ? ", DXT1" : ", DXT5"));
            TempDir dir;
            PackageSession s;
            s.settings.encoder.quality = c.quality;
            if (c.converter) {
                // The stand-in converter encodes the BMP it is given as a
                // standard converter does, without any mapping of its own.
                fs::create_directories(dir.path() / "Plugins");
                fs::create_symlink(fs::path(VANTREL_TEST_HELPERS_DIR) / "fake_texconv", ConverterPath(dir.path()));
                std::ofstream(dir.path() / "Plugins" / "fake_texconv.mode") << "encode\n";
                SetToolsFolder(s, dir.path());
                ASSERT_TRUE(HasExternalConverter(s.settings.encoder));
            }
            LoadPackInMemory(s, pack);
            const PictureHeader h = HeaderOf(s.current, p);

            // Round 1: a picture-like raster goes in; what the pack then shows is
            // the reference, and its distance from the source is the encoder's own error.
            StagedPictureSlot first;
            first.entryNumber = 1;
            first.subItemNumber = p;
            first.picture = std::make_shared<const PictureRaster>(
                RasterOf(h.width, h.height, sample::MakeTestRaster(h.width, h.height, 5, p == 1)));
            ASSERT_TRUE(Apply(s, first).ok);
            const Bytes reference = DecodePicture(s.current, p)->pixels;
            const Difference own = Compare(first.raster().pixels, reference);

            const fs::path bmp = dir.path() / "picture.bmp";
            for (int round = 2; round <= 6; ++round) {
                SCOPED_TRACE(round);
                ASSERT_TRUE(ExportPicture(s, p, bmp, PictureFileKind::Bmp).ok);
                const Outcome imported = ImportPicture(s, 1, p, bmp);
                ASSERT_TRUE(imported.ok) << MessageText(imported.message);
                const StagedPictureSlot* slot = FindStagedPicture(s, 1, p);
                ASSERT_NE(slot, nullptr);
                const Outcome applied = Apply(s, *slot);
                ASSERT_TRUE(applied.ok) << MessageText(applied.message);
                DiscardStaged(s);
                const Bytes shown = DecodePicture(s.current, p)->pixels;
                const Difference d = Compare(reference, shown);
                EXPECT_LE(d.max, own.max);
                EXPECT_LE(d.meanAbs, own.meanAbs);
                for (int ch = 0; ch < 3; ++ch) EXPECT_LT(std::fabs(d.meanShift[ch]), 0.25) << "channel " << ch;
                // Alpha is the decoder's own and passes unchanged.
                for (std::size_t i = 3; i < shown.size(); i += 4) ASSERT_EQ(shown[i], reference[i]) << i;
            }
        }
    }
}

TEST(PicturesRoundTrip, FullScaleInvertsTheDecoderExpansion) {
    // Every level the decoder makes of stored bits v maps to v's
    // bit-replicated value, which every encoder quantises back to v.
    for (const int bits : {5, 6}) {
        const int top = (1 << bits) - 1;
        int previous = -1;
        for (int v = 0; v <= top; ++v) {
            const auto decoded = static_cast<std::uint8_t>((v * 255) >> bits);
            const int full = FullScaleValue(decoded, bits);
            EXPECT_EQ(full, (v << (8 - bits)) | (v >> (2 * bits - 8))) << bits << " bits, v " << v;
            EXPECT_EQ((full * top + 127) / 255, v);
        }
        for (int x = 0; x < 256; ++x) {
            const int full = FullScaleValue(static_cast<std::uint8_t>(x), bits);
            EXPECT_GE(full, previous) << x;  // monotone
            previous = full;
        }
        EXPECT_EQ(FullScaleValue(255, bits), 255);
    }
    // White as decoded (247, 251, 247) is white again; alpha is left alone.
    const PictureRaster white = ToFullColourScale(RasterOf(1, 1, {247, 251, 247, 128}));
    EXPECT_EQ(white.pixels, (Bytes{255, 255, 255, 128}));
}

}  // namespace
}  // namespace vantrel::test
