/*
 * Patches a package file in place, backed by an undo log in the package's folder. Begin opens the
 * package and records its size. The first Apply creates the log and syncs it with a CRC-checked
 * header. Each Apply appends the old bytes of its patches to the log, syncs, and only then writes
 * the new bytes. Commit syncs the package and removes the log. RollBack, or Commit after a failed
 * Apply, runs RollBackUndoLog. That function also works on its own on a log left on disk: it
 * writes back every complete record, newest first, then deletes the log.
 */
#include "package/in_place.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/bytes.hpp"
#include "base/file_io.hpp"

namespace vantrel {

namespace {

// The log starts with these 8 bytes, a 32-bit name length, the package file name and a CRC-32 over
// all of them.
constexpr char kLogMagic[8] = {'V', 'T', 'U', 'N', 'D', 'O', '0', '1'};
constexpr std::uint32_t kRecordMagic = 0x52444E55;
// Record header: tag, 64-bit package offset, 32-bit length, 32-bit CRC. The old bytes follow it.
constexpr std::size_t kRecordHeader = 4 + 8 + 4 + 4;
// Names longer than this are not package names.
constexpr std::uint32_t kMaxName = 255;

void StoreLE64(std::uint8_t* p, std::uint64_t v) {
    StoreLE32(p, static_cast<std::uint32_t>(v));
    StoreLE32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t LoadLE64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(LoadLE32(p)) | (static_cast<std::uint64_t>(LoadLE32(p + 4)) << 32);
}

// zlib's crc32 takes a uInt length, so larger buffers go in pieces of at most 2^30 bytes. Chaining
// the pieces gives the same CRC as one call.
std::uint32_t Crc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    uLong c = crc;
    while (size > 0) {
        const std::size_t piece = std::min<std::size_t>(size, 1u << 30);
        c = ::crc32(c, data, static_cast<uInt>(piece));
        data += piece;
        size -= piece;
    }
    return static_cast<std::uint32_t>(c);
}

// The CRC also covers the stored offset and length, so a record with a torn header fails the
// check. crc32(0, Z_NULL, 0) is zlib's initial value.
std::uint32_t RecordCrc(std::uint64_t offset, std::uint32_t length, const std::uint8_t* data) {
    std::uint8_t head[12];
    StoreLE64(head, offset);
    StoreLE32(head + 8, length);
    std::uint32_t crc = Crc(static_cast<std::uint32_t>(::crc32(0L, Z_NULL, 0)), head, sizeof head);
    return Crc(crc, data, length);
}

std::vector<std::uint8_t> LogHeader(const std::string& packageName) {
    std::vector<std::uint8_t> h(sizeof kLogMagic + 4);
    std::memcpy(h.data(), kLogMagic, sizeof kLogMagic);
    StoreLE32(h.data() + 8, static_cast<std::uint32_t>(packageName.size()));
    h.insert(h.end(), packageName.begin(), packageName.end());
    const std::uint32_t crc = Crc(static_cast<std::uint32_t>(::crc32(0L, Z_NULL, 0)), h.data(), h.size());
    h.resize(h.size() + 4);
    StoreLE32(h.data() + h.size() - 4, crc);
    return h;
}

// Only a single path component passes, so rollback opens a file directly in the log's folder. A
// failing name makes rollback leave every package alone.
bool PlainName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxName && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

Outcome Failed(const Message& what) { return Outcome::Fail(WithSystemError(what)); }

}  // namespace

// Closes without syncing or removing the log, so a writer dropped before Commit leaves its log for
// RollBackUndoLog.
InPlaceWriter::~InPlaceWriter() { CloseAll(); }

void InPlaceWriter::CloseAll() {
    if (packageFd_ >= 0) files_->Close(packageFd_);
    if (logFd_ >= 0) files_->Close(logFd_);
    packageFd_ = -1;
    logFd_ = -1;
}

Outcome InPlaceWriter::Begin(FileSystem& files, const std::filesystem::path& packagePath) {
    files_ = &files;
    packagePath_ = packagePath;
    // A bare file name gets "." as its folder, and the log goes there.
    folder_ = packagePath.has_parent_path() ? packagePath.parent_path() : std::filesystem::path(".");
    const std::string name = PathText(packagePath.filename());
    packageFd_ = files.OpenReadWrite(packagePath);
    if (packageFd_ < 0) return Failed(Message(Msg::FsOpen, {name}));
    const auto size = files.Size(packageFd_);
    if (!size) {
        const Outcome o = Failed(Message(Msg::FsRead, {name}));
        CloseAll();
        return o;
    }
    // Patches are bounds-checked against this size, taken once at Begin.
    packageSize_ = *size;
    return Outcome::Ok();
}

