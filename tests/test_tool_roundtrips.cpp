// Round trips through files written the way image editors, texture tools and
// 3D modelling tools write them: BMP with bit fields and large headers, PNG of
// every colour type, DDS exported and imported without loss, OBJ saved by a
// modelling tool.
#include <png.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/messages.hpp"
#include "codecs/bmp.hpp"
#include "codecs/dds.hpp"
#include "codecs/model_geometry.hpp"
#include "codecs/obj_reader.hpp"
#include "codecs/obj_writer.hpp"
#include "codecs/png.hpp"
#include "encoding/picture_encoder.hpp"
#include "package/picture_apply.hpp"
#include "session/picture_export.hpp"
#include "session/picture_formats.hpp"
#include "session/picture_import.hpp"
#include "session/staging.hpp"
#include "tests/test_pictures_support.hpp"

namespace vantrel::test {
namespace {

using sample::MakeTexturePack;

// A 32-bit BMP as image editors write one with alpha: a V5 (124-byte) or V4
// (108-byte) header, BI_BITFIELDS, masks inside the header, pixel data at 138
// (V5) or 122 (V4), rows bottom-up unless `topDown`. Pixels are given as BGRA
// and stored by the masks.
Bytes EditorBmp(std::uint32_t w, std::uint32_t h, const Bytes& bgra, std::uint32_t infoSize, bool topDown,
                bool rgbaMasks, bool alphaMask = true) {
    const std::uint32_t offset = 14 + infoSize + (infoSize == 40 ? 12 : 0);
    Bytes f(offset, 0);
    f[0] = 'B';
    f[1] = 'M';
    StoreLE32(f.data() + 2, offset + w * h * 4);
    StoreLE32(f.data() + 10, offset);
    StoreLE32(f.data() + 14, infoSize);
    StoreLE32(f.data() + 18, w);
    StoreLE32(f.data() + 22, topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(h)) : h);
    f[26] = 1;
    f[28] = 32;
    StoreLE32(f.data() + 30, 3);  // BI_BITFIELDS
    StoreLE32(f.data() + 34, w * h * 4);
    const std::uint32_t r = rgbaMasks ? 0x000000FF : 0x00FF0000, g = 0x0000FF00, b = rgbaMasks ? 0x00FF0000 : 0x000000FF;
    StoreLE32(f.data() + 54, r);
    StoreLE32(f.data() + 58, g);
    StoreLE32(f.data() + 62, b);
    if (infoSize >= 56) StoreLE32(f.data() + 66, alphaMask ? 0xFF000000 : 0);
    if (infoSize >= 108) StoreLE32(f.data() + 70, 0x73524742);  // "sRGB" colour space
    for (std::uint32_t row = 0; row < h; ++row) {
        const std::uint32_t from = topDown ? row : h - 1 - row;
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint8_t* p = bgra.data() + (from * w + x) * 4;
            std::uint8_t px[4] = {p[0], p[1], p[2], p[3]};
            if (rgbaMasks) std::swap(px[0], px[2]);
            f.insert(f.end(), px, px + 4);
        }
    }
    return f;
}

