// Writes the seed corpus of every fuzz harness, and the reproducers of faults
// found by fuzzing, into FOLDER/<harness>/: seed-* and repro-* files of a few
// KB at most, all made by our own code (the sample builders and the core).
//   vantrel_fuzz_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/bmp.hpp"
#include "codecs/dds.hpp"
#include "codecs/model_geometry.hpp"
#include "codecs/obj_writer.hpp"
#include "base/bytes.hpp"
#include "codecs/container.hpp"
#include "package/journal.hpp"
#include "package/package.hpp"
#include "tools/sample/content.hpp"
#include "tools/sample/sample_game.hpp"

namespace fs = std::filesystem;
using namespace vantrel;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The output folder, set once by main from its argument; every Put writes under it.
fs::path root;
// Cleared by any failed write, pack, sample build or model parse, and never set again, so main's
// exit status reports whether every seed was produced.
bool ok = true;

// Creates the harness folder as needed and truncates any existing file; only the stream state
// after the write decides ok, and later seeds are still written after a failure.
void Put(const std::string& harness, const std::string& name, const Bytes& bytes) {
    fs::create_directories(root / harness);
    std::ofstream out(root / harness / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ok = ok && static_cast<bool>(out);
}

// Copies the characters without a terminating zero, which is how the harnesses take text.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The harnesses' input pieces: a little-endian word, a field with its 16-bit length.
void Word(Bytes& out, std::uint32_t w) {
    // Low byte first, the order fuzz::Reader::Word reassembles.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
}
// Only the low 16 bits of the length are written, matching the two bytes fuzz::Reader::Field
// reads, so a field must stay under 64 KiB to come back whole.
void Field(Bytes& out, const Bytes& field) {
    out.push_back(static_cast<std::uint8_t>(field.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(field.size() >> 8));
    out.insert(out.end(), field.begin(), field.end());
}
void Append(Bytes& out, const Bytes& tail) { out.insert(out.end(), tail.begin(), tail.end()); }

// A file that cannot be opened yields no bytes rather than an error.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every third byte comes from the seeded generator and the rest rise by one every 40 bytes, so the
// data has both repeats and noise; for n = 1000 the slow bytes run from 0 to 24.
Bytes Pattern(std::size_t n, std::uint64_t seed) {
    Bytes b(n);
    sample::Rng rng(seed);
    for (std::size_t i = 0; i < n; ++i) b[i] = i % 3 == 0 ? static_cast<std::uint8_t>(rng.Next()) : static_cast<std::uint8_t>(i / 40);
    return b;
}

// The buffer starts at the bound the container writer needs; k goes in as its capacity and comes
// back as the bytes written, which the buffer is cut to.
Bytes Pack(const Bytes& source, std::uint32_t chunk) {
    Bytes out(static_cast<std::size_t>(ContainerSizeBound(source.size(), chunk)));
    std::uint32_t k = static_cast<std::uint32_t>(out.size());
    ok = ok && WriteChunkedContainer(source.data(), static_cast<std::uint32_t>(source.size()), chunk, out.data(), &k,
                                     1) == kContainerWritten;
    out.resize(k);
    return out;
}

// One chunk whose header claims `claimed` bytes; its zlib stream holds 16 zero bytes.
Bytes ClaimingContainer(std::uint32_t claimed) {
    // Packing 16 bytes in 128-byte chunks gives a single chunk, so both header words rewritten
    // below describe that one chunk.
    Bytes out = Pack(Bytes(16, 0), 128);
    // The header claims the size while the zlib stream still holds 16 bytes; the container harness
    // requires an accepted container to satisfy claimed <= 1032 times its stored length, so this
    // input must be refused.
    StoreLE32(out.data(), claimed);
    StoreLE32(out.data() + 8, claimed);
    return out;
}

// Each input is the claimed size as a word followed by the container, the order the container
// harness reads with Word and Rest.
void Containers() {
    const Bytes source = Pattern(1000, 1);
    // The rounded seed packs 1004 bytes but claims 1001; the harness rounds 1001 up to 1004 before
    // packing again, so the lengths agree.
    for (const auto& [name, stored, claimed] :
         {std::tuple<const char*, Bytes, std::uint32_t>{"seed-little-endian", Pack(source, 256), 1000},
          {"seed-big-endian", sample::ToBigEndianContainer(Pack(source, 256)), 1000},
          {"seed-rounded-to-four", Pack(Pattern(1004, 2), 128), 1001},
          // A record size near 4 GiB over a container of a few bytes.
          {"repro-size-its-chunks-cannot-hold", ClaimingContainer(0xFFFFFF00u), 0xFFFFFF00u}}) {
        Bytes input;
        Word(input, claimed);
        Append(input, stored);
        Put("container", name, input);
    }
}

// The sample game is written under root/.sample and removed at the end, so only harness folders
// remain.
void Index() {
    const fs::path scratch = root / ".sample";
    const sample::SampleGame game = sample::BuildSampleGame();
    ok = ok && sample::WriteSampleGame(game, scratch / "game", scratch / "tools");
    const Bytes index = ReadFile(scratch / "game" / "LINKDATA.IDX");
    const Bytes package = ReadFile(scratch / "game" / "LINKDATA1.BIN");
    std::vector<Bytes> tables;
    for (std::uint32_t t = 0; t < 5; ++t) tables.push_back(ReadFile(TypeTablePath(scratch / "tools", t, 1)));
    // Mirrors the index harness's reading order; the word 1 gives 1 % 5 = 1, so the package file
    // is written as LINKDATA1.BIN.
    auto input = [&](const Bytes& idx, const Bytes& journal, const Bytes& bin) {
        Bytes out;
        Word(out, 1);
        Field(out, idx);
        for (const Bytes& t : tables) Field(out, t);
        Field(out, journal);
        Append(out, bin);
        return out;
    };
    // An empty journal field makes the harness write no journal file.
    Put("index", "seed-sample-package-1", input(index, {}, package));

    // An append save of 2048 bytes stopped before its new index: the open cuts it back.
    SaveJournal journal;
    // The journal keeps the package and index lengths and the index checksum taken before the
    // save, while the package file has grown by 2048 bytes, so the open sees a package longer than
    // the journal records.
    journal.kind = SaveJournal::Kind::Append;
    journal.package = "LINKDATA1.BIN";
    journal.packageLength = package.size();
    journal.indexLength = index.size();
    journal.indexChecksum = IndexChecksum(index);
    Bytes grown = package;
    grown.resize(package.size() + 2048, 0xAB);
    Put("index", "seed-interrupted-append", input(index, EncodeJournal(journal), grown));
    // Reset so the full-save journal carries none of the append fields.
    journal = SaveJournal{};
    journal.kind = SaveJournal::Kind::Full;
    journal.package = "LINKDATA1.BIN";
    journal.newPackage = "LINKDATA1.BIN.vantrel-new";
    journal.newIndex = "LINKDATA.IDX.vantrel-new";
    Put("index", "seed-interrupted-full", input(index, EncodeJournal(journal), package));

    // The first entry of package 1 made a compressed record claiming nearly 4 GiB.
    // Package 1's entries follow package 0's in the index; its type table starts with their count.
    const std::uint32_t first = tables[0].size() >= 4 ? LoadLE32(tables[0].data()) : 0;
    Bytes damaged = index;
    // Records are 32 bytes each, so package 1's first record starts at 32 times package 0's entry
    // count; a count of 10 puts it at byte 320.
    const std::size_t at = 32 * static_cast<std::size_t>(first);
    const Bytes claim = ClaimingContainer(0xFFFFFF00u);
    // An index too short for that record leaves it unchanged, and the seed is still written.
    if (at + 32 <= damaged.size()) {
        IndexRecord r;
        r.offset = 0;
        r.size = 0xFFFFFF00u;
        r.storedSize = static_cast<std::uint32_t>(claim.size());
        r.compressed = 1;
        EncodeIndexRecord(r, damaged.data() + at);
    }
    // The package data starts with the claiming container at offset 0, where the rewritten record
    // points.
    Bytes bin = claim;
    bin.resize(RoundUp64(bin.size(), 2048), 0);
    Put("index", "repro-record-claiming-4-gib", input(damaged, {}, bin));
    fs::remove_all(scratch);
}

void Textures() {
    Put("texture", "seed-three-formats",
        sample::MakeTexturePack({{1, 3, 2, 1, 0x00111000, 1}, {6, 3, 3, 3, 0x00000000, 2}, {5, 2, 2, 5, 0x00211000, 3}}));
    Put("texture", "seed-long-headers", sample::MakeTexturePack({{6, 4, 2, 2, 0x12345678, 4}, {7, 2, 4, 1, 0x0, 5}}));
}

sample::SampleMeshGroup Group(std::uint32_t stride, std::vector<std::array<float, 3>> positions,
                              std::vector<std::uint16_t> strip) {
    return sample::SampleMeshGroup{stride, std::move(positions), std::move(strip)};
}

void Models() {
    Put("model", "seed-two-buffers",
        sample::MakeModel({Group(24, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 0, 1}}, {0, 1, 2, 3}),
                           Group(12, {{-1, -2, -3}, {0.5f, 0.25f, 0.125f}}, {0, 1, 1})}));
    Put("model", "seed-empty-buffer-no-trailing-chunk",
        sample::MakeModel({Group(16, {}, {}), Group(12, {{3, 2, 1}}, {0})}, false));

    // The model of the OBJ import harness, and its own export.
    const Bytes model = sample::MakeModel({
        Group(12, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2}),
        Group(16, {}, {}),
        Group(20, {{-1, -2, -3}, {0.5f, 0.25f, 0.125f}}, {0, 1, 1, 0}),
    });
    const auto groups = BuildMeshGroups(model.data(), model.size());
    ok = ok && groups.has_value();
    if (groups) Put("obj_import", "seed-export", Text(FormatModelObj(*groups)));
    // Mixes LF and CRLF endings, a leading dot, an explicit plus sign and both exponent letters.
    Put("obj_import", "seed-hand-written", Text("# two runs\nv 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\nv -1 -2 -3\r\n"
                                                "v .5 +2.5e-1 1.25E-1\r\nf 4 5 5\r\n"));
    // The third vertex has a non-number; the text has 7 newlines, so a refusal naming a line must
    // name one from 1 to 8.
    Put("obj_import", "repro-not-a-number", Text("v 1 2 3\nv 4 5 6\nv 0 -0 abc\nf 1 2 3\nv 1 1 1\nv 2 2 2\nf 4 5 5\n"));
    // The fifth line gives only two coordinates.
    Put("obj_import", "repro-missing-z", Text("v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\nv 1 1\nv 2 2 2\nf 4 5 5\n"));
}

