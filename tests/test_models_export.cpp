// Model export: the geometry layout as read, the OBJ text, refusal of damaged
// models.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

#include "codecs/model_geometry.hpp"
#include "codecs/obj_reader.hpp"
#include "codecs/obj_writer.hpp"
#include "base/bytes.hpp"
#include "base/messages.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

using sample::Bytes;
using sample::SampleMeshGroup;

// Copies the bytes one for one into a string, so the comparisons below see every CR and LF exactly
// as written.
std::string TextOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Parses the model's geometry and formats it as OBJ text. If parsing is refused, the test is
// marked failed and an empty string comes back, so the caller's comparison fails as well and the
// empty optional is never dereferenced.
std::string ExportText(const Bytes& model) {
    const auto groups = BuildMeshGroups(model.data(), model.size());
    EXPECT_TRUE(groups.has_value());
    return groups ? FormatModelObj(*groups) : std::string();
}

// Three buffers: a strip of five indices (one degenerate triangle at its end),
// a strip too short for a triangle, a strip of three indices; strides 16, 12, 20.
Bytes SmallModel() {
    // Stride 16 is larger than the 12 bytes of three floats, so this group's vertices are not
    // packed back to back.
    SampleMeshGroup a;
    a.stride = 16;
    // These values stress the fixed eight-decimal text. After the x, z, y swap and scaling by
    // 1000, negative zero prints as -0.00000000, 3e-9 as 0.00000300, -7.5e-9 as -0.00000750, and
    // 12345.678 as 12345678.00000000.
    a.positions = {{0.5f, -1.25f, 0.001234f}, {-0.0f, 3e-9f, 12345.678f}, {1.0f, 2.0f, 3.0f},
                   {-7.5e-9f, 0.000123456f, -0.25f}};
    // Five indices give three strip triangles, (0 1 2) (1 2 3) (2 3 3). The last one repeats index
    // 3 and is still written, as "f 3 4 4".
    a.strip = {0, 1, 2, 3, 3};
    SampleMeshGroup b;
    b.stride = 12;
    b.positions = {{100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1e-12f}};
    // Two indices are too few for a triangle, so this group gets "# 0 faces" and no f line.
    b.strip = {0, 1};
    SampleMeshGroup c;
    c.stride = 20;
    c.positions = {{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}, {1e5f, 0.0f, 0.0f}};
    // Groups a and b hold 6 vertices between them, so indices 2 1 0 become 9 8 7 once numbering
    // starts at 1.
    c.strip = {2, 1, 0};
    return sample::MakeModel({a, b, c});
}

// Worked out by hand: x, z, y times 1000 as floats in "%.8f"; strip triangles
// (0 1 2) (2 1 3) (2 3 3), the second with its first two corners swapped;
// numbers continue from group to group (group 3 starts at 7).
const char kSmallModelObj[] =
    "# 由青橙论坛 真雾岚纪 vantrel 生成的obj文件\r\n"
    "\r\n"
    "v  500.00000000 1.23399997 -1250.00000000\r\n"
    "v  -0.00000000 12345678.00000000 0.00000300\r\n"
    "v  1000.00000000 3000.00000000 2000.00000000\r\n"
    "v  -0.00000750 -250.00000000 0.12345600\r\n"
    "# 4 vertices\r\n"
    "\r\n"
    "g 001\r\n"
    "f 1 2 3\r\n"
    "f 3 2 4\r\n"
    "f 3 4 4\r\n"
    "# 3 faces\r\n"
    "v  100000.00000000 0.00000000 0.00000000\r\n"
    "v  0.00000000 0.00000000 0.00000000\r\n"
    "# 2 vertices\r\n"
    "\r\n"
    "g 002\r\n"
    "# 0 faces\r\n"
    "v  100.00000000 300.00000000 200.00000000\r\n"
    "v  -100.00000000 -300.00000000 -200.00000000\r\n"
    "v  100000000.00000000 0.00000000 0.00000000\r\n"
    "# 3 vertices\r\n"
    "\r\n"
    "g 003\r\n"
    "f 9 8 7\r\n"
    "# 1 faces\r\n";

