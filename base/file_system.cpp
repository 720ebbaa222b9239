/*
 * POSIX implementation of FileSystem. Each counted operation first calls Injected, which consults
 * the overridable ShouldFail and sets errno to EIO, so a simulated failure looks to errno readers
 * like a real one. Positional reads and writes loop until every byte is done and retry on EINTR.
 * CopyRange prefers copy_file_range and falls back to CopyWithBuffer. FolderLock holds an
 * exclusive flock on an open descriptor of the folder until Release or the destructor closes it.
 */
#include "base/file_system.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vantrel {

namespace {

// Caps the buffered copy's chunk at 1 MiB, so a large copy does not allocate its whole size.
constexpr std::size_t kCopyBuffer = 1 << 20;

bool CopyWithBuffer(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t count) {
    // A smaller copy allocates only count bytes.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyBuffer)));
    while (count > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
        const ssize_t got = ::pread(from, buffer.data(), piece, static_cast<off_t>(fromOffset));
        // Interrupted before any byte moved: the same piece is read again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // A zero read means the source ended early; setting EIO makes the caller's errno name
            // an I/O error instead of whatever value it held before.
            if (got == 0) errno = EIO;  // the source ends early
            return false;
        }
        std::size_t done = 0;
        // pwrite may write less than asked, so the inner loop writes the rest of the chunk at the
        // advancing offset.
        while (done < static_cast<std::size_t>(got)) {
            const ssize_t put = ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got) - done,
                                         static_cast<off_t>(toOffset + done));
            if (put < 0 && errno == EINTR) continue;
            // Writing zero bytes is treated as failure, so this loop cannot spin forever.
            if (put <= 0) return false;
            done += static_cast<std::size_t>(put);
        }
        fromOffset += static_cast<std::uint64_t>(got);
        toOffset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

bool FileSystem::Injected(const char* operation) {
    if (!ShouldFail(operation)) return false;
    errno = EIO;
    return true;
}

int FileSystem::OpenRead(const std::filesystem::path& path) {
    if (Injected("open")) return -1;
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int FileSystem::OpenReadWrite(const std::filesystem::path& path) {
    if (Injected("open")) return -1;
    return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
}

int FileSystem::Create(const std::filesystem::path& path, unsigned mode) {
    if (Injected("create")) return -1;
    // O_TRUNC empties an existing file, but mode applies only when open creates the file; the
    // fchmod below also sets it on a file that was already there.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    // The umask must not narrow the permissions of a file that replaces another.
    if (fd >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
    return fd;
}

bool FileSystem::Close(int fd) {
    // Negative descriptors, such as the -1 of a failed open, close as a successful no-op, so
    // cleanup paths can call Close unconditionally.
    if (fd < 0) return true;
    // An injected failure still closes the descriptor, so a test that fails close leaks nothing.
    // errno is restored afterwards because close may overwrite the EIO that Injected set.
    const bool injected = Injected("close");
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (injected) {
        errno = saved;
        return false;
    }
    return closed;
}

bool FileSystem::ReadAt(int fd, std::uint8_t* buffer, std::size_t count, std::uint64_t offset) {
    if (Injected("read")) return false;
    while (count > 0) {
        // pread leaves the descriptor's own file position untouched, so several ranges can be read
        // through one descriptor.
        const ssize_t got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // Zero bytes before count is reached means the file is shorter than the range asked
            // for.
            if (got == 0) errno = EIO;
            return false;
        }
        buffer += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool FileSystem::WriteAt(int fd, const std::uint8_t* data, std::size_t count, std::uint64_t offset) {
    if (Injected("write")) return false;
    while (count > 0) {
        const ssize_t put = ::pwrite(fd, data, count, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        count -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
    return true;
}

bool FileSystem::CopyRange(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t count) {
    if (Injected("copy")) return false;
    while (count > 0) {
        auto in = static_cast<off_t>(fromOffset);
        auto out = static_cast<off_t>(toOffset);
        // Each call asks for at most 1 GiB (1 << 30 bytes).
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, 1ull << 30));
        // in and out are local copies. copy_file_range advances them, but the loop moves
        // fromOffset and toOffset itself by the returned count.
        const ssize_t copied = ::copy_file_range(from, &in, to, &out, piece, 0);
        if (copied < 0 && errno == EINTR) continue;
        if (copied <= 0) {
            // Not supported between these files (or the source ends early):
            // the buffered copy reports the real failure, if there is one.
            return CopyWithBuffer(from, fromOffset, to, toOffset, count);
        }
        fromOffset += static_cast<std::uint64_t>(copied);
        toOffset += static_cast<std::uint64_t>(copied);
        count -= static_cast<std::uint64_t>(copied);
    }
    return true;
}

bool FileSystem::Truncate(int fd, std::uint64_t length) {
    if (Injected("truncate")) return false;
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0;
}

bool FileSystem::Sync(int fd) {
    if (Injected("sync")) return false;
    return ::fsync(fd) == 0;
}

std::optional<std::uint64_t> FileSystem::Size(int fd) {
    if (Injected("stat")) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool FileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (Injected("rename")) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileSystem::Remove(const std::filesystem::path& path) {
    if (Injected("remove")) return false;
    // A file that is already missing counts as removed, so cleanup after a failed write does not
    // fail again.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool FileSystem::SyncFolder(const std::filesystem::path& folder) {
    if (Injected("sync folder")) return false;
    // An empty folder, which parent_path gives for a bare file name, means the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // fsync on a directory descriptor flushes its entries, such as a rename into it; the result of
    // close is not checked.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::optional<std::uint64_t> FileSystem::FreeSpace(const std::filesystem::path& folder) {
    if (Injected("statvfs")) return std::nullopt;
    struct statvfs st {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &st) != 0) return std::nullopt;
    // f_bavail counts blocks free to unprivileged users, in units of f_frsize; for example, 1000
    // blocks of 4096 bytes give 4096000 bytes.
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

// Errors are ignored here; only the flush that follows reports success or failure.
void FileSystem::StartWriteback(int fd, std::uint64_t offset, std::uint64_t count) {
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
}

// Waits for writeback already under way, starts it for pages still dirty, then waits again, so the
// range's data pages have been written out when it returns.
void FileSystem::AwaitWriteback(int fd, std::uint64_t offset, std::uint64_t count) {
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(count),
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

bool FileSystem::Exists(const std::filesystem::path& path) {
    struct stat st {};
    // lstat examines a symbolic link itself, so a dangling link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

FileSystem& FileSystem::System() {
    // Process-wide and shared by every thread: the real file system keeps no
    // state of its own (ShouldFail is the base's), so sharing it is safe.
    static FileSystem files;
    return files;
}

FolderLock::~FolderLock() { Release(); }

// The source is left at -1, so its destructor releases nothing.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    // Self-assignment is skipped because Release would otherwise drop the very lock being kept.
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool FolderLock::TryLock(const std::filesystem::path& folder) {
    // Any lock this object already holds is dropped first, even when the new attempt then fails.
    Release();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // With LOCK_NB, a lock held elsewhere fails at once instead of waiting. The flock lock belongs
    // to the open file, so the descriptor stays open for as long as the lock is held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FolderLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

Message WithSystemError(const Message& what) {
    // errno is read here, so this must run right after the failed call, before anything else can
    // change errno.
    return Message(Msg::SystemError, {what, std::string(std::strerror(errno))});
}

}  // namespace vantrel
