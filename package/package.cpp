/*
 * Opens a package data file or the music link and builds the Package that every later read relies
 * on. OpenPackageFile checks the name, completes or undoes an interrupted save in the folder, and
 * opens a descriptor. It then reads either the music link's stream count, or the shared index
 * followed by the chosen package's type table. LoadIndex must run before LoadTypeTable, because
 * the latter checks its count against the firstIndex and indexTable the former fills. ReadEntry
 * then turns a 1-based entry number into a music stream or an index record, and reads or unpacks
 * the bytes through the held descriptor.
 */
#include "package/package.hpp"

#include <unistd.h>

#include "base/bytes.hpp"
#include "base/file_io.hpp"
#include "base/text.hpp"
#include "codecs/container.hpp"
#include "package/journal.hpp"

namespace vantrel {

namespace {

// The position in this list is what ClassifyPackageName returns. Entries 0..4 must stay in package
// order, and entry 5 must stay BGMLINK.G1L to match kMusicLinkName.
constexpr const char* kAcceptedNames[] = {"LINKDATA0.BIN", "LINKDATA1.BIN", "LINKDATA2.BIN",
                                          "LINKDATA3.BIN", "LINKDATA4.BIN", "BGMLINK.G1L"};

Outcome LoadIndex(Package& p, const OpenRequest& request) {
    p.indexPath = p.folder / kIndexName;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(p.indexPath, bytes)) return Outcome::Fail(Msg::IndexUnreadable);
    std::array<std::uint32_t, 5> counts{};
    // Only the first 4 bytes of each of the five tables are read, but all five are needed, because
    // package k's first record is the sum of the counts before it. A missing table of any package
    // refuses the open, not only the chosen one's.
    for (std::uint32_t k = 0; k < 5; ++k) {
        const auto path = TypeTablePath(request.tablesFolder, k, request.language);
        std::uint8_t word[4];
        if (!ReadFileRange(path, 0, 4, word)) return Outcome::Fail(Msg::TypeTableUnreadable, {PathText(path)});
        counts[k] = LoadLE32(word);
    }
    ParseIndex(bytes, p.indexTable, p.indexTail);
    p.entryCounts = counts;
    std::uint32_t sum = 0;
    // Worked example: counts {10, 20, 5, 0, 7} give firstIndex {0, 10, 30, 35, 35}. Only the
    // chosen package's range is checked against the index, in LoadTypeTable.
    for (std::uint32_t k = 0; k < 5; ++k) {
        p.firstIndex[k] = sum;
        sum += counts[k];
    }
    return Outcome::Ok();
}

Outcome LoadTypeTable(Package& p, const OpenRequest& request, std::uint32_t k) {
    p.packageNumber = k;
    p.typeTablePath = TypeTablePath(request.tablesFolder, k, request.language);
    const std::string where = PathText(p.typeTablePath);
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(p.typeTablePath, bytes)) return Outcome::Fail(Msg::TypeTableUnreadable, {where});
    std::vector<std::uint32_t> offsets;
    if (!ParseTypeTable(bytes, offsets)) return Outcome::Fail(Msg::TypeTableDamaged, {where});
    // The first parsed value is the entry count, the same word LoadIndex read from this table's
    // first 4 bytes.
    const std::uint32_t count = offsets[0];
    // The entries of this package must all have records in the index.
    if (static_cast<std::uint64_t>(p.firstIndex[k]) + count > p.indexTable.size())
        return Outcome::Fail(Msg::IndexTooShort);
    p.typeTableOffsets = std::move(offsets);
    p.typeTableBytes = std::move(bytes);
    p.entryCount = count;
    return Outcome::Ok();
}

// The music link's stream count is the little-endian word at byte 20. The per-stream offset words
// follow from byte 24, one per stream, which LocateMusicStream reads later.
Outcome ReadMusicStreamCount(Package& p) {
    std::uint8_t word[4];
    if (!FileSystem::System().ReadAt(p.file->fd(), word, 4, 20)) return Outcome::Fail(Msg::MusicLinkDamaged);
    const std::uint32_t count = LoadLE32(word);
    // The offset table must lie inside the file.
    if (!InBounds(p.fileSize, 24, 4ull * count)) return Outcome::Fail(Msg::MusicLinkDamaged);
    p.entryCount = count;
    return Outcome::Ok();
}

Outcome OpenDescriptor(Package& p, FileSystem& files) {
    const int fd = files.OpenRead(p.path);
    // A file that cannot be opened gives a refusal with no message, which the editor shows as
    // nothing.
    if (fd < 0) return Outcome::Silent();
    // The descriptor is wrapped at once, so it is closed on every later failure path, including a
    // failed size query.
    p.file = std::make_shared<const OpenFile>(fd);
    const auto size = files.Size(fd);
    if (!size) return Outcome::Fail(Msg::EntryReadFailed);
    // This is the size at open time. Every later bounds check on reads through this descriptor
    // uses it.
    p.fileSize = *size;
    return Outcome::Ok();
}

}  // namespace