// The formatter and the file writer are checked against the same text, so the file must hold
// exactly the formatted bytes, with nothing added before or after.
TEST(ModelExport, SmallModelGivesTheExpectedText) {
    const Bytes model = SmallModel();
    EXPECT_EQ(ExportText(model), kSmallModelObj);

    TempDir dir;
    const fs::path out = dir.path() / "small.obj";
    ASSERT_TRUE(WriteModelObj(model.data(), model.size(), out).ok);
    EXPECT_EQ(TextOf(ReadAll(out)), kSmallModelObj);
}

TEST(ModelExport, NoVertexBuffersGivesHeaderAndEmptyLine) {
    // The expected text is the header line up to and including its LF, followed by one CRLF. With
    // no buffers there is no vertex count line, no group line and no face line.
    EXPECT_EQ(ExportText(sample::MakeModel({})), std::string(kSmallModelObj, std::strchr(kSmallModelObj, '\n') + 1) + "\r\n");
}

TEST(ModelExport, GroupNamesAndVertexNumbersPastSmallWidths) {
    // 1000 groups of 70 vertices: names run g 999, g 1000; vertex numbers pass 65535.
    std::vector<SampleMeshGroup> groups(1000);
    for (auto& g : groups) {
        g.stride = 12;
        g.positions.assign(70, {0.0f, 0.0f, 0.0f});
        g.strip = {69, 0, 1};
    }
    const std::string text = ExportText(sample::MakeModel(groups));
    // Group k starts at vertex 70(k−1)+1. Group 999 therefore starts at 69861, and its strip 69 0
    // 1 gives 69930 69861 69862. Group 1000 starts at 69931, and its index 69 reaches 70000.
    EXPECT_NE(text.find("\r\ng 999\r\nf 69930 69861 69862\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\ng 1000\r\nf 70000 69931 69932\r\n# 1 faces\r\n"), std::string::npos);
    // The text ends right after the last group's face count, with no blank line after it.
    EXPECT_TRUE(text.ends_with("# 1 faces\r\n"));
}

TEST(ModelExport, NumbersMatchPrintfFixedEightDecimals) {
    // The text is made without printf (locale-free and faster); it must still
    // be what "%.8f" gives, over magnitudes from subnormal to the largest
    // float, exact ties of the ninth decimal, and infinities.
    std::vector<float> values = {0.0f, -0.0f, 0.001953125f, -0.001953125f, 0.005859375f, 1.5e-9f, 5e-9f, 4.9999999e-9f,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 137438953472.0f, 137438953471.99f, 137438936064.0f, 99999999.99999999f, 12345.678f};
    for (int k = 1; k < 4096; ++k) values.push_back(static_cast<float>(k) / 2048.0f / 256.0f);  // ties at 2^-19 steps
    // Exponents from −150 to 128 with these four mantissas run from values that round to zero or
    // to the smallest subnormals, up to the largest floats, and past them to infinity once the
    // exponent reaches 128.
    for (int e = -150; e <= 128; ++e)
        for (float m : {1.0f, 1.5f, 1.9999999f, 1.2345678f}) values.push_back(std::ldexp(m, e));
    // A fixed seed gives the same values, and so the same failures, on every run.
    sample::Rng rng(5);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = rng.Next();
        float f;
        std::memcpy(&f, &bits, 4);
        // NaN is left out. Each pass also adds an integer from −10000000 to 10000000 divided by
        // 997, which lies within about ±10030 and has both integer and fractional digits.
        if (!std::isnan(f)) values.push_back(f);
        values.push_back(static_cast<float>(static_cast<std::int32_t>(bits % 20000001) - 10000000) / 997.0f);
    }
    MeshGroup g;
    // Values are taken three at a time as x, y, z; one or two left over at the end are dropped.
    for (std::size_t i = 0; i + 3 <= values.size(); i += 3) g.vertices.push_back({values[i], values[i + 1], values[i + 2]});
    g.vertexCount = static_cast<std::uint32_t>(g.vertices.size());
    const std::string text = FormatModelObj({g});
    std::string expected;
    for (const auto& v : g.vertices) {
        char line[512];
        // Floats passed to a variadic call are promoted to double anyway; the casts only make that
        // visible. 512 bytes hold three of the longest numbers, about 49 characters each for the
        // largest float.
        std::snprintf(line, sizeof line, "v  %.8f %.8f %.8f\r\n", static_cast<double>(v[0]), static_cast<double>(v[1]),
                      static_cast<double>(v[2]));
        expected += line;
    }
    // The header comes before the first vertex line, so the comparison starts at the first "v"
    // followed by two spaces.
    const std::size_t start = text.find("v  ");
    ASSERT_NE(start, std::string::npos);
    // Exactly as many bytes as expected are taken, which leaves out the "# N vertices" line and
    // everything after it.
    const std::string got = text.substr(start, expected.size());
    if (got != expected) {
        std::size_t at = 0;
        while (at < got.size() && got[at] == expected[at]) ++at;
        // rfind gives npos when the difference is on the first line, and npos + 1 wraps to 0, the
        // start of the text.
        const std::size_t from = expected.rfind('\n', at) + 1;
        FAIL() << "first difference in line\n" << expected.substr(from, expected.find('\n', at) - from) << "\ngot\n"
               << got.substr(from, got.find('\n', at) - from);
    }
}

