/*
 * Encodes and decodes the save journal as text lines sealed by a CRC line, provides helpers that
 * write and read whole files through the FileSystem operations, and brings an interrupted save to
 * a consistent state. Recovery runs in a fixed order. First it writes back an in-place batch's
 * undo log. Then it finishes or undoes the save the journal names. Last it removes the temporary
 * files left in the folder. The journal is removed only after its own recovery succeeded, so a
 * recovery that is itself cut short runs again on the next open.
 */
#include "package/journal.hpp"

#include <zlib.h>

#include <charconv>
#include <map>

#include "base/file_io.hpp"
#include "base/messages.hpp"
#include "package/in_place.hpp"
#include "package/package.hpp"
#include "base/text.hpp"

namespace vantrel {

namespace {

// Must be the journal's first line exactly; DecodeJournal refuses any text whose first line
// differs.
constexpr const char* kJournalHeader = "vantrel save journal 1";

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A plain file name of the folder: no separators, not "." or "..".
bool IsPlainName(const std::string& name) {
    // Decoded names are joined to the folder path, so this keeps a journal from naming a file
    // outside the folder or the folder itself.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    // The whole string must be a number: "12a" fails because ptr stops before end, and an empty
    // string fails too, which is how a missing field is refused.
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
    // Starting value from zlib; an empty span skips the loop and returns it unchanged.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes lengths of 32 bits: feed large buffers in pieces.
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Pieces of 1 << 30 bytes stay below uInt's limit; a 3 GiB buffer takes three calls, with
        // the running crc carried across them.
        const std::size_t piece = std::min<std::size_t>(bytes.size() - pos, 1u << 30);
        crc = ::crc32(crc, bytes.data() + pos, static_cast<uInt>(piece));
        pos += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

Outcome RecoveryFailed(const Message& detail) { return Outcome::Fail(Msg::RecoveryFailed, {detail}); }

Outcome RecoverAppend(FileSystem& files, const std::filesystem::path& folder, const SaveJournal& j) {
    const auto indexPath = folder / kIndexName;
    std::vector<std::uint8_t> index;
    if (!ReadFileWhole(files, indexPath, index)) return RecoveryFailed(WithSystemError(Message(Msg::FsRead, {"LINKDATA.IDX"})));
    // Committed once the index on disk differs from the recorded one in length or CRC. For
    // example, a journal records length 640 and the index is now 672 bytes, so the package is kept
    // as it is.
    const bool committed = !(index.size() == j.indexLength && IndexChecksum(index) == j.indexChecksum);
    if (!committed) {
        // The index still describes the package before the save: the bytes
        // appended behind its old end belong to nothing.
        const auto packagePath = folder / j.package;
        const int fd = files.OpenReadWrite(packagePath);
        if (fd < 0) return RecoveryFailed(WithSystemError(Message(Msg::FsOpen, {j.package})));
        const auto size = files.Size(fd);
        bool ok = size.has_value();
        // Cuts only a package longer than recorded; a shorter or equal one is left alone. The
        // flush makes the cut durable before the journal is removed.
        if (ok && *size > j.packageLength) ok = files.Truncate(fd, j.packageLength) && files.Sync(fd);
        const Message error = ok ? Message() : WithSystemError(Message(Msg::FsTruncate, {j.package}));
        // Close is always attempted, but its failure is reported only when the truncation
        // succeeded, so the first error wins.
        if (!files.Close(fd) && ok) return RecoveryFailed(WithSystemError(Message(Msg::FsClose, {j.package})));
        if (!ok) return RecoveryFailed(error);
    }
    // Runs whether or not the save got through, removing LINKDATA.IDX + kNewSuffix.
    if (!files.Remove(indexPath.string() + kNewSuffix))
        return RecoveryFailed(WithSystemError(Msg::FsRemoveTempIndex));
    return Outcome::Ok();
}

Outcome RecoverFull(FileSystem& files, const std::filesystem::path& folder, const SaveJournal& j) {
    // The package first, then the index: the order in which the save switches.
    const std::pair<std::string, std::string> steps[] = {{j.newPackage, j.package}, {j.newIndex, kIndexName}};
    for (const auto& [from, to] : steps) {
        // A missing new file was already renamed, by the save or by an earlier recovery, so a
        // rerun after another interruption only does the renames still left.
        if (!FileSystem::Exists(folder / from)) continue;
        if (!files.Rename(folder / from, folder / to))
            return RecoveryFailed(WithSystemError(Message(Msg::FsReplaceWith, {from, to})));
    }
    // The renames are durable only after this folder flush, which comes before the caller removes
    // the journal.
    if (!files.SyncFolder(folder)) return RecoveryFailed(WithSystemError(Msg::FsWriteFolder));
    return Outcome::Ok();
}

}  // namespace

std::uint32_t IndexChecksum(std::span<const std::uint8_t> bytes) { return Crc(bytes); }

std::vector<std::uint8_t> EncodeJournal(const SaveJournal& j) {
    std::string text = std::string(kJournalHeader) + "\n";
    text += std::string("kind=") + (j.kind == SaveJournal::Kind::Append ? "append" : "full") + "\n";
    text += "package=" + j.package + "\n";
    if (j.kind == SaveJournal::Kind::Append) {
        text += "package-length=" + std::to_string(j.packageLength) + "\n";
        text += "index-length=" + std::to_string(j.indexLength) + "\n";
        text += "index-checksum=" + std::to_string(j.indexChecksum) + "\n";
    } else {
        text += "new-package=" + j.newPackage + "\n";
        text += "new-index=" + j.newIndex + "\n";
    }
    // The CRC covers every byte before the check line, header included; DecodeJournal recomputes
    // it over exactly that prefix.
    const std::uint32_t check =
        Crc(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    text += "check=" + std::to_string(check) + "\n";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::optional<SaveJournal> DecodeJournal(std::span<const std::uint8_t> bytes) {
    const std::string text(bytes.begin(), bytes.end());
    // Takes the last "check=" and requires a final newline, so a journal cut short in or before
    // its check line is refused.
    const std::size_t checkAt = text.rfind("check=");
    if (checkAt == std::string::npos || text.empty() || text.back() != '\n') return std::nullopt;
    std::uint32_t check = 0;
    // Digits lie between "check=" and the final newline: for "check=123\n" at checkAt 40 the text
    // is 50 long, and substr(46, 3) gives "123".
    if (!ParseNumber(text.substr(checkAt + 6, text.size() - checkAt - 7), check)) return std::nullopt;
    if (Crc(bytes.first(checkAt)) != check) return std::nullopt;

    std::map<std::string, std::string> fields;
    std::size_t pos = 0;
    bool first = true;
    while (pos < checkAt) {
        const std::size_t end = text.find('\n', pos);
        // Each line must end before the check line. A "check=" that starts mid-line puts the found
        // newline past checkAt, and the journal is refused.
        if (end == std::string::npos || end > checkAt) return std::nullopt;
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (first) {
            if (line != kJournalHeader) return std::nullopt;
            first = false;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return std::nullopt;
        // Splits at the first '=', so values may contain '='. A repeated key keeps its last value,
        // and unknown keys are ignored.
        fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    SaveJournal j;
    // operator[] gives an empty string for a missing key, which then fails the kind test,
    // IsPlainName or ParseNumber.
    const std::string kind = fields["kind"];
    j.package = fields["package"];
    if (!IsPlainName(j.package)) return std::nullopt;
    if (kind == "append") {
        j.kind = SaveJournal::Kind::Append;
        if (!ParseNumber(fields["package-length"], j.packageLength) ||
            !ParseNumber(fields["index-length"], j.indexLength) ||
            !ParseNumber(fields["index-checksum"], j.indexChecksum))
            return std::nullopt;
    } else if (kind == "full") {
        j.kind = SaveJournal::Kind::Full;
        j.newPackage = fields["new-package"];
        j.newIndex = fields["new-index"];
        if (!IsPlainName(j.newPackage) || !IsPlainName(j.newIndex)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return j;
}

bool WriteFileDurably(FileSystem& files, const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      unsigned mode) {
    const int fd = files.Create(path, mode);
    if (fd < 0) return false;
    // Empty content skips the write but is still flushed, so an empty file is created durably.
    bool ok = (bytes.empty() || files.WriteAt(fd, bytes.data(), bytes.size(), 0)) && files.Sync(fd);
    if (!files.Close(fd)) ok = false;
    if (!ok) {
        // errno is kept across the cleanup so the caller's WithSystemError names the step that
        // failed.
        const int saved = errno;
        files.Remove(path);
        errno = saved;
    }
    return ok;
}

bool ReadFileWhole(FileSystem& files, const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    const int fd = files.OpenRead(path);
    if (fd < 0) return false;
    const auto size = files.Size(fd);
    bool ok = size.has_value();
    std::vector<std::uint8_t> bytes;
    if (ok) {
        // The buffer is sized from the file's current size. out is replaced only on success, so a
        // failed read leaves the caller's vector as it was.
        bytes.resize(static_cast<std::size_t>(*size));
        ok = bytes.empty() || files.ReadAt(fd, bytes.data(), bytes.size(), 0);
    }
    const int saved = errno;
    files.Close(fd);
    errno = saved;
    if (ok) out = std::move(bytes);
    return ok;
}

bool WriteJournal(FileSystem& files, const std::filesystem::path& folder, const SaveJournal& journal) {
    const auto path = folder / kJournalName;
    const auto temp = folder / (std::string(kJournalName) + kNewSuffix);
    if (!WriteFileDurably(files, temp, EncodeJournal(journal), 0644)) return false;
    // The rename makes the switch atomic: the journal name shows either no file or a complete,
    // flushed one.
    if (!files.Rename(temp, path)) {
        const int saved = errno;
        files.Remove(temp);
        errno = saved;
        return false;
    }
    if (!files.SyncFolder(folder)) {
        // The journal may or may not be on disk: take it back so that the
        // save stops with the folder as it was.
        const int saved = errno;
        files.Remove(path);
        errno = saved;
        return false;
    }
    return true;
}

bool RemoveJournal(FileSystem& files, const std::filesystem::path& folder) {
    // Short-circuits: when the remove fails, the folder is not flushed.
    return files.Remove(folder / kJournalName) && files.SyncFolder(folder);
}

bool IsSaveTemporaryName(const std::string& fileName) {
    for (const char* suffix : {kNewSuffix, kPartsSuffix}) {
        if (!EndsWith(fileName, suffix)) continue;
        const std::string base = fileName.substr(0, fileName.size() - std::string(suffix).size());
        // The base may be a package name, the index name in any letter case, or the journal's own
        // name, so "linkdata.idx.vantrel-new" matches.
        if (ClassifyPackageName(base) >= 0 || AsciiUpper(base) == kIndexName || base == kJournalName) return true;
    }
    return false;
}

Outcome RecoverInterruptedSaveLocked(const std::filesystem::path& folder, FileSystem& files) {
    // A batch that overwrote parts of a package in place and stopped before
    // it finished: its old bytes go back first.
    if (Outcome undone = RollBackUndoLog(folder, files); !undone) return RecoveryFailed(undone.message);
    const auto journalPath = folder / kJournalName;
    if (FileSystem::Exists(journalPath)) {
        std::vector<std::uint8_t> bytes;
        if (!ReadFileWhole(files, journalPath, bytes))
            return RecoveryFailed(WithSystemError(Message(Msg::FsRead, {kJournalName})));
        const auto journal = DecodeJournal(bytes);
        if (!journal) return RecoveryFailed(Message(Msg::JournalDamaged, {kJournalName}));
        // A failed recovery returns before RemoveJournal, leaving the journal for the next
        // attempt.
        const Outcome done = journal->kind == SaveJournal::Kind::Append ? RecoverAppend(files, folder, *journal)
                                                                         : RecoverFull(files, folder, *journal);
        if (!done) return done;
        if (!RemoveJournal(files, folder))
            return RecoveryFailed(WithSystemError(Message(Msg::FsRemove, {kJournalName})));
    }
    // Whatever temporary files are left belong to a save that stopped before
    // it changed anything.
    std::error_code ec;
    // Paths are collected first and removed after the scan, so removals do not disturb the
    // iteration. A scan error ends the loop quietly with what was found so far.
    std::vector<std::filesystem::path> strays;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsSaveTemporaryName(PathText(it->path().filename()))) strays.push_back(it->path());
    for (const auto& stray : strays)
        if (!files.Remove(stray)) return RecoveryFailed(WithSystemError(Message(Msg::FsRemoveTemp, {PathText(stray)})));
    return Outcome::Ok();
}

Outcome RecoverInterruptedSave(const std::filesystem::path& folder, FileSystem& files) {
    FolderLock lock;
    if (!lock.TryLock(folder)) return Outcome::Ok();  // a save is running there (or no such folder)
    return RecoverInterruptedSaveLocked(folder, files);
}

}  // namespace vantrel