// The harness takes its picture from the first byte as 1 + byte % 3 and reads a DDS file when bit
// 0x80 is set; 0 picks picture 1 as BMP and 1 picks picture 2 as BMP.
void PictureFiles() {
    // Picture 1: 32-bit 8x8; 2: DXT1 8x4; 3: DXT5 4x8 (see the harness).
    PictureRaster raster{8, 8, Pattern(8 * 8 * 4, 3)};
    Bytes input = {0};
    Append(input, *RasterBmpBytes(raster));
    Put("picture_files", "seed-bmp-32-bit", input);

    // A 24-bit bottom-up BMP of 8x4.
    Bytes bmp = *RasterBmpBytes(PictureRaster{8, 4, Bytes(8 * 4 * 4, 0)});
    // Keeps the 54-byte headers, then sets a positive height of 4 at offset 22 (bottom-up rows)
    // and 24 bits per pixel at offset 28.
    bmp.resize(54);
    StoreLE32(bmp.data() + 22, 4);
    StoreLE32(bmp.data() + 28, 24);
    // 8 pixels of 3 bytes make 24-byte rows, already a multiple of 4, so no row padding is needed;
    // the file size at offset 2 becomes 54 + 96 = 150.
    Append(bmp, Pattern(8 * 4 * 3, 4));
    StoreLE32(bmp.data() + 2, static_cast<std::uint32_t>(bmp.size()));
    input = {1};
    Append(input, bmp);
    Put("picture_files", "seed-bmp-24-bit", input);

    input = {0x80 | 2};
    Append(input, DdsHeader(4, 8, 1, BlockFormat::Dxt5));
    Append(input, Pattern(32, 5));
    Put("picture_files", "seed-dds", input);
}