TEST(ToolFiles, BmpWithBitFieldsAndLargeHeadersImports) {
    const Bytes pack = MakeTexturePack({{1, 3, 2, 1, 0x00111000, 7}});  // 8x4, 32-bit
    const Bytes source = sample::MakeTestRaster(8, 4, 3);
    Bytes opaque = source;
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    const struct {
        const char* what;
        Bytes file;
        const Bytes& want;
    } cases[] = {
        {"V5, bottom-up", EditorBmp(8, 4, source, 124, false, false), source},
        {"V5, top-down", EditorBmp(8, 4, source, 124, true, false), source},
        {"V5, RGBA masks", EditorBmp(8, 4, source, 124, false, true), source},
        {"V4 without alpha mask", EditorBmp(8, 4, source, 108, false, false, false), opaque},
        {"40-byte header and three masks", EditorBmp(8, 4, source, 40, false, true), opaque},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackageSession s;
        LoadPackInMemory(s, pack);
        WriteAll(dir.path() / "e.bmp", c.file);
        const Outcome o = ImportPicture(s, 1, 1, dir.path() / "e.bmp");
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        EXPECT_EQ(FindStagedPicture(s, 1, 1)->raster().pixels, c.want);
    }
    // 5-6-5-style narrow masks are widened to 8 bits.
    BmpLayout layout;
    Bytes narrow = EditorBmp(1, 1, {0, 0, 0, 0}, 124, true, false);
    StoreLE32(narrow.data() + 54, 0xF800), StoreLE32(narrow.data() + 58, 0x07E0), StoreLE32(narrow.data() + 62, 0x1F);
    StoreLE32(narrow.data() + 66, 0);
    StoreLE32(narrow.data() + 138, 0xF81F);  // full red and blue, no green
    ASSERT_EQ(ReadBmpLayout(narrow.data(), narrow.size(), layout), BmpProblem::None);
    EXPECT_EQ(BmpToRaster(narrow.data(), layout).pixels, (Bytes{255, 0, 255, 255}));
}

// A PNG of the given libpng format made from BGRA pixels (a palette of the
// distinct colours for the colour-mapped formats).
Bytes WritePng(std::uint32_t w, std::uint32_t h, std::uint32_t format, const Bytes& data, const Bytes& colormap = {}) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 4);
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, data.data(), 0,
                                          colormap.empty() ? nullptr : colormap.data()));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, data.data(), 0,
                                          colormap.empty() ? nullptr : colormap.data()));
    out.resize(size);
    png_image_free(&image);
    return out;
}

TEST(ToolFiles, PngOfEveryColourTypeImports) {
    const Bytes pack = MakeTexturePack({{1, 2, 2, 1, 0x00111000, 7}});  // 4x4, 32-bit
    const Bytes bgra = sample::MakeTestRaster(4, 4, 5);
    Bytes rgb, grey, greyAlpha, wantRgb, wantGrey, wantGreyAlpha;
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        rgb.insert(rgb.end(), {bgra[i + 2], bgra[i + 1], bgra[i]});
        wantRgb.insert(wantRgb.end(), {bgra[i], bgra[i + 1], bgra[i + 2], 255});
        grey.push_back(bgra[i + 1]);
        greyAlpha.insert(greyAlpha.end(), {bgra[i + 1], bgra[i + 3]});
        wantGrey.insert(wantGrey.end(), {bgra[i + 1], bgra[i + 1], bgra[i + 1], 255});
        wantGreyAlpha.insert(wantGreyAlpha.end(), {bgra[i + 1], bgra[i + 1], bgra[i + 1], bgra[i + 3]});
    }
    // Palette: four colours with alpha (RGBA entries), one index a pixel.
    const Bytes palette = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
    Bytes indices(16), wantPalette;
    for (std::size_t i = 0; i < 16; ++i) {
        indices[i] = static_cast<std::uint8_t>(i % 4);
        const std::uint8_t* c = palette.data() + 4 * indices[i];
        wantPalette.insert(wantPalette.end(), {c[2], c[1], c[0], c[3]});
    }
    Bytes rgba;
    for (std::size_t i = 0; i < bgra.size(); i += 4) rgba.insert(rgba.end(), {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]});
    const struct {
        const char* what;
        Bytes file;
        Bytes want;
    } cases[] = {
        {"RGBA", WritePng(4, 4, PNG_FORMAT_RGBA, rgba), bgra},
        {"RGB", WritePng(4, 4, PNG_FORMAT_RGB, rgb), wantRgb},
        {"grey", WritePng(4, 4, PNG_FORMAT_GRAY, grey), wantGrey},
        {"grey and alpha", WritePng(4, 4, PNG_FORMAT_GA, greyAlpha), wantGreyAlpha},
        {"palette", WritePng(4, 4, PNG_FORMAT_RGBA_COLORMAP, indices, palette), wantPalette},
        {"our own export", *EncodePng(RasterOf(4, 4, bgra)), bgra},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackageSession s;
        LoadPackInMemory(s, pack);
        WriteAll(dir.path() / "p.png", c.file);
        const Outcome o = ImportPicture(s, 1, 1, dir.path() / "p.png");
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        EXPECT_EQ(FindStagedPicture(s, 1, 1)->raster().pixels, c.want);
    }
    // Refusals: wrong size (before inflating), damaged data, a .png that is neither PNG nor BMP.
    Bytes damaged = cases[0].file;
    damaged.resize(damaged.size() - 20);
    const struct {
        const char* what;
        Bytes file;
        Msg message;
    } refusals[] = {
        {"8x4", WritePng(8, 4, PNG_FORMAT_RGBA, Bytes(8 * 4 * 4, 1)), Msg::PictureSizeMismatch},
        {"cut short", damaged, Msg::PngDamaged},
        {"text", {'h', 'e', 'l', 'l', 'o'}, Msg::NotPng},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        PackageSession s;
        LoadPackInMemory(s, pack);
        WriteAll(dir.path() / "p.png", c.file);
        EXPECT_EQ(ImportPicture(s, 1, 1, dir.path() / "p.png").code(), c.message);
        EXPECT_FALSE(AnythingStaged(s));
    }
}

