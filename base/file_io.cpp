/*
 * Implements the whole-file and range helpers on top of a FileSystem, so each read, write, flush
 * and rename can be counted or made to fail. Only FileSize and the mode lookup in
 * ReplaceFileAtomically call stat directly. Writers take their permissions from NewFileMode, which
 * is computed once per process. ReplaceFileAtomically names its temporary file with
 * TemporarySibling in the target's own folder, so the final rename stays within one folder.
 */
#include "base/file_io.hpp"

#include "base/file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace vantrel {

namespace {

fs::path TemporarySibling(const fs::path& path) {
    // Process-wide: names of temporary files must differ between threads too.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    // A fresh random value XORed with the multiplied counter, so successive calls in one process
    // get different tags even if the random source repeats; report.ini becomes report.ini.vtmp
    // followed by the decimal tag.
    const unsigned tag = rd() ^ (counter.fetch_add(1) * 2654435761u);
    return path.parent_path() / (path.filename().string() + ".vtmp" + std::to_string(tag));
}

// The permissions a new file gets: 0666 narrowed by the process's umask, read
// once (without changing it) from the kernel's status of the process.
unsigned NewFileMode() {
    static const unsigned mode = [] {
        // Fallback when the status file cannot be read or has no Umask line: 022, which gives mode
        // 0644.
        unsigned mask = 022;
        if (FILE* status = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, status) != nullptr) {
                unsigned value = 0;
                // The Umask field is written in octal, such as 0022, so it is parsed with %o.
                if (std::sscanf(line, "Umask: %o", &value) == 1) {
                    mask = value;
                    break;
                }
            }
            std::fclose(status);
        }
        return 0666u & ~mask;
    }();
    return mode;
}

}  // namespace

std::optional<std::uint64_t> FileSize(const fs::path& path) {
    struct stat st {};
    // Directories, devices and other non-regular entries give nothing, the same as a failed stat.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool ReadFileRange(const fs::path& path, std::uint64_t start, std::size_t count, std::uint8_t* buffer,
                   FileSystem& files) {
    const int fd = files.OpenRead(path);
    if (fd < 0) return false;
    // ReadAt fails when the file holds fewer than count bytes after start.
    const bool ok = files.ReadAt(fd, buffer, count, start);
    files.Close(fd);
    return ok;
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& out, FileSystem& files) {
    if (!FileSize(path)) return false;  // regular files only
    const int fd = files.OpenRead(path);
    if (fd < 0) return false;
    const auto size = files.Size(fd);
    std::vector<std::uint8_t> bytes;
    bool ok = size.has_value();
    if (ok) {
        // The size comes from the open descriptor. out is replaced only when everything succeeds,
        // so on failure it keeps its earlier contents.
        bytes.resize(static_cast<std::size_t>(*size));
        ok = bytes.empty() || files.ReadAt(fd, bytes.data(), bytes.size(), 0);
    }
    files.Close(fd);
    if (ok) out = std::move(bytes);
    return ok;
}

bool WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes, FileSystem& files) {
    const int fd = files.Create(path, NewFileMode());
    if (fd < 0) return false;
    // An empty span skips the write, but the file is still created or emptied.
    bool ok = bytes.empty() || files.WriteAt(fd, bytes.data(), bytes.size(), 0);
    // A failed close counts as a failed write, and the file is removed as well.
    if (!files.Close(fd)) ok = false;
    if (!ok) files.Remove(path);
    return ok;
}

bool ReplaceFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes, FileSystem& files) {
    const fs::path temp = TemporarySibling(path);
    unsigned mode = NewFileMode();
    struct stat st {};
    // An existing target lends its permission bits, including setuid, setgid and sticky, so the
    // replacement keeps them; Create applies them whatever the umask is.
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    const int fd = files.Create(temp, mode);
    if (fd < 0) return false;
    // Flushing before the rename puts the new contents on disk before the name points at them.
    bool ok = (bytes.empty() || files.WriteAt(fd, bytes.data(), bytes.size(), 0)) && files.Sync(fd);
    if (!files.Close(fd)) ok = false;
    if (ok) ok = files.Rename(temp, path);
    if (!ok) {
        files.Remove(temp);
        return false;
    }
    // The folder flush makes the rename durable; its result is ignored because the replacement has
    // already taken place.
    files.SyncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    return true;
}

bool SyncFolder(const fs::path& folder) { return FileSystem::System().SyncFolder(folder); }

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path PathFromText(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace vantrel
