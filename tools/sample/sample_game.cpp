/*
 * Builds a whole synthetic game in memory and writes it out as five package files with one shared
 * index, a music link, two type-table variants per package and an ini file. BuildSampleGame fills
 * each package's list of SampleEntry values from the content builders, marking some for
 * compression with a chunk size and byte order. WriteSampleGame turns each entry into its stored
 * form, appends it to its package padded to 2048 bytes, and writes an eight-word index record for
 * it. Extra entries from the options are made only while writing and go into the chosen package
 * after its fixed entries, so that package's type tables count them too.
 */
#include "tools/sample/sample_game.hpp"

#include <cmath>
#include <fstream>

#include "base/bytes.hpp"
#include "codecs/container.hpp"

namespace vantrel::sample {

namespace {

namespace fs = std::filesystem;

// In each 64-byte span the first 48 bytes are letters changing every 7 bytes ('a' for bytes 0..6,
// 'b' for 7..13) and the last 16 are random.
Bytes PatternBytes(std::size_t n, std::uint64_t seed) {
    Bytes b(n);
    Rng rng(seed);
    // Compressible but not trivial: runs of text-like bytes and some noise.
    for (std::size_t i = 0; i < n; ++i) b[i] = (i % 64 < 48) ? static_cast<std::uint8_t>('a' + (i / 7) % 26)
                                                                : static_cast<std::uint8_t>(rng.Next());
    return b;
}

// Builds a (columns+1) x (rows+1) vertex grid with rows stepping back along z and a height above
// lift that grows with r*c.
SampleMeshGroup Grid(std::uint32_t columns, std::uint32_t rows, std::uint32_t stride, float lift) {
    SampleMeshGroup g;
    g.stride = stride;
    for (std::uint32_t r = 0; r <= rows; ++r)
        for (std::uint32_t c = 0; c <= columns; ++c)
            g.positions.push_back({0.125f * static_cast<float>(c), lift + 0.01f * static_cast<float>(r * c),
                                   -0.25f * static_cast<float>(r)});
    // One strip per row pair, joined by repeated indices.
    for (std::uint32_t r = 0; r < rows; ++r) {
        // Rows after the first open by repeating their first index, and rows before the last close
        // by repeating their last, so degenerate triangles join the rows into one strip; 2 columns
        // and 2 rows give 0 3 1 4 2 5 5 3 3 6 4 7 5 8.
        if (r > 0) g.strip.push_back(static_cast<std::uint16_t>(r * (columns + 1)));
        for (std::uint32_t c = 0; c <= columns; ++c) {
            g.strip.push_back(static_cast<std::uint16_t>(r * (columns + 1) + c));
            g.strip.push_back(static_cast<std::uint16_t>((r + 1) * (columns + 1) + c));
        }
        if (r + 1 < rows) g.strip.push_back(g.strip.back());
    }
    return g;
}

SampleEntry Entry(std::uint32_t code, Bytes content, std::string what) {
    SampleEntry e;
    e.typeCode = code;
    e.content = std::move(content);
    e.what = std::move(what);
    return e;
}

// Marks the entry for storage as a chunked container; with bigEndian, StoredForm swaps the
// container's words after writing it.
SampleEntry Packed(SampleEntry e, std::uint32_t chunkSize, bool bigEndian = false) {
    e.compressed = true;
    e.chunkSize = chunkSize;
    e.bigEndian = bigEndian;
    return e;
}

void Write32(std::ofstream& out, std::uint32_t v) {
    std::uint8_t b[4];
    StoreLE32(b, v);
    out.write(reinterpret_cast<const char*>(b), 4);
}

// A type table with its records at scattered places: in reverse entry order,
// with gaps, or in order (the other variant).
Bytes TypeTable(const std::vector<SampleEntry>& entries, std::uint32_t extra, std::uint32_t extraCode, bool reverse) {
    // Layout: the count, one offset per record, 16 bytes of 0xCC, then the records appended at the
    // end, each offset being the buffer size just before its record.
    const auto count = static_cast<std::uint32_t>(entries.size() + extra);
    Bytes out(4 + 4ull * count + 16, 0xCC);
    StoreLE32(out.data(), count);
    auto record = [&](std::uint32_t j) {
        // Indices past the entries are the extras, each with extraCode and no sub-item count.
        const std::uint32_t code = j < entries.size() ? entries[j].typeCode : extraCode;
        const std::uint32_t subItems = j < entries.size() ? entries[j].subItems : 0;
        StoreLE32(out.data() + 4 + 4ull * j, static_cast<std::uint32_t>(out.size()));
        std::uint8_t word[4];
        StoreLE32(word, code);
        out.insert(out.end(), word, word + 4);
        // Only type codes 1 and 3 get a second word holding the sub-item count.
        if (code == 1 || code == 3) {
            StoreLE32(word, subItems);
            out.insert(out.end(), word, word + 4);
        }
        // Record j is followed by j % 5 bytes of 0xDD, so records do not sit at a fixed stride.
        out.resize(out.size() + j % 5, 0xDD);  // gaps between records
    };
    // In the reverse variant the last record is placed first, so offsets fall as the index rises;
    // both variants hold the same records.
    if (reverse)
        for (std::uint32_t j = count; j-- > 0;) record(j);
    else
        for (std::uint32_t j = 0; j < count; ++j) record(j);
    return out;
}

bool WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Success is the stream state after the write, which also reflects a file that failed to open.
    return static_cast<bool>(out);
}

}  // namespace