// The same sample entry is exported twice, once through the session call and once through the
// command line with its tables folder, and the two outputs must be the same bytes.
TEST(ModelExport, SampleModelsAndTheCommandLine) {
    SampleFolder folder;
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kModelCompressed);
    const fs::path viaCore = folder.dir.path() / "core.obj";
    ASSERT_TRUE(ExportModel(s, viaCore).ok);
    const std::string text = TextOf(ReadAll(viaCore));
    // One group: a grid of 9 x 9 vertices whose strip gives triangles.
    EXPECT_NE(text.find("# 81 vertices\r\n\r\ng 001\r\nf "), std::string::npos);

    const fs::path viaCli = folder.dir.path() / "cli.obj";
    const CliResult r = RunCli({"export-model", folder.Package(0).string(), std::to_string(sample::entry0::kModelCompressed),
                                "-o", viaCli.string(), "--tables", folder.tools.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(viaCli), ReadAll(viaCore));

    // An entry that is not a model makes the command end with status 1, print the refusal, and
    // create no output file.
    const CliResult notModel = RunCli({"export-model", folder.Package(0).string(), std::to_string(sample::entry0::kPackRaw),
                                       "-o", viaCli.string() + "2", "--tables", folder.tools.string()});
    EXPECT_EQ(notModel.status, 1);
    EXPECT_NE(notModel.err.find("所选条目不是模型！"), std::string::npos);
    EXPECT_FALSE(fs::exists(viaCli.string() + "2"));

    // An output file that cannot be created.
    const Outcome noFolder = ExportModel(s, folder.dir.path() / "missing" / "m.obj");
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.code(), Msg::ExportFailed);
}

// ---- damaged models ----

struct Damage {
    const char* what;
    std::function<void(Bytes&, const GeometrySections&)> apply;
    bool importReadsIt = true;  // the import reads no index buffers
};

// Writes v little-endian at the absolute offset at. There is no bounds check, so every offset used
// below lies inside the good model.
void Put(Bytes& b, std::uint64_t at, std::uint32_t v) { StoreLE32(b.data() + at, v); }