// Saves what is staged for picture p into a copy of the loaded pack.
Bytes Saved(const PackageSession& s, std::uint32_t p) {
    Bytes entry = s.current.bytes;
    const StagedPictureSlot* slot = FindStagedPicture(s, s.currentEntryNumber, p);
    EXPECT_NE(slot, nullptr);
    if (!slot) return entry;
    const Outcome o = ApplyStagedPicture(*ChooseEncoder(s.settings.encoder), entry, entry.size(),
                                         s.current.subItemOffsets, *slot);
    EXPECT_TRUE(o.ok) << MessageText(o.message);
    return entry;
}

TEST(ToolFiles, DdsExportThenImportKeepsTheStoredBytes) {
    // 32-bit; DXT1 and DXT5 with mip chains; a wide DXT5 picture whose smaller
    // levels are lower than 4 pixels; a DXT5 picture without stored levels.
    const Bytes pack = MakeTexturePack({{1, 3, 3, 1, 0x00111000, 1},
                                        {6, 5, 4, 6, 0x00211000, 2},
                                        {5, 5, 5, 6, 0, 3},
                                        {5, 6, 2, 7, 0x00211011, 4},
                                        {5, 3, 3, 0, 0x00111000, 5}});
    TempDir dir;
    for (std::uint32_t p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        PackageSession s;
        LoadPackInMemory(s, pack);
        const fs::path file = dir.path() / ("p" + std::to_string(p) + ".dds");
        ASSERT_TRUE(ExportPicture(s, p, file, PictureFileKind::Dds).ok);
        const Bytes dds = ReadAll(file);
        DdsInfo info;
        ASSERT_EQ(ReadDdsHeader(dds.data(), dds.size(), info), DdsProblem::None);
        const PictureHeader h = HeaderOf(s.current, p);
        EXPECT_EQ(info.pixels, h.formatCode == 1 ? DdsPixels::Bgra32 : DdsPixels::Blocks);
        if (h.formatCode != 1) {
            EXPECT_EQ(info.format, PictureBlockFormat(h));
        }
        ASSERT_TRUE(ImportPicture(s, 1, p, file).ok);
        EXPECT_EQ(FindStagedPicture(s, 1, p)->raster().pixels, DecodePicture(s.current, p)->pixels);
        EXPECT_EQ(Saved(s, p), pack);
    }
    // The DXT1 picture (32x16, 6 levels of which 3 are 4x4 or more) holds its own blocks.
    PackageSession s;
    LoadPackInMemory(s, pack);
    const Bytes dds = *StoredPictureDds(s.current, 2);
    const PictureHeader h = HeaderOf(s.current, 2);
    EXPECT_EQ(LoadLE32(dds.data() + 28), 3u);
    EXPECT_EQ(std::string(dds.begin() + 84, dds.begin() + 88), "DXT1");
    ASSERT_EQ(dds.size(), 128u + 256 + 64 + 16);
    EXPECT_TRUE(std::equal(dds.begin() + 128, dds.end(), pack.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset)));
}