Bytes ToBigEndianContainer(Bytes out) {
    // Every container word in the other byte order: header, chunk lengths, and
    // each chunk's length prefix.
    const std::uint32_t n = LoadLE32(out.data() + 4);
    // The chunk count comes from word 1 and the lengths from the table at offset 12; chunks start
    // at the table end rounded up to 128, each taking its length rounded up to 128, so with 3
    // chunks the first starts at RoundUp(24, 128) = 128.
    std::uint64_t p = RoundUp64(12 + 4ull * n, 128);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t len = LoadLE32(out.data() + 12 + 4ull * i);
        StoreBE32(out.data() + p, LoadLE32(out.data() + p));
        p += RoundUp64(len, 128);
    }
    // The header words are swapped last because the loop above still reads the count and lengths
    // little-endian; 3 + n covers the three header words and the n lengths.
    for (std::uint32_t i = 0; i < 3 + n; ++i) StoreBE32(out.data() + 4ull * i, LoadLE32(out.data() + 4ull * i));
    return out;
}

Bytes StoredForm(const SampleEntry& entry) {
    if (!entry.compressed) return entry.content;
    // Containers are written from the content rounded up to 4 bytes, as the
    // editor's save does.
    Bytes source = entry.content;
    source.resize(RoundUp64(source.size(), 4), 0);
    // The output is sized by ContainerCapacityFor, and the writer returns the length it used
    // through capacity, to which the buffer is then shrunk.
    Bytes out(static_cast<std::size_t>(ContainerCapacityFor(static_cast<std::uint32_t>(source.size()), entry.chunkSize)));
    std::uint32_t capacity = static_cast<std::uint32_t>(out.size());
    // A failed write gives an empty result, which WriteSampleGame treats as an error for a
    // compressed entry.
    if (WriteChunkedContainer(source.data(), static_cast<std::uint32_t>(source.size()), entry.chunkSize, out.data(),
                              &capacity, 1) != kContainerWritten)
        return {};
    out.resize(capacity);
    return entry.bigEndian ? ToBigEndianContainer(std::move(out)) : out;
    return out;
}

Bytes ExtraEntryContent(const SampleOptions& options, std::uint32_t i) {
    // With extraPictures set each extra entry is a texture pack of that many square pictures whose
    // formats cycle through 1, 6 and 5, shifted by the entry index; otherwise it is extraEntrySize
    // pattern bytes.
    if (options.extraPictures > 0) {
        static constexpr std::uint32_t kFormats[] = {1, 6, 5};
        std::vector<SamplePicture> pictures;
        for (std::uint32_t p = 0; p < options.extraPictures; ++p)
            pictures.push_back({kFormats[(i + p) % 3], options.extraPictureLog2, options.extraPictureLog2, 1, 0x00111000,
                                options.seed * 1000003 + i * 64 + p});
        return MakeTexturePack(pictures);
    }
    return PatternBytes(options.extraEntrySize, options.seed * 1000003 + i);
}

