// Replays a fuzz harness over files: every file of each folder given (in name
// order) and every file given. Used by the normal test build, where the
// harnesses run over their seed corpus and reproducers as ordinary tests.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.hpp"

// No input may make memory explode: one allocation over 1 GiB fails the
// replay (libFuzzer's -malloc_limit_mb does the same when fuzzing).
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024"; }
#endif

namespace {

void BoundMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    // Without AddressSanitizer: at most 1 GiB of address space beyond what the
    // program holds at the start.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) != 0) continue;
        const rlim_t limit = std::stoull(line.substr(7)) * 1024 + (1ull << 30);
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_AS, &bound);
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    BoundMemory();
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        if (fs::is_directory(arg)) {
            for (const auto& f : fs::directory_iterator(arg))
                if (f.is_regular_file()) inputs.push_back(f.path());
        } else {
            inputs.push_back(arg);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "%s (%zu bytes)\n", path.filename().c_str(), bytes.size());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
    return 0;
}