TEST(ToolFiles, DdsFromTextureToolsStagesItsBlocks) {
    const Bytes pack = MakeTexturePack({{5, 4, 4, 5, 0x00111000, 9}, {1, 2, 2, 1, 0x00111000, 3}});  // 16x16 DXT5, 4x4 32-bit
    PackageSession base;
    LoadPackInMemory(base, pack);
    const PictureHeader h = HeaderOf(base.current, 1);
    const Bytes stored(pack.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset),
                       pack.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset + MipChainSize(h)));
    // Edited level 0 (one block changed), the full chain down to 1x1 as tools
    // write it, in the DX10 form with BC3 SRGB.
    Bytes edited = stored;
    for (int i = 0; i < 16; ++i) edited[static_cast<std::size_t>(i)] ^= 0x5A;
    Bytes dx10 = DdsHeader(16, 16, 5, BlockFormat::Dxt5);
    dx10[84] = 'D', dx10[85] = 'X', dx10[86] = '1', dx10[87] = '0';
    Bytes ext(20, 0);
    StoreLE32(ext.data(), 78);  // BC3_UNORM_SRGB
    StoreLE32(ext.data() + 4, 3);
    dx10.insert(dx10.end(), ext.begin(), ext.end());
    dx10.insert(dx10.end(), edited.begin(), edited.end());
    dx10.resize(dx10.size() + 16 + 16, 0x33);  // the 2x2 and 1x1 levels, not stored in the pack
    TempDir dir;
    WriteAll(dir.path() / "t.dds", dx10);
    PackageSession s;
    LoadPackInMemory(s, pack);
    ASSERT_TRUE(ImportPicture(s, 1, 1, dir.path() / "t.dds").ok);
    Bytes want = pack;
    std::copy(edited.begin(), edited.end(), want.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset));
    EXPECT_EQ(Saved(s, 1), want);

    // Only level 0 given and edited: the smaller levels are made from the picture.
    Bytes single = DdsHeader(16, 16, 1, BlockFormat::Dxt5);
    single.insert(single.end(), edited.begin(), edited.begin() + 256);
    WriteAll(dir.path() / "one.dds", single);
    ASSERT_TRUE(ImportPicture(s, 1, 1, dir.path() / "one.dds").ok);
    const Bytes saved = Saved(s, 1);
    EXPECT_TRUE(std::equal(edited.begin(), edited.begin() + 256, saved.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset)));
    Bytes chain;
    ASSERT_TRUE(ChooseEncoder(s.settings.encoder)
                    ->EncodeChain(FindStagedPicture(s, 1, 1)->raster(), h.mipLevelCount, h.formatCode, chain)
                    .ok);
    EXPECT_TRUE(std::equal(chain.begin() + 256, chain.end(), saved.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset + 256)));

    // A DXT1 file for the DXT5 picture is decoded and encoded, not copied.
    Bytes dxt1 = DdsHeader(16, 16, 1, BlockFormat::Dxt1);
    dxt1.resize(dxt1.size() + 128, 0);
    WriteAll(dir.path() / "dxt1.dds", dxt1);
    ASSERT_TRUE(ImportPicture(s, 1, 1, dir.path() / "dxt1.dds").ok);
    EXPECT_EQ(FindStagedPicture(s, 1, 1)->blocks, nullptr);

    // Uncompressed 32-bit DDS with RGBA masks for the 32-bit picture.
    const Bytes bgra = sample::MakeTestRaster(4, 4, 8);
    Bytes rgbaDds = DdsHeaderBgra32(4, 4);
    StoreLE32(rgbaDds.data() + 92, 0x000000FF), StoreLE32(rgbaDds.data() + 100, 0x00FF0000);
    for (std::size_t i = 0; i < bgra.size(); i += 4)
        rgbaDds.insert(rgbaDds.end(), {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]});
    WriteAll(dir.path() / "rgba.dds", rgbaDds);
    ASSERT_TRUE(ImportPicture(s, 1, 2, dir.path() / "rgba.dds").ok);
    EXPECT_EQ(FindStagedPicture(s, 1, 2)->raster().pixels, bgra);
}

