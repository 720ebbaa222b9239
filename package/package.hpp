#pragma once
// An opened package: the chosen file, the shared index LINKDATA.IDX and the
// type table of the chosen package data file (or the stream table of the
// music link), and an open descriptor of the file. A Package never changes
// once opened: it is shared (std::shared_ptr<const Package>) by the editing
// session, a save in progress and any reader on another thread; a save makes
// a new one. Every read goes through the open descriptor, so a reader keeps
// seeing the file that was opened even while a save replaces it on disk.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.hpp"
#include "base/outcome.hpp"
#include "codecs/index_record.hpp"
#include "codecs/type_table.hpp"

namespace vantrel {

enum class OpenedFile { None, Package, MusicLink };

// Which file a chosen name is: 0..4 for LINKDATA0.BIN..LINKDATA4.BIN, 5 for
// BGMLINK.G1L, -1 for any other name. Letter case does not matter.
int ClassifyPackageName(const std::string& fileName);
inline constexpr int kMusicLinkName = 5;

// The type table of package k in a tables folder for a language setting
// (1: in the folder itself, 0: in its CHT subfolder).
std::filesystem::path TypeTablePath(const std::filesystem::path& tablesFolder, std::uint32_t k, int language);

// An open file descriptor, closed when the last holder lets go.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

struct Package {
    OpenedFile kind = OpenedFile::None;
    std::filesystem::path path;    // the chosen file
    std::string fileName;          // UTF-8, letter case as chosen
    std::filesystem::path folder;  // never empty ("." for a bare name)
    std::filesystem::path indexPath;
    std::filesystem::path typeTablePath;
    std::uint32_t packageNumber = 0;  // 0..4 (the last one for the music link)
    std::uint32_t entryCount = 0;     // entries of the package, or streams of the music link

    // Package data files only.
    std::vector<IndexRecord> indexTable;
    std::vector<std::uint8_t> indexTail;  // bytes past the last whole record, kept as read
    std::array<std::uint32_t, 5> entryCounts{};
    std::array<std::uint32_t, 5> firstIndex{};
    std::vector<std::uint32_t> typeTableOffsets;  // count, then one offset per entry
    std::vector<std::uint8_t> typeTableBytes;     // the open package's type table, read whole

    std::shared_ptr<const OpenFile> file;
    std::uint64_t fileSize = 0;  // when opened

    bool isMusicLink() const { return kind == OpenedFile::MusicLink; }
};

using PackageRef = std::shared_ptr<const Package>;

struct OpenRequest {
    std::filesystem::path chosen;
    std::filesystem::path tablesFolder;  // the folder of the type tables in use
    int language = 0;                    // 1 Japanese tables, 0 traditional-Chinese tables (CHT/)
    std::uint32_t previousPackageNumber = 0;  // kept by a music-link open
};

// Classifies the name, completes or undoes a save that was cut short in the
// folder, opens the file and reads the index and the type tables (package
// data files) or the stream count (music link). A missing file of an accepted
// name gives a refusal with an empty message (the editor says nothing then).
Outcome OpenPackageFile(const OpenRequest& request, PackageRef& out, FileSystem& files = FileSystem::System());

// The same package after a save: the new index table, and the file opened
// again (the save may have put a new file in its place).
Outcome ReopenAfterSave(const Package& before, const std::vector<IndexRecord>* newTable, PackageRef& out,
                        FileSystem& files = FileSystem::System());

// The type record of the entry at 0-based position j of the package.
std::optional<TypeRecord> ReadEntryTypeRecord(const Package& package, std::uint32_t j);

// The index record of entry e (1-based), or null when e is not an entry of it.
const IndexRecord* RecordForEntry(const Package& package, std::uint32_t e);

// LINKDATA.IDX bytes for the package's table.
std::vector<std::uint8_t> SerializeIndex(const Package& package);

// Reads entry e as the reader shows it: the stored bytes, unpacked when the
// record marks them compressed (package data files), or the stream of the
// music link (payload length + 32 bytes from the stream's start). `offset`
// receives the record's offset or the stream's start.
Outcome ReadEntry(const Package& package, std::uint32_t e, std::vector<std::uint8_t>& dest, unsigned threads = 0);

// Reads the stored bytes of a record from an open package file and unpacks
// them when the record marks them compressed. Refused: a record outside the
// file, a size of 4 bytes or less, a stored-as-is entry whose sizes differ, a
// compressed flag other than 0 and 1, a damaged container.
Outcome ReadStoredEntry(int fd, std::uint64_t fileSize, const IndexRecord& record, std::vector<std::uint8_t>& dest,
                        unsigned threads = 0);
Outcome ReadStoredEntry(const std::filesystem::path& packagePath, const IndexRecord& record,
                        std::vector<std::uint8_t>& dest, unsigned threads = 0);

// The stream start and length (payload + 32) of stream e of the music link.
Outcome LocateMusicStream(const Package& package, std::uint32_t e, std::uint32_t& start, std::uint32_t& length);

}  // namespace vantrel