SampleGame BuildSampleGame(const SampleOptions& options) {
    SampleGame game;
    game.options = options;
    // Package 0 holds most of the edge cases; packages 1 to 4 hold a few plain entries each.
    auto& p0 = game.packages[0];

    SampleEntry pack = Entry(1,
                             MakeTexturePack({{1, 3, 3, 1, 0x00111000, 11},
                                              {6, 4, 3, 3, 0x00000000, 12},
                                              {5, 4, 4, 5, 0x00211000, 13}}),
                             "texture pack: 32-bit 8x8, DXT1 16x8 (long header), DXT5 16x16 with mips");
    // subItems is the count the type table lists for the entry, written there only for type codes
    // 1 and 3.
    pack.subItems = 3;
    p0.push_back(pack);

    SampleEntry packed = Packed(Entry(1,
                                      MakeTexturePack({{6, 6, 6, 7, 0x00000000, 21},
                                                       {2, 5, 5, 1, 0x00211111, 22}}),
                                      "compressed texture pack: DXT1 64x64 with 7 mips, format 2 32x32"),
                                4096);
    packed.subItems = 2;
    p0.push_back(packed);

    // Grid(4, 3) gives a 20-vertex group of stride 24 and Grid(2, 1) a 6-vertex group of stride
    // 36.
    p0.push_back(Entry(2, MakeModel({Grid(4, 3, 24, 0.5f), Grid(2, 1, 36, -1.0f)}), "model: two vertex buffers"));

    SampleEntry bank = Entry(3, MakeSoundBank({224, 225, 300, 1000}, 41), "sound bank: four streams");
    bank.subItems = 4;
    p0.push_back(bank);

    // An empty uncompressed entry has 0 as both its unpacked and stored size and takes no space in
    // the package.
    p0.push_back(Entry(255, {}, "empty entry"));
    p0.push_back(Entry(7, PatternBytes(700, 61), "entry of a type code that gets no item"));
    p0.push_back(Packed(Entry(5, PatternBytes(10000, 71), "misc data in a big-endian container"), 1024, true));
    p0.push_back(Packed(Entry(5, PatternBytes(5001, 81), "compressed entry of 5001 bytes"), 2048));
    p0.push_back(Entry(0, PatternBytes(3000, 91), "entry of unknown type"));
    p0.push_back(Entry(4, PatternBytes(4096, 101), "motion data of exactly 4096 bytes"));
    p0.push_back(Entry(6, PatternBytes(100, 111), "music data"));

    SampleEntry bank2 = Packed(Entry(3, MakeSoundBank({1000, 224}, 121, 0x00), "compressed sound bank"), 1024);
    bank2.subItems = 2;
    p0.push_back(bank2);

    SampleEntry shortList =
        Entry(1, MakeTexturePack({{1, 2, 2, 1, 0x00211011, 131}, {6, 3, 2, 2, 0x00211000, 132}}),
              "texture pack of 2 pictures listed with 4");
    // The table lists 4 pictures while the pack holds 2, so the listed count disagrees with the
    // content.
    shortList.subItems = 4;
    p0.push_back(shortList);

    // Without the trailing chunk the geometry chunk is the last one in the file.
    p0.push_back(Packed(Entry(2, MakeModel({Grid(8, 8, 32, 2.0f)}, false), "compressed model"), 8192));

    game.packages[1].push_back(Entry(5, PatternBytes(2500, 201), "misc data"));
    game.packages[1].push_back(Packed(Entry(2, MakeModel({Grid(3, 2, 24, 0.0f)}), "model"), 4096));
    SampleEntry pack1 = Entry(1, MakeTexturePack({{5, 5, 4, 2, 0x00111000, 211}}), "texture pack");
    pack1.subItems = 1;
    game.packages[1].push_back(pack1);
    // Packages 2 to 4 each get a misc entry and a compressed motion entry of 9000*k bytes, 18000
    // to 36000.
    for (std::uint32_t k = 2; k < 5; ++k) {
        game.packages[k].push_back(Entry(5, PatternBytes(1000 + 100 * k, 300 + k), "misc data"));
        game.packages[k].push_back(Packed(Entry(4, PatternBytes(9000 * k, 400 + k), "motion data"), 4096));
    }

    // These streams are 132, 288, 809 and 82 bytes long, counting their 32-byte headers.
    game.musicStreams = {MakeStream(100, 501), MakeStream(256, 502), MakeStream(777, 503), MakeStream(50, 504)};
    return game;
}

