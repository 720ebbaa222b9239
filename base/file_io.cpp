#include "base/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace vantrel {

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool PreadAll(int fd, std::uint8_t* buffer, std::size_t count, std::uint64_t start) {
    while (count > 0) {
        const ssize_t got = ::pread(fd, buffer, count, static_cast<off_t>(start));
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;
        buffer += got;
        count -= static_cast<std::size_t>(got);
        start += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(fd, data, count);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

fs::path TemporarySibling(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const unsigned tag = rd() ^ (counter.fetch_add(1) * 2654435761u);
    return path.parent_path() / (path.filename().string() + ".vtmp" + std::to_string(tag));
}

}  // namespace

std::optional<std::uint64_t> FileSize(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool ReadFileRange(const fs::path& path, std::uint64_t start, std::size_t count, std::uint8_t* buffer) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return false;
    return PreadAll(fd.get(), buffer, count, start);
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& out) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    if (!bytes.empty() && !PreadAll(fd.get(), bytes.data(), bytes.size(), 0)) return false;
    out = std::move(bytes);
    return true;
}

bool WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.ok()) return false;
    bool ok = WriteAll(fd.get(), bytes.data(), bytes.size());
    if (::close(fd.release()) != 0) ok = false;
    if (!ok) {
        std::error_code ec;
        fs::remove(path, ec);
    }
    return ok;
}

bool ReplaceFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
    const fs::path temp = TemporarySibling(path);
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd.ok()) return false;
    bool ok = WriteAll(fd.get(), bytes.data(), bytes.size()) && ::fsync(fd.get()) == 0;
    if (::close(fd.release()) != 0) ok = false;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    SyncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    return true;
}

bool SyncFolder(const fs::path& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok()) return false;
    return ::fsync(fd.get()) == 0;
}

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path PathFromText(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace vantrel
