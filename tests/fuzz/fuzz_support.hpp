#pragma once
// Shared pieces of the fuzz harnesses. Each harness defines
// LLVMFuzzerTestOneInput; built with clang's libFuzzer it fuzzes
// (scripts/fuzz.sh), in the normal build replay_main.cpp feeds it the seed
// corpus and the reproducers. Harnesses check results, not only crashes:
// FUZZ_CHECK aborts, which both drivers report.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#define FUZZ_CHECK(condition)                                                                          \
    do {                                                                                               \
        if (!(condition)) {                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);         \
            std::abort();                                                                              \
        }                                                                                              \
    } while (0)

namespace vantrel::fuzz {

using Bytes = std::vector<std::uint8_t>;

// Takes the input apart: a field of at most `limit` bytes whose length is
// the next two bytes (little-endian), then the rest.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    Bytes Field(std::size_t limit = 0xFFFF) {
        std::size_t n = 0;
        if (at_ + 2 <= size_) n = static_cast<std::size_t>(data_[at_] | (data_[at_ + 1] << 8));
        at_ = std::min(size_, at_ + 2);
        n = std::min({n, limit, size_ - at_});
        Bytes out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }
    std::uint32_t Word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4 && at_ < size_; ++i) w |= static_cast<std::uint32_t>(data_[at_++]) << (8 * i);
        return w;
    }
    Bytes Rest() {
        Bytes out(data_ + at_, data_ + size_);
        at_ = size_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A folder of this process's own for files a harness needs, emptied on request.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("vantrel-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("vantrel-fuzz-" + std::to_string(::getpid())),
                                        ec);
        });
        return p;
    }();
    return folder;
}

inline void EmptyScratchFolder() {
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(ScratchFolder(), ec))
        std::filesystem::remove_all(f.path(), ec);
}

}  // namespace vantrel::fuzz
