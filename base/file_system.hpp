#pragma once
// The file operations of a save, behind one small class so that every step
// that touches the disk can be observed or made to fail (tests count the
// operations and fail the Nth). Each operation reports failure instead of
// guessing; on failure errno tells why.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/outcome.hpp"

namespace vantrel {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // File descriptors: -1 when the file cannot be opened.
    int OpenRead(const std::filesystem::path& path);
    int OpenReadWrite(const std::filesystem::path& path);
    // Creates the file, or empties it when it is there.
    int Create(const std::filesystem::path& path, unsigned mode);
    bool Close(int fd);

    bool ReadAt(int fd, std::uint8_t* buffer, std::size_t count, std::uint64_t offset);
    bool WriteAt(int fd, const std::uint8_t* data, std::size_t count, std::uint64_t offset);
    // Copies `count` bytes between two files inside the kernel where it can.
    bool CopyRange(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t count);
    bool Truncate(int fd, std::uint64_t length);
    bool Sync(int fd);
    std::optional<std::uint64_t> Size(int fd);
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // True also when the file was not there.
    bool Remove(const std::filesystem::path& path);
    bool SyncFolder(const std::filesystem::path& folder);
    // Bytes an unprivileged writer may still use on the folder's file system.
    virtual std::optional<std::uint64_t> FreeSpace(const std::filesystem::path& folder);

    // Not counted as operations (the flush that follows them is): starting
    // to write dirty pages of a range to disk, and waiting until a range
    // started earlier is written. A look at whether a path exists.
    void StartWriteback(int fd, std::uint64_t offset, std::uint64_t count);
    void AwaitWriteback(int fd, std::uint64_t offset, std::uint64_t count);
    static bool Exists(const std::filesystem::path& path);

    // The real file system.
    static FileSystem& System();

protected:
    // Called before every counted operation with its name; returning true
    // makes the operation fail with EIO without touching the disk.
    virtual bool ShouldFail(const char* operation) {
        (void)operation;
        return false;
    }

private:
    bool Injected(const char* operation);
};

// Exclusive use of a package folder by one save (or by the recovery of an
// interrupted one), across processes. Released by the destructor.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;

    // Takes the lock without waiting; false when someone else holds it or the
    // folder cannot be opened.
    bool TryLock(const std::filesystem::path& folder);
    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

// "message（system error text）" for the errno of the last failed call.
Message WithSystemError(const Message& what);

}  // namespace vantrel