Outcome InPlaceWriter::Apply(const std::vector<InPlacePatch>& patches) {
    const std::string name = PathText(packagePath_.filename());
    // After a failed Apply, further patches are refused until Commit or RollBack clears failed_.
    if (packageFd_ < 0 || failed_) return Outcome::Fail(Message(Msg::FsWrite, {name}));
    for (const auto& p : patches)
        if (p.bytes.size() > 0xFFFFFFFFull || !InBounds(packageSize_, p.offset, p.bytes.size()))
            return Outcome::Fail(Message(Msg::FsWrite, {name}));
    failed_ = true;  // until every step below has succeeded
    const auto logPath = folder_ / kUndoLogName;
    if (logFd_ < 0) {
        // The log comes into being complete with its header, before any byte
        // of the package changes.
        logFd_ = files_->Create(logPath, 0600);
        if (logFd_ < 0) return Failed(Message(Msg::FsCreateTemp, {kUndoLogName}));
        const auto header = LogHeader(name);
        // Syncing the folder makes the log's directory entry durable too.
        if (!files_->WriteAt(logFd_, header.data(), header.size(), 0) || !files_->Sync(logFd_) ||
            !files_->SyncFolder(folder_)) {
            const Outcome o = Failed(Message(Msg::FsWriteTemp, {kUndoLogName}));
            files_->Close(logFd_);
            logFd_ = -1;
            // Removed so that a later rollback finds no half-made log.
            files_->Remove(logPath);
            return o;
        }
        logEnd_ = header.size();
    }
    // The old bytes of every patch, then one flush.
    std::uint64_t end = logEnd_;
    for (const auto& p : patches) {
        const auto length = static_cast<std::uint32_t>(p.bytes.size());
        std::vector<std::uint8_t> record(kRecordHeader + length);
        if (length > 0 && !files_->ReadAt(packageFd_, record.data() + kRecordHeader, length, p.offset))
            return Failed(Message(Msg::FsRead, {name}));
        StoreLE32(record.data(), kRecordMagic);
        StoreLE64(record.data() + 4, p.offset);
        StoreLE32(record.data() + 12, length);
        StoreLE32(record.data() + 16, RecordCrc(p.offset, length, record.data() + kRecordHeader));
        // Records completed before a failure here can still be replayed, because the package bytes
        // they hold have not changed yet.
        if (!files_->WriteAt(logFd_, record.data(), record.size(), end))
            return Failed(Message(Msg::FsWriteTemp, {kUndoLogName}));
        end += record.size();
    }
    // One sync for all records before the package is touched, so every old byte is durable if
    // patching is cut short.
    if (!files_->Sync(logFd_)) return Failed(Message(Msg::FsWriteTemp, {kUndoLogName}));
    logEnd_ = end;
    // Only now the package.
    for (const auto& p : patches)
        if (!p.bytes.empty() && !files_->WriteAt(packageFd_, p.bytes.data(), p.bytes.size(), p.offset))
            return Failed(Message(Msg::FsWrite, {name}));
    failed_ = false;
    return Outcome::Ok();
}

Outcome InPlaceWriter::Commit() {
    const std::string name = PathText(packagePath_.filename());
    if (packageFd_ < 0) return Outcome::Ok();
    if (failed_) return RollBack();
    if (logFd_ < 0) {  // nothing was written
        CloseAll();
        return Outcome::Ok();
    }
    // The package must be durable before the log goes. Otherwise a crash could lose the new bytes
    // with no old ones left to restore.
    if (!files_->Sync(packageFd_)) return Failed(Message(Msg::FsWrite, {name}));
    CloseAll();
    // If removal fails the log remains, and a later RollBackUndoLog would undo these committed
    // patches.
    if (!files_->Remove(folder_ / kUndoLogName) || !files_->SyncFolder(folder_))
        return Failed(Message(Msg::FsRemoveTemp, {kUndoLogName}));
    return Outcome::Ok();
}

Outcome InPlaceWriter::RollBack() {
    // Without a log, this writer changed no package byte.
    const bool logged = logFd_ >= 0;
    CloseAll();
    failed_ = false;
    if (!logged) return Outcome::Ok();
    // Replays from the log on disk, the same path used when a log is found later.
    return RollBackUndoLog(folder_, *files_);
}

