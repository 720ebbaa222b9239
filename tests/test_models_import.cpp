// Model import: export and back, the line rules of the text, refusals that
// change nothing, and the session-level import.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "codecs/model_geometry.hpp"
#include "codecs/obj_reader.hpp"
#include "codecs/obj_writer.hpp"
#include "base/bytes.hpp"
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

using sample::Bytes;
using sample::SampleMeshGroup;

// Text in a buffer of exactly its length, so that a scan past its end is caught.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Same as in the export tests: formats the parsed model, or marks the test failed and returns
// empty text.
std::string ExportText(const Bytes& model) {
    const auto groups = BuildMeshGroups(model.data(), model.size());
    EXPECT_TRUE(groups.has_value());
    return groups ? FormatModelObj(*groups) : std::string();
}

// Lists the absolute byte offset of each vertex's position, buffer after buffer and vertex after
// vertex, which is the order of the v lines in the exported text. A model whose sections or
// buffers cannot be read gives an empty list and a test failure.
std::vector<std::uint64_t> PositionOffsets(const Bytes& model) {
    const auto sections = LocateGeometrySections(model.data(), model.size());
    const auto buffers = sections ? ReadVertexBuffers(model.data(), model.size(), *sections) : std::nullopt;
    EXPECT_TRUE(buffers.has_value());
    std::vector<std::uint64_t> offsets;
    if (buffers)
        for (const auto& b : *buffers)
            for (std::uint32_t j = 0; j < b.vertexCount; ++j) offsets.push_back(b.vertexOffset(j));
    return offsets;
}

// memcpy reads the four bytes with no alignment requirement. The float is read in host byte order,
// which these tests take to match the model's little-endian bytes.
float FloatAt(const Bytes& b, std::uint64_t at) {
    float f;
    std::memcpy(&f, b.data() + at, 4);
    return f;
}

// Every position of `got` within float rounding of `want`'s, every other byte identical.
void ExpectPositionsRestored(const Bytes& want, const Bytes& got) {
    ASSERT_EQ(want.size(), got.size());
    std::vector<bool> isPosition(want.size(), false);
    for (const std::uint64_t at : PositionOffsets(want)) {
        for (int c = 0; c < 3; ++c) {
            const float w = FloatAt(want, at + 4 * c), g = FloatAt(got, at + 4 * c);
            // The tolerance allows for a round trip through "%.8f" text scaled by 1000. It is
            // about 2.5 float epsilons of the value, plus 1e-11 so that coordinates near zero,
            // whose text keeps few significant digits, can still pass.
            EXPECT_NEAR(g, w, std::fabs(w) * 3e-7f + 1e-11f) << "vertex at " << at << " coordinate " << c;
        }
        // Marks this vertex's 12 position bytes so the loop below skips them and checks every
        // other byte for exact equality.
        std::fill(isPosition.begin() + static_cast<std::ptrdiff_t>(at), isPosition.begin() + static_cast<std::ptrdiff_t>(at) + 12, true);
    }
    for (std::size_t i = 0; i < want.size(); ++i)
        if (!isPosition[i]) {
            // ASSERT stops at the first differing byte rather than reporting every one after it.
            ASSERT_EQ(got[i], want[i]) << "byte " << i;
        }
}

// The model with every position overwritten, so a round trip must write them all.
Bytes Scrambled(const Bytes& model) {
    // Every coordinate becomes the same large value. RandomGroup coordinates stay within about
    // ±1003, so any position the import fails to rewrite is caught by the tolerance check.
    Bytes out = model;
    for (const std::uint64_t at : PositionOffsets(model))
        for (int c = 0; c < 3; ++c) StoreLE32(out.data() + at + 4 * c, 0x4B189680u);  // 1e7
    return out;
}

// Builds a group of the given stride with random positions and random strip indices, all drawn
// from the given seed.
SampleMeshGroup RandomGroup(std::uint32_t vertices, std::uint32_t stride, std::uint32_t indices, std::uint64_t seed) {
    sample::Rng rng(seed);
    SampleMeshGroup g;
    g.stride = stride;
    for (std::uint32_t i = 0; i < vertices; ++i) {
        std::array<float, 3> p{};
        // Integers from −1000000 to 1000000 divided by 997, so coordinates lie within about ±1003
        // and rarely have short decimal forms.
        for (float& c : p) c = static_cast<float>(static_cast<std::int32_t>(rng.Next() % 2000001) - 1000000) / 997.0f;
        g.positions.push_back(p);
    }
    // max(1u, vertices) avoids a modulo by zero for a group with no vertices. The 16-bit cast
    // leaves the indices used here unchanged, since the largest group has 40000 vertices.
    for (std::uint32_t i = 0; i < indices; ++i) g.strip.push_back(static_cast<std::uint16_t>(rng.Next() % std::max(1u, vertices)));
    return g;
}