// The OBJ text a 3D modelling tool saves for the exported model, edited: one
// object, all positions first ("%.6f"), then texture coordinates and normals,
// o/g/s/usemtl lines, faces with slashes, LF line ends.
std::string ToolObj(const std::vector<MeshGroup>& groups, std::size_t moved, std::array<float, 3> to) {
    std::string text = "# modelling tool\nmtllib model.mtl\no model\n";
    char line[160];
    std::size_t n = 0;
    for (const MeshGroup& g : groups)
        for (const auto& v : g.vertices) {
            const auto& p = n++ == moved ? to : v;
            std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", double(p[0]), double(p[1]), double(p[2]));
            text += line;
        }
    for (std::size_t i = 0; i < n; ++i) text += "vt 0.500000 0.250000\n";
    for (std::size_t i = 0; i < n; ++i) text += "vn 0.0000 1.0000 0.0000\n";
    text += "s 0\n";
    for (std::size_t k = 0; k < groups.size(); ++k) {
        text += "g group" + std::to_string(k + 1) + "\nusemtl Material\n";
        for (const auto& t : groups[k].triangles) {
            std::snprintf(line, sizeof line, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", t[0], t[0], t[0], t[1], t[1], t[1], t[2],
                          t[2], t[2]);
            text += line;
        }
    }
    return text;
}

TEST(ToolFiles, ObjSavedByAModellingToolMovesExactlyTheEditedVertex) {
    // Positions that are not whole thousandths: scaling back could be off by a rounding.
    std::vector<sample::SampleMeshGroup> input(2);
    for (int i = 0; i < 7; ++i)
        input[0].positions.push_back({0.1234567f * float(i), -0.0317f * float(i), 1.3f + 0.01f * float(i)});
    input[0].strip = {0, 1, 2, 3, 4, 5, 6};
    input[1].stride = 32;
    for (int i = 0; i < 5; ++i) input[1].positions.push_back({0.7f * float(i), 0.003f, -2.11f * float(i)});
    input[1].strip = {0, 1, 2, 3, 4};
    const Bytes model = sample::MakeModel(input);
    const auto groups = BuildMeshGroups(model.data(), model.size());
    ASSERT_TRUE(groups);
    const std::array<float, 3> to = {250.0f, -125.5f, 62.25f};  // OBJ order: x, z, y times 1000
    for (std::size_t moved : {std::size_t{0}, std::size_t{9}}) {
        SCOPED_TRACE(moved);
        const std::string text = ToolObj(*groups, moved, to);
        Bytes entry = model;
        const Outcome o = ApplyModelObj(entry, Bytes(text.begin(), text.end()));
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        Bytes want = model;
        const auto sections = LocateGeometrySections(model.data(), model.size());
        const auto buffers = ReadVertexBuffers(model.data(), model.size(), *sections);
        const std::size_t buffer = moved < 7 ? 0 : 1;
        const std::uint64_t at = (*buffers)[buffer].vertexOffset(static_cast<std::uint32_t>(moved < 7 ? moved : moved - 7));
        StoreLE32(want.data() + at, std::bit_cast<std::uint32_t>(to[0] / 1000.0f));
        StoreLE32(want.data() + at + 4, std::bit_cast<std::uint32_t>(to[2] / 1000.0f));
        StoreLE32(want.data() + at + 8, std::bit_cast<std::uint32_t>(to[1] / 1000.0f));
        EXPECT_EQ(entry, want);
    }
    // One position line fewer: the counts are named.
    std::string text = ToolObj(*groups, 99, to);
    const std::size_t first = text.find("\nv ") + 1;
    text.erase(first, text.find('\n', first) - first + 1);
    Bytes entry = model;
    const Outcome o = ApplyModelObj(entry, Bytes(text.begin(), text.end()));
    EXPECT_EQ(o.code(), Msg::ObjVertexCountMismatch);
    EXPECT_EQ(MessageText(o.message), "OBJ文件与模型不符：模型有 12 个顶点，文件中有 11 个顶点（v 行）！");
    EXPECT_EQ(entry, model);
}