Outcome RollBackUndoLog(const std::filesystem::path& folder, FileSystem& files) {
    const auto logPath = folder / kUndoLogName;
    if (!FileSystem::Exists(logPath)) return Outcome::Ok();
    const int logFd = files.OpenRead(logPath);
    if (logFd < 0) return Failed(Message(Msg::FsRead, {kUndoLogName}));
    struct Record {
        std::uint64_t logOffset, packageOffset;
        std::uint32_t length;
    };
    std::vector<Record> records;
    std::string packageName;
    bool headerIntact = false;
    Outcome result = Outcome::Ok();
    const auto logSize = files.Size(logFd);
    if (!logSize) result = Failed(Message(Msg::FsRead, {kUndoLogName}));
    // A log shorter than the 12 bytes of magic and name length is treated as headerless and just
    // deleted.
    if (result && *logSize >= sizeof kLogMagic + 8) {
        std::uint8_t head[12];
        if (!files.ReadAt(logFd, head, sizeof head, 0)) {
            result = Failed(Message(Msg::FsRead, {kUndoLogName}));
        } else if (std::memcmp(head, kLogMagic, sizeof kLogMagic) == 0) {
            const std::uint32_t nameLength = LoadLE32(head + 8);
            // The name and the header's CRC must fit, e.g. a 9-byte name needs a log of at least
            // 12 + 9 + 4 = 25 bytes.
            if (nameLength <= kMaxName && InBounds(*logSize, 12, nameLength + 4ull)) {
                std::vector<std::uint8_t> h(12 + nameLength + 4);
                if (files.ReadAt(logFd, h.data(), h.size(), 0) &&
                    Crc(static_cast<std::uint32_t>(::crc32(0L, Z_NULL, 0)), h.data(), h.size() - 4) ==
                        LoadLE32(h.data() + h.size() - 4)) {
                    packageName.assign(h.begin() + 12, h.end() - 4);
                    headerIntact = PlainName(packageName);
                }
                std::uint64_t pos = h.size();
                std::vector<std::uint8_t> data;
                // Reading stops at the first record that is cut short, lacks the tag or fails its
                // CRC. Only records before it are replayed.
                while (headerIntact && InBounds(*logSize, pos, kRecordHeader)) {
                    std::uint8_t rh[kRecordHeader];
                    if (!files.ReadAt(logFd, rh, sizeof rh, pos) || LoadLE32(rh) != kRecordMagic) break;
                    const std::uint64_t offset = LoadLE64(rh + 4);
                    const std::uint32_t length = LoadLE32(rh + 12);
                    if (!InBounds(*logSize, pos + kRecordHeader, length)) break;
                    data.resize(length);
                    if (length > 0 && !files.ReadAt(logFd, data.data(), length, pos + kRecordHeader)) break;
                    if (RecordCrc(offset, length, data.data()) != LoadLE32(rh + 16)) break;
                    // Keeps the data's position in the log, and the data is read again at replay.
                    records.push_back({pos + kRecordHeader, offset, length});
                    pos += kRecordHeader + length;
                }
            }
        }
    }
    // A log without an intact header was cut short while it was made, before
    // any byte of the package changed.
    if (result && headerIntact && !records.empty()) {
        const int fd = files.OpenReadWrite(folder / packageName);
        if (fd < 0) {
            result = Failed(Message(Msg::FsOpen, {packageName}));
        } else {
            std::vector<std::uint8_t> data;
            // Newest record first, so where patches overlapped, the oldest saved bytes are written
            // last and stay.
            for (auto r = records.rbegin(); result && r != records.rend(); ++r) {
                data.resize(r->length);
                if (r->length > 0 && (!files.ReadAt(logFd, data.data(), r->length, r->logOffset) ||
                                      !files.WriteAt(fd, data.data(), r->length, r->packageOffset)))
                    result = Failed(Message(Msg::FsWrite, {packageName}));
            }
            if (result && !files.Sync(fd)) result = Failed(Message(Msg::FsWrite, {packageName}));
            // A close error counts only when nothing failed before it.
            if (!files.Close(fd) && result) result = Failed(Message(Msg::FsClose, {packageName}));
        }
    }
    files.Close(logFd);
    // On failure the log is kept, so the rollback can be run again.
    if (!result) return result;
    if (!files.Remove(logPath) || !files.SyncFolder(folder)) return Failed(Message(Msg::FsRemove, {kUndoLogName}));
    return Outcome::Ok();
}

}  // namespace vantrel