OpenFile::~OpenFile() {
    // Only a valid descriptor is closed. Copying is deleted, so each descriptor is closed once, by
    // its one owner.
    if (fd_ >= 0) ::close(fd_);
}

int ClassifyPackageName(const std::string& fileName) {
    // Comparison is on the upper-cased name, so "linkdata3.bin" gives 3.
    const std::string upper = AsciiUpper(fileName);
    for (int i = 0; i < 6; ++i)
        if (upper == kAcceptedNames[i]) return i;
    return -1;
}

std::filesystem::path TypeTablePath(const std::filesystem::path& tablesFolder, std::uint32_t k, int language) {
    const std::string name = "LINKDATA" + std::to_string(k) + ".DATAINFO";
    // Language 1 selects the folder itself, and any other value selects its CHT subfolder. For
    // example, k = 2 with language 0 gives tablesFolder/CHT/LINKDATA2.DATAINFO.
    return language == 1 ? tablesFolder / name : tablesFolder / "CHT" / name;
}

Outcome OpenPackageFile(const OpenRequest& request, PackageRef& out, FileSystem& files) {
    const std::filesystem::path& chosen = request.chosen;
    const std::string fileName = PathText(chosen.filename());
    const int which = ClassifyPackageName(fileName);
    if (which < 0) return Outcome::Fail(Msg::NameRefused);
    auto p = std::make_shared<Package>();
    p->path = chosen;
    p->fileName = fileName;
    // A bare name such as "LINKDATA0.BIN" has no parent, so "." keeps the folder non-empty.
    p->folder = chosen.has_parent_path() ? chosen.parent_path() : std::filesystem::path(".");
    // A save that was cut short in this folder is completed or undone first.
    if (Outcome recovered = RecoverInterruptedSave(p->folder, files); !recovered) return recovered;
    if (!FileSize(chosen)) return Outcome::Silent();
    if (Outcome o = OpenDescriptor(*p, files); !o) return o;
    if (which == kMusicLinkName) {
        p->kind = OpenedFile::MusicLink;
        // The music link has no package number of its own, so it keeps the one from the previous
        // open.
        p->packageNumber = request.previousPackageNumber;
        if (Outcome o = ReadMusicStreamCount(*p); !o) return o;
    } else {
        p->kind = OpenedFile::Package;
        if (Outcome o = LoadIndex(*p, request); !o) return o;
        if (Outcome o = LoadTypeTable(*p, request, static_cast<std::uint32_t>(which)); !o) return o;
    }
    out = std::move(p);
    return Outcome::Ok();
}

Outcome ReopenAfterSave(const Package& before, const std::vector<IndexRecord>* newTable, PackageRef& out,
                        FileSystem& files) {
    // Copies every field of the old package. Only the index table is replaced, and only when a new
    // one is given; counts, firstIndex and the type table stay as they were.
    auto p = std::make_shared<Package>(before);
    if (newTable != nullptr) p->indexTable = *newTable;
    // Drops this copy's share of the old descriptor. The old file stays open as long as `before`
    // or another holder still keeps it.
    p->file.reset();
    // A silent refusal from a missing file is turned into EntryReadFailed, so a file gone after a
    // save still produces a message.
    if (Outcome o = OpenDescriptor(*p, files); !o) return o.message.empty() ? Outcome::Fail(Msg::EntryReadFailed) : o;
    out = std::move(p);
    return Outcome::Ok();
}

std::optional<TypeRecord> ReadEntryTypeRecord(const Package& package, std::uint32_t j) {
    return ReadTypeRecord(package.typeTableBytes, package.typeTableOffsets, j);
}

const IndexRecord* RecordForEntry(const Package& package, std::uint32_t e) {
    if (package.kind != OpenedFile::Package || e == 0 || e > package.entryCount || package.packageNumber > 4)
        return nullptr;
    // Entry numbers are 1-based within the package. For example, package 2 with firstIndex 30 maps
    // e = 3 to index record 32. The sum is taken in 64 bits before it is checked against the table
    // size.
    const std::uint64_t pos = static_cast<std::uint64_t>(package.firstIndex[package.packageNumber]) + e - 1;
    if (pos >= package.indexTable.size()) return nullptr;
    return &package.indexTable[static_cast<std::size_t>(pos)];
}

std::vector<std::uint8_t> SerializeIndex(const Package& package) {
    return SerializeIndexRecords(package.indexTable, package.indexTail);
}