TEST(ModelExport, DamagedModelsAreRefusedWithoutWritingAFile) {
    const Bytes good = SmallModel();
    const auto sections = LocateGeometrySections(good.data(), good.size());
    ASSERT_TRUE(sections.has_value());
    // This is the descriptor of the first vertex buffer, 12 bytes into the vertex section. The
    // cases below write its stride at +4 and its vertex count at +8.
    const std::uint64_t firstBlock = sections->vertexSection + 12;
    // This is the descriptor of the first index buffer; its first four bytes hold its index count.
    const std::uint64_t firstIndexBlock = sections->indexSection + 12;
    const std::uint64_t geometry = sections->vertexSection - 48 - 16 - 12 - 8;  // three sections before the fourth
    // This guards the arithmetic above: the second byte of the chunk at geometry must be the M of
    // its tag.
    ASSERT_EQ(good[geometry + 1], 'M');

    // Each case spoils one field or cuts the entry short. The last cut assumes a 12-byte section
    // header and, per block, a 12-byte header plus 2 bytes per index. With 5, 2 and 3 indices, 12
    // + (12 + 10) + (12 + 4) + 12 + 2 ends 2 bytes into the third block's 6 bytes of indices.
    const std::vector<Damage> cases = {
        {"first chunk offset past the end", [](Bytes& b, auto&) { Put(b, 12, 0xFFFFFFF0u); }},
        {"entry shorter than its header", [](Bytes& b, auto&) { b.resize(14); }},
        {"geometry chunk of size 0 inside the run", [&](Bytes& b, auto&) { Put(b, geometry + 8, 0); }},
        {"fewer than seven sections", [](Bytes& b, const GeometrySections& s) { Put(b, s.vertexSection + 4, 0x7FFFFFF0u); }},
        {"entry ends inside the seventh section header", [](Bytes& b, const GeometrySections& s) { b.resize(s.indexSection + 4); }},
        {"vertex buffer count beyond the entry", [](Bytes& b, const GeometrySections& s) { Put(b, s.vertexSection + 8, 0xFFFFFFFFu); }},
        {"vertex count beyond the entry", [&](Bytes& b, auto&) { Put(b, firstBlock + 8, 0x40000000u); }},
        {"stride x count wraps in 32 bits", [&](Bytes& b, auto&) {
             // 0x10000 × 0x10001 is 0x100010000, which a 32-bit product cuts to 0x10000 = 65536
             // bytes, small enough to look in range. Only a wider product shows that the buffer
             // runs past the entry.
             Put(b, firstBlock + 4, 0x10000u);
             Put(b, firstBlock + 8, 0x10001u);
         }},
        {"stride too small for a position", [&](Bytes& b, auto&) { Put(b, firstBlock + 4, 8); }},
        {"index count beyond the entry", [&](Bytes& b, auto&) { Put(b, firstIndexBlock, 0x7FFFFFFFu); }, false},
        {"entry ends inside the last index block", [&](Bytes& b, const GeometrySections& s) { b.resize(s.indexSection + 12 + 12 + 10 + 12 + 4 + 12 + 2); }, false},
    };
    TempDir dir;
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // Each case starts from a fresh copy of the good model, so damage never builds up from
        // case to case.
        Bytes model = good;
        d.apply(model, *sections);
        EXPECT_FALSE(BuildMeshGroups(model.data(), model.size()).has_value());
        const fs::path out = dir.path() / "damaged.obj";
        // The writer must refuse with its own damaged-model message and leave no file behind, not
        // even an empty one.
        const Outcome o = WriteModelObj(model.data(), model.size(), out);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.code(), Msg::ModelDamagedExport);
        EXPECT_FALSE(fs::exists(out));
        // The import refuses the same model and leaves it untouched.
        if (!d.importReadsIt) continue;
        const Bytes before = model;
        // This is the expected text of the undamaged model, so any refusal here comes from the
        // damage and not from the text.
        const std::string text = kSmallModelObj;
        const Outcome imported = ApplyModelObj(model, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        EXPECT_FALSE(imported.ok);
        EXPECT_EQ(imported.code(), Msg::ModelDamagedImport);
        // Byte-for-byte equality shows that a refused import writes nothing into the model.
        EXPECT_EQ(model, before);
    }
}

TEST(ModelExport, GeometryIsTheLastChunkOfTheTaggedRun) {
    // With or without a chunk after the geometry, and with a first chunk whose
    // own tag is not of the model form, the same sections are found.
    const SampleMeshGroup g{12, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2}};
    Bytes trailing = sample::MakeModel({g}, true);
    const Bytes bare = sample::MakeModel({g}, false);
    const auto a = LocateGeometrySections(trailing.data(), trailing.size());
    const auto b = LocateGeometrySections(bare.data(), bare.size());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->vertexSection, b->vertexSection);
    EXPECT_EQ(a->indexSection, b->indexSection);
    trailing[32] = 'X';
    trailing[33] = 'Y';
    EXPECT_TRUE(LocateGeometrySections(trailing.data(), trailing.size()).has_value());
    // A tagged chunk after the geometry makes that chunk the last of the run:
    // its "sections" run past the entry.
    Bytes tagged = sample::MakeModel({g}, true);
    // These three bytes, 15 to 13 from the end, give the trailing chunk a tag of the model form,
    // so the search takes it as the geometry chunk.
    tagged[tagged.size() - 15] = 'M';
    tagged[tagged.size() - 14] = '1';
    tagged[tagged.size() - 13] = 'G';
    EXPECT_FALSE(LocateGeometrySections(tagged.data(), tagged.size()).has_value());
}

}  // namespace
}  // namespace vantrel::test