bool WriteSampleGame(const SampleGame& game, const fs::path& gameFolder, const fs::path& toolsFolder) {
    std::error_code ec;
    // Folder errors land in ec rather than throwing; a folder that could not be made shows up as a
    // failed file write below.
    fs::create_directories(gameFolder, ec);
    fs::create_directories(toolsFolder / "CHT", ec);
    const SampleOptions& opt = game.options;

    // One index covers all five packages in order, so its records must follow the package order
    // and, within each package, the entry order.
    std::ofstream index(gameFolder / "LINKDATA.IDX", std::ios::binary | std::ios::trunc);
    for (std::uint32_t k = 0; k < 5; ++k) {
        std::ofstream bin(gameFolder / ("LINKDATA" + std::to_string(k) + ".BIN"), std::ios::binary | std::ios::trunc);
        std::uint64_t position = 0;
        // Index record words: position in the package, 0, unpacked size, 0, stored size, 0, the
        // compressed flag, 0.
        auto append = [&](const Bytes& stored, std::uint32_t size, bool compressed) {
            Write32(index, static_cast<std::uint32_t>(position));
            Write32(index, 0);
            Write32(index, size);
            Write32(index, 0);
            Write32(index, static_cast<std::uint32_t>(stored.size()));
            Write32(index, 0);
            Write32(index, compressed ? 1 : 0);
            Write32(index, 0);
            bin.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
            // Each entry is padded to a 2048-byte boundary, so every position is a multiple of
            // 2048; a 3000-byte stored entry takes 4096 bytes.
            const std::uint64_t filled = RoundUp64(stored.size(), 2048);
            const std::string zeros(static_cast<std::size_t>(filled - stored.size()), '\0');
            bin.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
            position += filled;
        };
        for (const SampleEntry& e : game.packages[k]) {
            const Bytes stored = StoredForm(e);
            if (e.compressed && stored.empty()) return false;
            append(stored, static_cast<std::uint32_t>(e.content.size()), e.compressed);
        }
        // Extras go only into the chosen package, after its fixed entries, and they are also
        // counted in that package's type tables.
        const std::uint32_t extra = k == opt.extraPackage ? opt.extraEntries : 0;
        for (std::uint32_t i = 0; i < extra; ++i) {
            SampleEntry e;
            e.content = ExtraEntryContent(opt, i);
            e.compressed = opt.extraCompressed;
            e.chunkSize = opt.extraChunkSize;
            append(StoredForm(e), static_cast<std::uint32_t>(e.content.size()), e.compressed);
        }
        // The package stream is checked once, after all its entries have been written.
        if (!bin) return false;
        // The tools folder gets the reverse-order table and CHT the in-order one; extra entries
        // are listed with type code 5.
        if (!WriteFile(toolsFolder / ("LINKDATA" + std::to_string(k) + ".DATAINFO"),
                       TypeTable(game.packages[k], extra, 5, true)) ||
            !WriteFile(toolsFolder / "CHT" / ("LINKDATA" + std::to_string(k) + ".DATAINFO"),
                       TypeTable(game.packages[k], extra, 5, false)))
            return false;
    }
    // The index is checked only after the loop because it stays open across all five packages.
    if (!index) return false;
    if (!WriteFile(gameFolder / "BGMLINK.G1L", MakeMusicLink(game.musicStreams))) return false;

    // The ini uses CRLF line ends, and its bytes are written exactly as the literal is encoded in
    // the source.
    const std::string ini =
        "[ToolSet]\r\n"
        "PACKMODE=0\r\n"
        "language=1\r\n"
        "\r\n"
        "[LINKDATA0]\r\n"
        "DATA00001=标题画面\r\n"
        "DATA00003=主角\r\n"
        "DATA00004=効果音\r\n"
        "DATA00009=0\r\n"
        "\r\n"
        "[BGMLINK]\r\n"
        "DATA00002=戦闘曲\r\n";
    return WriteFile(toolsFolder / "vantrel.ini", Bytes(ini.begin(), ini.end()));
}

}  // namespace vantrel::sample