Outcome LocateMusicStream(const Package& package, std::uint32_t e, std::uint32_t& start, std::uint32_t& length) {
    const Outcome damaged = Outcome::Fail(Msg::MusicLinkDamaged);
    if (e == 0 || e > package.entryCount) return Outcome::Fail(Msg::EntryOutOfRange);
    FileSystem& files = FileSystem::System();
    std::uint8_t word[4];
    // Stream e's offset word sits at 20 + 4e, so stream 1 is at byte 24, just after the count.
    if (!InBounds(package.fileSize, 20 + 4ull * e, 4) || !files.ReadAt(package.file->fd(), word, 4, 20 + 4ull * e))
        return damaged;
    const std::uint32_t at = LoadLE32(word);
    if (!InBounds(package.fileSize, static_cast<std::uint64_t>(at) + 4, 4) ||
        !files.ReadAt(package.file->fd(), word, 4, static_cast<std::uint64_t>(at) + 4))
        return damaged;
    // The word 4 bytes into the stream is its payload length, and the stream spans that plus 32
    // bytes. For example, a payload of 1000 gives 1032 bytes from `at`.
    const std::uint64_t total = static_cast<std::uint64_t>(LoadLE32(word)) + 32;
    // The length must fit the 32-bit output, and the whole stream must lie inside the file.
    if (total > 0xFFFFFFFFull || !InBounds(package.fileSize, at, total)) return damaged;
    start = at;
    length = static_cast<std::uint32_t>(total);
    return Outcome::Ok();
}

Outcome ReadStoredEntry(int fd, std::uint64_t fileSize, const IndexRecord& record, std::vector<std::uint8_t>& dest,
                        unsigned threads) {
    const Outcome readFailed = Outcome::Fail(Msg::EntryReadFailed);
    FileSystem& files = FileSystem::System();
    // The whole stored range must lie inside the file before any branch reads from it.
    if (!InBounds(fileSize, record.offset, record.storedSize) || record.size <= 4) return readFailed;
    if (record.compressed == 0) {
        // An entry stored as-is must have its stored size equal its size.
        if (record.size != record.storedSize) return readFailed;
        dest.resize(record.size);
        if (!files.ReadAt(fd, dest.data(), dest.size(), record.offset)) return readFailed;
        return Outcome::Ok();
    }
    // Only flag 1 means compressed; any other nonzero flag is refused.
    if (record.compressed != 1) return readFailed;
    // One read of the stored bytes into a work buffer kept per thread (up to a
    // bound, so a huge entry does not stay in memory afterwards): thread-local
    // so that readers on several threads (a batch, a save beside the editor)
    // never share it, and so that reading many entries does not allocate for
    // each.
    constexpr std::size_t kKeptWorkBuffer = 64u << 20;
    thread_local std::vector<std::uint8_t> work;
    // The buffer only grows, so a smaller entry reuses an earlier, larger allocation.
    if (work.size() < record.storedSize) work.resize(record.storedSize);
    // The span covers only this record's stored bytes, because the buffer may be longer from an
    // earlier entry.
    const std::span<const std::uint8_t> stored(work.data(), record.storedSize);
    Outcome result = files.ReadAt(fd, work.data(), record.storedSize, record.offset)
                         ? UnpackContainer(stored, record.size, dest, threads)
                         : readFailed;
    if (work.size() > kKeptWorkBuffer) std::vector<std::uint8_t>().swap(work);
    return result;
}

Outcome ReadStoredEntry(const std::filesystem::path& packagePath, const IndexRecord& record,
                        std::vector<std::uint8_t>& dest, unsigned threads) {
    FileSystem& files = FileSystem::System();
    // Opens a descriptor of its own. The holder closes it on every return path below.
    const int fd = files.OpenRead(packagePath);
    if (fd < 0) return Outcome::Fail(Msg::EntryReadFailed);
    const OpenFile holder(fd);
    const auto size = files.Size(fd);
    if (!size) return Outcome::Fail(Msg::EntryReadFailed);
    return ReadStoredEntry(fd, *size, record, dest, threads);
}

Outcome ReadEntry(const Package& package, std::uint32_t e, std::vector<std::uint8_t>& dest, unsigned threads) {
    // The music link has no index records, so its streams are located through its own offset
    // table.
    if (package.isMusicLink()) {
        std::uint32_t start = 0, length = 0;
        if (Outcome o = LocateMusicStream(package, e, start, length); !o) return o;
        dest.resize(length);
        if (!FileSystem::System().ReadAt(package.file->fd(), dest.data(), length, start))
            return Outcome::Fail(Msg::MusicLinkDamaged);
        return Outcome::Ok();
    }
    const IndexRecord* record = RecordForEntry(package, e);
    if (record == nullptr) return Outcome::Fail(Msg::EntryOutOfRange);
    // An entry with both sizes 0 returns an empty result here, because ReadStoredEntry refuses any
    // size of 4 bytes or less.
    if (record->size == 0 && record->storedSize == 0) {
        dest.clear();  // an empty entry: nothing to read
        return Outcome::Ok();
    }
    return ReadStoredEntry(package.file->fd(), package.fileSize, *record, dest, threads);
}

}  // namespace vantrel
