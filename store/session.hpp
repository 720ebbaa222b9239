#pragma once
// All state of one open package. A plain struct passed by reference: the
// editor keeps one for its whole run, tests and the command-line tool make as
// many as they like.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/raster.hpp"
#include "store/catalog_types.hpp"

namespace vantrel {

namespace fs = std::filesystem;

// One 32-byte record of LINKDATA.IDX. Each field is 64 bits on disk; only the
// low halves are used, the high halves are kept as read and written back.
struct IndexRecord {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t compressed = 0;
    std::array<std::uint32_t, 4> high{};  // high halves of the four fields
};

enum class ContentKind : std::uint32_t { Other = 0, TexturePack = 1, Model = 2, SoundBank = 3 };

// The loaded entry, filled only by LoadCurrentEntry and replaced in place by
// the import and save paths.
struct CurrentEntry {
    std::vector<std::uint8_t> bytes;  // unpacked content; bytes.size() >= size
    std::uint32_t size = 0;           // number of content bytes
    std::uint32_t offset = 0;         // record offset (or stream start in the music link)
    std::uint32_t storedSize = 0;
    std::uint32_t compressed = 0;
    ContentKind kind = ContentKind::Other;
    std::uint32_t subItemCount = 0;
    std::vector<std::uint32_t> subItemOffsets;  // absolute offsets of pictures or streams
    bool loaded = false;                        // false before any load or after a failed one
};

inline constexpr int kStagingSlots = 32;

struct StagedEntrySlot {
    std::uint32_t entryNumber = 0;  // 0: free
    std::vector<std::uint8_t> bytes;
    std::uint32_t length() const { return static_cast<std::uint32_t>(bytes.size()); }
};

struct StagedPictureSlot {
    std::uint32_t entryNumber = 0;  // 0: free
    std::uint32_t subItemNumber = 0;
    PictureRaster raster;
};

struct StagingArea {
    std::array<StagedEntrySlot, kStagingSlots> entries{};
    std::array<StagedPictureSlot, kStagingSlots> pictures{};
};

enum class OpenedFile { None, Package, MusicLink };

// How the built-in block encoder trades time for quality when a replaced
// picture is turned into DXT1/DXT5 blocks. Best: libsquish's cluster fit (slow,
// seconds for a large picture). Fast: stb_dxt's high-quality fit for colour with
// a two-codebook alpha fit; a 2048x2048 picture with its mips in well under a
// second on two cores.
enum class EncodeQuality : std::uint8_t { Best, Fast };

struct PackageSession {
    // --- paths and index (package opening) ---
    fs::path exeFolder;        // type tables, CHT/, vantrel.ini
    fs::path packagePath;      // the chosen file
    std::string packageFileName;  // UTF-8, letter case as chosen
    fs::path packageFolder;
    fs::path indexPath;
    fs::path typeTablePath;
    OpenedFile opened = OpenedFile::None;

    std::vector<IndexRecord> indexTable;
    std::vector<std::uint8_t> indexTail;  // bytes past the last whole record, kept as read
    std::array<std::uint32_t, 5> entryCounts{};
    std::array<std::uint32_t, 5> firstIndex{};
    std::uint32_t packageNumber = 0;
    std::uint32_t openEntryCount = 0;
    std::vector<std::uint32_t> typeTableOffsets;  // count, then one offset per entry
    std::vector<std::uint8_t> typeTableBytes;     // the open package's type table, read whole
    bool indexLoaded = false;

    // --- catalog ---
    EntryCatalog catalog;
    std::uint32_t currentEntryNumber = 0;
    std::uint32_t currentSubItemNumber = 0;

    // --- staging ---
    StagingArea staging;
    bool saveEnabled = false;
    bool undoEnabled = false;

    // --- settings ---
    fs::path settingsPath;
    int packMode = 0;  // 1 full repack, 0 append
    int language = 0;  // 1 Japanese tables, 0 traditional-Chinese tables (CHT/)

    // --- saving ---
    std::atomic<bool> busy{false};
    std::uint32_t savedEntryNumber = 0;
    std::uint32_t savedSubItemNumber = 0;
    std::string repackProgressText;

    // --- picture encoding ---
    EncodeQuality encodeQuality = EncodeQuality::Fast;
    // How long an external texture converter may run before it is stopped and
    // the conversion refused.
    std::uint32_t converterTimeLimitMs = 120000;

    // --- loaded entry and command-enable flags ---
    CurrentEntry current;
    bool dataEnabled = false;
    bool pictureEnabled = false;
    bool modelEnabled = false;
    bool soundExportEnabled = false;
    bool soundImportEnabled = false;
    std::string pictureSizeText;
};

}  // namespace vantrel