void Sound() {
    Put("sound", "seed-bank", sample::MakeSoundBank({224, 225, 300}, 6));
    Bytes cut = sample::MakeSoundBank({100, 1000}, 7);
    // Cutting the tail lets a stream's length reach past the bank's end, the case where the sound
    // harness expects the export to refuse and leave no file.
    cut.resize(cut.size() - 300);
    Put("sound", "seed-bank-cut-short", cut);
}

void Settings() {
    // Mirrors the settings harness: section, key and value as fields, then the file itself.
    auto input = [](const std::string& section, const std::string& key, const std::string& value,
                    const Bytes& file) {
        Bytes out;
        Field(out, Text(section));
        Field(out, Text(key));
        Field(out, Text(value));
        Append(out, file);
        return out;
    };
    Put("settings", "seed-crlf",
        input("LINKDATA0", "DATA00001", "name",
              Text("[ToolSet]\r\nPACKMODE=0\r\nlanguage=1\r\n[LINKDATA0]\r\nDATA00002=x\r\n")));
    Put("settings", "seed-mixed-no-last-end", input("A", "k", "v", Text("; notes\n[ToolSet]\r\nPACKMODE=0\n[A]\r\nk=1")));
    // Stored as UTF-16 little-endian after the FF FE mark; for such files the harness skips its
    // byte-for-byte comparisons.
    const std::u16string wide = u"[ToolSet]\r\nlanguage=1\r\n[LINKDATA1]\r\nDATA00012=主角\r\n";
    Bytes utf16 = {0xFF, 0xFE};
    for (char16_t c : wide) {
        utf16.push_back(static_cast<std::uint8_t>(c & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    Put("settings", "seed-utf16", input("ToolSet", "PACKMODE", "1", utf16));
    // A section line ending in CR CR LF: the written value must read back.
    Put("settings", "repro-cr-cr-lf-section", input("ToolSet", "PACKMODE", "1", Text("; notes\n[ToolSet\r\r\nPACKMODE=0\n")));
}

}  // namespace

// Takes exactly one argument, the output folder, and exits with 2 otherwise; it runs every builder
// even after a failure and returns 1 if any seed could not be made or written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantrel_fuzz_seeds FOLDER\n");
        return 2;
    }
    root = argv[1];
    std::error_code ec;
    // The error code absorbs a missing folder, so a first run does not fail here.
    fs::remove_all(root, ec);
    Containers();
    Index();
    Textures();
    Models();
    PictureFiles();
    Sound();
    Settings();
    if (!ok) std::fprintf(stderr, "could not write every seed\n");
    return ok ? 0 : 1;
}