TEST(ModelImport, ExportThenImportRestoresPositionsOnly) {
    std::vector<SampleMeshGroup> many;
    // 200 groups of three vertices and one triangle each, for the "200 buffers" case.
    for (int i = 0; i < 200; ++i) many.push_back(RandomGroup(3, 12, 3, 100 + i));
    const struct {
        const char* what;
        Bytes model;
    } cases[] = {
        {"two buffers with strips", sample::MakeModel({RandomGroup(40, 24, 60, 1), RandomGroup(17, 36, 20, 2)})},
        {"no vertex buffers", sample::MakeModel({})},
        {"a buffer without faces in the middle",
         sample::MakeModel({RandomGroup(5, 12, 6, 3), RandomGroup(4, 16, 2, 4), RandomGroup(6, 12, 7, 5)})},
        {"buffers without faces first and last",
         sample::MakeModel({RandomGroup(5, 12, 0, 6), RandomGroup(4, 16, 1, 7), RandomGroup(6, 12, 7, 8),
                            RandomGroup(3, 12, 2, 9)})},
        {"a buffer without vertices", sample::MakeModel({RandomGroup(0, 12, 0, 10), RandomGroup(6, 12, 7, 11)})},
        {"200 buffers", sample::MakeModel(many)},
        {"more than 65535 vertices", sample::MakeModel({RandomGroup(40000, 12, 100, 12), RandomGroup(30000, 20, 100, 13)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The exported text goes into a buffer of exactly its length and is imported into a
        // scrambled copy. A pass therefore shows that the import rewrote every position and
        // touched no other byte.
        const Bytes text = Text(ExportText(c.model));
        Bytes target = Scrambled(c.model);
        const Outcome o = ApplyModelObj(target, text);
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        ExpectPositionsRestored(c.model, target);
    }
}

// One buffer of two vertices (stride 16) and a strip of three indices.
Bytes TwoVertexModel() { return sample::MakeModel({SampleMeshGroup{16, {{9, 9, 9}, {8, 8, 8}}, {0, 1, 1}}}); }

// One import case against the two-vertex model: the text, whether it is accepted, the two
// positions it should give in OBJ order, or else the expected refusal.
struct LineCase {
    const char* what;
    std::string text;
    bool ok;
    std::array<float, 3> first{};   // OBJ order, as read
    std::array<float, 3> second{};
    // This refusal is expected when the case names none, as for the 32-character number.
    Msg refusal = Msg::ImportFailed;
    std::uint64_t badLine = 0;  // for ObjVertexNotNumbers: the vertex line the message names
};

TEST(ModelImport, LineRules) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::string n31 = "1.00000000000000000000000000000";  // 31 characters
    ASSERT_EQ(n31.size(), 31u);
    std::string tooManyGroups;
    // 189 groups of two vertices and one face each, imported into a model of one buffer.
    for (int i = 0; i < 189; ++i) tooManyGroups += "v 1 2 3\nv 1 2 3\nf 1 2 2\n";
    // Expected values follow float parsing: the 31-character 1.000… is 1, 1e39 and -1e400 become
    // infinity and -infinity, 1e-400 becomes 0, and -0 keeps its sign. A tab refuses the "tabs do
    // not separate" text, while the text read as position lines alone accepts "v\t1 2 3 1".
    const std::vector<LineCase> cases = {
        {"LF line ends", "v 1000 2000 3000\nv 4 5 6\ng 1\nf 1 2 2\n", true, {1000, 2000, 3000}, {4, 5, 6}},
        {"CR LF and several spaces", "v    1000   2000    3000\r\nv  4 5 6\r\nf 1 2 2\r\n", true, {1000, 2000, 3000}, {4, 5, 6}},
        {"signs, fractions, exponents", "v +1e3 -2.5E+3 .5\r\nv 1. -0 7e0\r\nf 1 2 2\r\n", true, {1000, -2500, 0.5f}, {1, -0.0f, 7}},
        {"anything after the third number is not read", "v 1 2 3 1.0\nv 4 5 6 x\r\nf 1 2 2\n", true, {1, 2, 3}, {4, 5, 6}},
        // Fields that are not numbers as a whole, or missing, refuse the file and name the line.
        {"a field that is not a number", "# c\nv 0 -0 abc\nv 1 2 3\nf 1 2 2\n", false, {}, {}, Msg::ObjVertexNotNumbers, 2},
        {"a number followed by other text", "v 12abc 2 3\nv 1 2 3\nf 1 2 2\n", false, {}, {}, Msg::ObjVertexNotNumbers, 1},
        {"two points", "v 1 3.5.6 3\nv 1 2 3\nf 1 2 2\n", false, {}, {}, Msg::ObjVertexNotNumbers, 1},
        {"inf and nan", "v 1 2 3\nv inf nan +-5\nf 1 2 2\n", false, {}, {}, Msg::ObjVertexNotNumbers, 2},
        {"an exponent without digits", "v 1 2 3\r\nv 1. -0 7e\r\nf 1 2 2\r\n", false, {}, {}, Msg::ObjVertexNotNumbers, 2},
        {"tabs do not separate", "v 1 2 3\nv 5\t6 7 8\nf\n", false, {}, {}, Msg::ObjVertexNotNumbers, 2},
        {"a missing z", "v 1 2\nv 3 4 5\nf 1 2 2\n", false, {}, {}, Msg::ObjVertexNotNumbers, 1},
        {"a missing z before CR", "v 1 2 3\r\nv 1 2\r\nf 1 2 2\r\n", false, {}, {}, Msg::ObjVertexNotNumbers, 2},
        {"a short last line without line feed", "v 1 2 3\nv 4", false, {}, {}, Msg::ObjVertexNotNumbers, 2},
        {"vertex lines between the runs are skipped", "v 1 1 1\nv 2 2 2\n# note\nv 9 9 9\nf 1 2 2\n", true, {1, 1, 1}, {2, 2, 2}},
        {"face lines of any form, other lines anywhere",
         "# c\ng x\nv 1 2 3\nv 4 5 6\n\ng 001\nf 1/1/1 2/2/2 2/2/2\r\nfoo\r\n# 1 faces\r\n", true, {1, 2, 3}, {4, 5, 6}},
        {"31-character numbers, the last before CR", "v " + n31 + " 2 " + n31 + "\r\nv 4 5 6\r\nf 1 2 2\r\n", true, {1, 2, 1}, {4, 5, 6}},
        {"beyond the float range", "v 1e39 -1e400 1e-400\nv 3.4028235e38 -0.000001 0\nf 1 2 2\n", true, {inf, -inf, 0},
         {3.4028235e38f, -0.000001f, 0}},
        {"a 32-character number", "v " + n31 + "0 2 3\nv 4 5 6\nf 1 2 2\n", false},
        // Normal lines right after the vertex lines make the run too long for
        // both groupings; the position lines alone fit.
        {"normal lines right after the vertex lines", "v 1 2 3\nv 4 5 6\nvn 0 0 1\nvn 0 1 0\nf 1 2 2\n", true, {1, 2, 3}, {4, 5, 6}},
        {"position lines alone: tabs, CR, a weight", "vt 0 0\nv\t1 2 3 1\r\nvn 0 0 1\nvp 5 5 5\nv 4 5 6\r\nf 1 2\n", true, {1, 2, 3}, {4, 5, 6}},
        {"one vertex more", "v 1 1 1\nv 2 2 2\nv 3 3 3\nf 1 2 3\n", false, {}, {}, Msg::ObjVertexCountMismatch},
        {"one vertex fewer", "v 1 1 1\nf 1 1 1\n", false, {}, {}, Msg::ObjVertexCountMismatch},
        {"two groups for one buffer", "v 1 1 1\nv 2 2 2\nf 1 2 2\nv 1 1 1\nv 2 2 2\nf 3 4 4\n", false, {}, {}, Msg::ObjVertexCountMismatch},
        {"more than 188 groups", tooManyGroups, false, {}, {}, Msg::ObjVertexCountMismatch},
        {"no text", "", false, {}, {}, Msg::ObjVertexCountMismatch},
        {"a vertex run only on the last line", "v 1 2 3", false, {}, {}, Msg::ObjVertexCountMismatch},
        {"a position line of two numbers, when only the v lines fit", "v 1 2 3\nvn 0 0 1\nvn 0 0 1\nv 4 5\nf 1 2 2\n", false,
         {}, {}, Msg::ObjBadPositionLine},
        {"a position line that is not a number", "v 1 2 3\nvt 0 0\nv 4 5 6x\nf 1 2 2\n", false, {}, {},
         Msg::ObjBadPositionLine},
    };
    const Bytes model = TwoVertexModel();
    const auto offsets = PositionOffsets(model);
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes target = model;
        const Outcome o = ApplyModelObj(target, Text(c.text));
        // This is an ASSERT because the checks below differ for accepted and refused texts.
        ASSERT_EQ(o.ok, c.ok) << MessageText(o.message);
        if (!c.ok) {
            EXPECT_EQ(o.code(), c.refusal);
            if (c.refusal == Msg::ObjVertexNotNumbers) {
                // The message names the bad vertex line counted from 1 over all lines of the text.
                // In the first refusal, the comment line makes the bad line number 2.
                EXPECT_EQ(MessageBoxText(o.message),
                          MessageBoxText(Message(Msg::ObjVertexNotNumbers, {std::to_string(c.badLine)})));
            }
            // A refused import leaves every byte of the model as it was.
            EXPECT_EQ(target, model);
            continue;
        }
        const std::array<float, 3> read[2] = {c.first, c.second};
        for (int v = 0; v < 2; ++v) {
            // Model order: X/1000, Z/1000, Y/1000.
            EXPECT_EQ(FloatAt(target, offsets[v]), read[v][0] / 1000.0f) << v;
            EXPECT_EQ(FloatAt(target, offsets[v] + 4), read[v][2] / 1000.0f) << v;
            EXPECT_EQ(FloatAt(target, offsets[v] + 8), read[v][1] / 1000.0f) << v;
            // EXPECT_EQ treats -0 and 0 as equal, so the sign bit of y is compared on its own. The
            // signs case reads y = -0 for the second vertex.
            EXPECT_EQ(std::signbit(FloatAt(target, offsets[v] + 8)), std::signbit(read[v][1])) << v;
        }
    }
}

TEST(ModelImport, TheStrictGroupingWinsWhenItFits) {
    // Buffers of 2 and 1 vertices. Read strictly, the second run below is
    // skipped (it lies between the first run and its faces) and the text holds
    // groups of 2 and 1 vertices; opening a group at every vertex run would
    // give 2, 1, 1 and not fit.
    const Bytes model = sample::MakeModel({SampleMeshGroup{12, {{0, 0, 0}, {0, 0, 0}}, {0, 1, 1}},
                                           SampleMeshGroup{12, {{0, 0, 0}}, {0, 0, 0}}});
    Bytes target = model;
    // The first run gives 1 and 2. The 7 7 7 line after the comment lies between that run and its
    // face line, so it is skipped. The run 3 3 3 then fills the one-vertex buffer.
    const Outcome o = ApplyModelObj(target, Text("v 1 1 1\nv 2 2 2\n#\nv 7 7 7\nf 1 2 2\nv 3 3 3\nf 4 4 4\n"));
    ASSERT_TRUE(o.ok) << MessageText(o.message);
    const auto offsets = PositionOffsets(model);
    // offsets[1] is the second vertex of the first buffer, so 2 / 1000. offsets[2] is the only
    // vertex of the second buffer, so 3 / 1000.
    EXPECT_EQ(FloatAt(target, offsets[1]), 0.002f);
    EXPECT_EQ(FloatAt(target, offsets[2]), 0.003f);
}

// ---- the import as the editor and scripts call it ----

std::string ExportEntryText(PackageSession& s) {
    TempDir dir;
    const fs::path out = dir.path() / "m.obj";
    EXPECT_TRUE(ExportModel(s, out).ok);
    const Bytes b = ReadAll(out);
    return std::string(b.begin(), b.end());
}

void WriteText(const fs::path& path, const std::string& text) { WriteAll(path, Text(text)); }

TEST(ModelImport, SessionImportStagesTheEditedEntry) {
    SampleFolder folder;
    // Runs once for the plain model entry and once for the compressed one.
    for (const std::uint32_t e : {sample::entry0::kModel, sample::entry0::kModelCompressed}) {
        SCOPED_TRACE(e);
        PackageSession s;
        folder.Load(s, 0, e);
        const Bytes original(s.current.bytes.begin(), s.current.bytes.begin() + s.current.size);
        std::string text = ExportEntryText(s);
        // Move the first vertex.
        const std::size_t first = text.find("v  ");
        // Replaces the first vertex line, up to its CR, with x 1.5, y 2.5, z 3.5 in OBJ order.
        text.replace(first, text.find('\r', first) - first, "v  1.5 2.5 3.5");
        const fs::path file = folder.dir.path() / "edited.obj";
        WriteText(file, text);

        const Outcome o = ImportModel(s, e, file);
        ASSERT_TRUE(o.ok) << MessageText(o.message);
        const StagedEntrySlot* slot = FindStagedEntry(s, e);
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(s.flags.saveEnabled);
        EXPECT_TRUE(s.flags.undoEnabled);
        EXPECT_EQ(Bytes(s.current.bytes.begin(), s.current.bytes.begin() + s.current.size), slot->bytes());
        const std::uint64_t at = PositionOffsets(original)[0];
        // Model order is x, z, y divided by 1000: 1.5 gives 0.0015 at +0, 3.5 gives 0.0035 at +4,
        // and 2.5 gives 0.0025 at +8.
        EXPECT_EQ(FloatAt(slot->bytes(), at), 0.0015f);
        EXPECT_EQ(FloatAt(slot->bytes(), at + 4), 0.0035f);
        EXPECT_EQ(FloatAt(slot->bytes(), at + 8), 0.0025f);
        // Puts the original first position back, so every other position can be checked against
        // the original within rounding and every non-position byte exactly.
        Bytes back = slot->bytes();
        StoreLE32(back.data() + at, LoadLE32(original.data() + at));
        StoreLE32(back.data() + at + 4, LoadLE32(original.data() + at + 4));
        StoreLE32(back.data() + at + 8, LoadLE32(original.data() + at + 8));
        ExpectPositionsRestored(original, back);

        // A second import into the staged entry works on it and keeps its one slot.
        WriteText(file, ExportEntryText(s));
        ASSERT_TRUE(ImportModel(s, e, file).ok);
        int slots = 0;
        // Counts the staged slots for this entry: the second import must reuse the first slot, not
        // add a new one.
        for (const auto& sl : s.staging.entries) slots += sl.entryNumber == e;
        EXPECT_EQ(slots, 1);
        // The moved vertex went through the text once more, so it is compared within 1e-9 rather
        // than exactly.
        EXPECT_NEAR(FloatAt(FindStagedEntry(s, e)->bytes(), at), 0.0015f, 1e-9f);
    }
}

TEST(ModelImport, RefusalsChangeNothing) {
    SampleFolder folder;
    const fs::path dir = folder.dir.path();
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kModel);
    const std::string good = ExportEntryText(s);
    // Text up to the first vertex line after the first face count, which is the first group only.
    const std::string firstGroupOnly = good.substr(0, good.find("v  ", good.find("faces")));
    std::string extraVertex = good;
    // The new line goes before the second group's "# N vertices" line, the first "# " after the
    // first face count, so it joins that group's vertex run.
    extraVertex.insert(good.find("# ", good.find("faces")), "v  1 2 3\r\n");  // a vertex more in the second group
    std::string longNumber = good;
    // Thirty zeros go in front of the first coordinate. That makes its text far longer than the 31
    // characters LineRules accepts, and this refusal comes back as ImportFailed.
    longNumber.replace(good.find("v  ") + 3, 0, std::string(30, '0'));
    WriteText(dir / "missing-group.obj", firstGroupOnly);
    WriteText(dir / "extra-vertex.obj", extraVertex);
    WriteText(dir / "long-number.obj", longNumber);
    WriteText(dir / "good.obj", good);
    // A vertex line of the second group whose z is not a number.
    std::string notNumber = good;
    // This is the first vertex line of the second group.
    const std::size_t second = good.find("v  ", good.find("faces"));
    notNumber.replace(second, good.find('\r', second) - second, "v  0 -0 abc");
    // Line numbers count from 1: one more than the number of LFs before that line.
    const std::string notNumberLine =
        std::to_string(1 + std::count(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(second), '\n'));
    WriteText(dir / "not-number.obj", notNumber);

    const struct {
        const char* what;
        std::uint32_t entry;
        fs::path file;
        Msg message;
    } cases[] = {
        {"group count differs", sample::entry0::kModel, dir / "missing-group.obj", Msg::ObjVertexCountMismatch},
        {"a group's vertex count differs", sample::entry0::kModel, dir / "extra-vertex.obj", Msg::ObjVertexCountMismatch},
        {"number text too long", sample::entry0::kModel, dir / "long-number.obj", Msg::ImportFailed},
        {"a coordinate that is not a number", sample::entry0::kModel, dir / "not-number.obj", Msg::ObjVertexNotNumbers},
        {"file missing", sample::entry0::kModel, dir / "none.obj", Msg::FileReadFailed},
        {"a folder", sample::entry0::kModel, dir, Msg::FileReadFailed},
        {"not a model", sample::entry0::kSoundBank, dir / "good.obj", Msg::NotModel},
        {"entry out of range", 9999, dir / "good.obj", Msg::EntryOutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection is a picture of another entry; a refused import keeps it.
        PackageSession t;
        folder.Load(t, 0, sample::entry0::kPackRaw, 2);
        // Snapshots of the shown picture's bytes and size text, to compare after the refusal.
        const Bytes before = t.current.bytes;
        const std::string sizeText = t.pictureSizeText;
        const Outcome o = ImportModel(t, c.entry, c.file);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.code(), c.message);
        if (c.message == Msg::ObjVertexNotNumbers) {
            EXPECT_EQ(MessageText(o.message), MessageText(Message(Msg::ObjVertexNotNumbers, {notNumberLine})));
        }
        EXPECT_FALSE(AnythingStaged(t));
        EXPECT_FALSE(t.flags.saveEnabled);
        EXPECT_EQ(t.currentEntryNumber, sample::entry0::kPackRaw);
        EXPECT_EQ(t.currentSubItemNumber, 2u);
        EXPECT_EQ(t.current.kind, ContentKind::TexturePack);
        EXPECT_EQ(t.current.bytes, before);
        EXPECT_TRUE(t.flags.pictureEnabled);
        EXPECT_FALSE(t.flags.modelEnabled);
        EXPECT_EQ(t.pictureSizeText, sizeText);

        // With the model itself loaded its bytes stay as they were.
        const Bytes model = s.current.bytes;
        // Cases for other entries are repeated with the model entry and the missing-group text,
        // which is also refused. Every pass therefore checks a refusal against the loaded model.
        const Outcome again = ImportModel(s, c.entry == sample::entry0::kModel ? c.entry : sample::entry0::kModel,
                                          c.entry == sample::entry0::kModel ? c.file : dir / "missing-group.obj");
        EXPECT_FALSE(again.ok);
        EXPECT_EQ(s.current.bytes, model);
        EXPECT_FALSE(AnythingStaged(s));
    }

    // A full table: refused before the file is read.
    PackageSession full;
    folder.Load(full, 0, sample::entry0::kModel);
    // Fills every staging slot with a one-byte entry numbered from 100 up, so no slot is left for
    // the model.
    for (std::uint32_t i = 0; i < kStagingSlots; ++i)
        ASSERT_TRUE(StageWholeEntry(full, 100 + i, Bytes{1}).ok);
    const Bytes before = full.current.bytes;
    const Outcome o = ImportModel(full, sample::entry0::kModel, dir / "good.obj");
    EXPECT_EQ(o.code(), Msg::StagingFull);
    EXPECT_EQ(full.current.bytes, before);
    // No slot was added for the model entry.
    EXPECT_EQ(FindStagedEntry(full, sample::entry0::kModel), nullptr);
}

// With a sound bank sub-item selected, importing into the model entry switches the selection to
// that entry, shows it as a model and stages it.
TEST(ModelImport, ImportLoadsTheEntryWhenAnotherIsSelected) {
    SampleFolder folder;
    PackageSession s;
    folder.Load(s, 0, sample::entry0::kModel);
    const std::string text = ExportEntryText(s);
    WriteText(folder.dir.path() / "m.obj", text);
    folder.Load(s, 0, sample::entry0::kSoundBank, 1);
    ASSERT_TRUE(ImportModel(s, sample::entry0::kModel, folder.dir.path() / "m.obj").ok);
    EXPECT_EQ(s.currentEntryNumber, sample::entry0::kModel);
    EXPECT_EQ(s.current.kind, ContentKind::Model);
    EXPECT_TRUE(s.flags.modelEnabled);
    EXPECT_NE(FindStagedEntry(s, sample::entry0::kModel), nullptr);
}

}  // namespace
}  // namespace vantrel::test