TEST(ToolCli, ScriptingConventions) {
    SampleFolder folder;
    TempDir dir;
    const std::string pkg = folder.Package(0).string(), tables = folder.tools.string();

    const auto version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("vantrel-cli ", 0), 0u) << version.out;

    // A mistyped command names the closest one; nothing close, no suggestion.
    const auto typo = RunCli({"exprot-picture", pkg});
    EXPECT_EQ(typo.status, 2);
    EXPECT_NE(typo.err.find("did you mean 'export-picture'?"), std::string::npos) << typo.err;
    const auto far = RunCli({"zzzzzzzz"});
    EXPECT_EQ(far.status, 2);
    EXPECT_EQ(far.err.find("did you mean"), std::string::npos) << far.err;

    // Commands in --help from browsing to saving.
    const auto help = RunCli({"--help"});
    std::size_t at = 0;
    for (const char* name : {"list", "info", "export-data", "export-picture", "export-model", "export-sound", "apply",
                             "repack"}) {
        const std::size_t found = help.out.find(std::string("  ") + name + " ", at);
        EXPECT_NE(found, std::string::npos) << name;
        at = found == std::string::npos ? at : found;
    }

    // list --json: every entry with number, label, kind and sub-item count.
    const auto json = RunCli({"list", pkg, "--tables", tables, "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.rfind("{\"file\": \"LINKDATA0.BIN\", \"entries\": [", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("{\"number\": 1, \"label\": \"00001_图包_标题画面\", \"kind\": \"texture pack\", "
                            "\"subItems\": 3}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"kind\": \"model\""), std::string::npos);

    // Tables and vantrel.ini beside the package are found without --tables,
    // names from that vantrel.ini included.
    {
        SampleFolder beside;
        for (const auto& item : fs::directory_iterator(beside.tools))
            fs::copy(item.path(), beside.game / item.path().filename(), fs::copy_options::recursive);
        const auto listed = RunCli({"list", beside.Package(0).string()});
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find("00001_图包_标题画面"), std::string::npos) << listed.out;
    }

    // -o - writes the export to standard output, the summary to standard error.
    const auto toStdout = RunCli({"export-picture", pkg, "1", "3", "-o", "-", "--format", "dds", "--tables", tables});
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    const auto toFile = RunCli({"export-picture", pkg, "1", "3", "-o", (dir.path() / "p.dds").string(), "--tables", tables});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const Bytes file = ReadAll(dir.path() / "p.dds");
    EXPECT_EQ(toStdout.out, std::string(file.begin(), file.end()));
    EXPECT_NE(toStdout.err.find("to standard output: DDS (stored blocks"), std::string::npos) << toStdout.err;
    EXPECT_EQ(toFile.out, "wrote picture 3 of entry 1 (16x16 DXT5) to " + (dir.path() / "p.dds").string() +
                              ": DDS (stored blocks, 3 levels), " + std::to_string(file.size()) + " bytes\n");
    const auto model = RunCli({"export-model", pkg, "3", "-o", "-", "--tables", tables});
    ASSERT_EQ(model.status, 0) << model.err;
    EXPECT_EQ(model.out.rfind(ObjHeaderLine(), 0), 0u);
    EXPECT_EQ(RunCli({"export-picture", pkg, "1", "3", "-o", "-", "--tables", tables}).status, 1);  // no format

    // Apply of the exported DDS: one summary line, the package's bytes as they were.
    const auto entryBefore = RunCli({"export-data", pkg, "1", "-o", "-", "--tables", tables});
    const auto applied = RunCli({"apply", pkg, "--tables", tables, "--picture", "1:3=" + (dir.path() / "p.dds").string()});
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out.rfind("saved 1 replacement to LINKDATA0.BIN (append mode): ", 0), 0u) << applied.out;
    EXPECT_EQ(std::count(applied.out.begin(), applied.out.end(), '\n'), 1);
    EXPECT_EQ(RunCli({"export-data", pkg, "1", "-o", "-", "--tables", tables}).out, entryBefore.out);
}

}  // namespace
}  // namespace vantrel::test
