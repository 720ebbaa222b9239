// Saving: a full repack of a 1 GiB package beside a plain cp of the same
// file, and the append of one replaced entry to a 10 MiB and a 1 GiB package.
// The repack reports its peak resident memory.
//
// Needs about 3 GiB of free space in the temporary folder while it runs; the
// files are removed at the end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "session/entry.hpp"
#include "package/package.hpp"
#include "package/save.hpp"
#include "base/ini.hpp"
#include "session/save_commands.hpp"
#include "session/settings.hpp"
#include "session/staging.hpp"
#include "tools/sample/sample_game.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vantrel;

struct Game {
    fs::path root;
    fs::path package;
    fs::path tools;
    std::uint32_t firstExtra = 0;  // entry number of the first extra entry
    std::uint32_t entrySize = 0;
};

class Games {
public:
    ~Games() {
        std::error_code ec;
        for (const auto& [size, game] : games_) fs::remove_all(game.root, ec);
    }
    // A game whose package 0 holds `entries` extra entries of 1 MiB stored as is.
    const Game& Get(std::uint32_t entries) {
        auto it = games_.find(entries);
        if (it != games_.end()) return it->second;
        Game g;
        g.root = fs::temp_directory_path() / ("vantrel-bench-save-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(entries));
        g.tools = g.root / "tools";
        g.package = g.root / "game" / "LINKDATA0.BIN";
        sample::SampleOptions options;
        options.extraEntries = entries;
        options.extraEntrySize = 1 << 20;
        options.extraCompressed = false;
        const auto game = sample::BuildSampleGame(options);
        if (!sample::WriteSampleGame(game, g.root / "game", g.tools)) std::abort();
        // The fresh files on disk before anything is timed: their write-back
        // would otherwise slow down the flushes of the first runs.
        ::sync();
        g.firstExtra = static_cast<std::uint32_t>(game.packages[0].size()) + 1;
        g.entrySize = options.extraEntrySize;
        return games_.emplace(entries, g).first->second;
    }

private:
    std::map<std::uint32_t, Game> games_;
};

Games& AllGames() {
    static Games games;
    return games;
}

void Open(PackageSession& s, const Game& g) {
    SetToolsFolder(s, g.tools);
    ReadSettings(s);
    s.settings.language = 1;
    if (!OpenPackage(s, g.package).ok) std::abort();
}

int Run(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Peak resident memory since the last reset, in bytes.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemory() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
    return 0;
}

constexpr std::uint32_t kGiBEntries = 1024;  // 1 GiB of extra entries
constexpr std::uint32_t kSmallEntries = 10;  // 10 MiB

void BM_CopyPackageWithCp(benchmark::State& state) {
    const Game& g = AllGames().Get(kGiBEntries);
    const fs::path copy = g.package.parent_path() / "copy.bin";
    for (auto _ : state) {
        if (Run({"cp", g.package.string(), copy.string()}) != 0) state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(g.package)));
}

// cp, then the copy flushed to disk (the repack must flush before it may
// switch the files).
void BM_CopyPackageWithCpAndFlush(benchmark::State& state) {
    const Game& g = AllGames().Get(kGiBEntries);
    const fs::path copy = g.package.parent_path() / "copy.bin";
    for (auto _ : state) {
        if (Run({"cp", g.package.string(), copy.string()}) != 0 || Run({"sync", "-d", copy.string()}) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove(copy);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(g.package)));
}

// What any safe rewrite of the package does: cp, flush the copy, and move it
// over an older copy (whose blocks the file system then frees).
void BM_CopyFlushAndReplace(benchmark::State& state) {
    const Game& g = AllGames().Get(kGiBEntries);
    const fs::path older = g.package.parent_path() / "older.bin", copy = g.package.parent_path() / "copy.bin";
    for (auto _ : state) {
        state.PauseTiming();
        if (Run({"cp", g.package.string(), older.string()}) != 0 || Run({"sync", "-d", older.string()}) != 0)
            state.SkipWithError("cp failed");
        state.ResumeTiming();
        if (Run({"cp", g.package.string(), copy.string()}) != 0 || Run({"sync", "-d", copy.string()}) != 0 ||
            Run({"mv", copy.string(), older.string()}) != 0)
            state.SkipWithError("cp failed");
    }
    fs::remove(older);
}

// Timed until the save is reported done (the user's wait); the release of
// the old package's blocks that follows is shown apart as release_ms.
void BM_RepackPackage(benchmark::State& state) {
    const Game& g = AllGames().Get(kGiBEntries);
    double peak = 0, release = 0;
    for (auto _ : state) {
        PackageSession s;
        Open(s, g);
        ResetPeakMemory();
        const double base = PeakMemory();
        SaveOptions options;
        options.mode = SaveMode::Full;
        using Clock = std::chrono::steady_clock;
        Clock::time_point done;
        options.finished = [&](const Outcome&) { done = Clock::now(); };
        const auto start = Clock::now();
        if (!SaveChanges(s, options).ok) state.SkipWithError("repack failed");
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
        release += std::chrono::duration<double, std::milli>(end - done).count();
        peak = std::max(peak, PeakMemory() - base);
    }
    state.counters["peak_rss_growth_MiB"] = peak / (1024.0 * 1024.0);
    state.counters["release_ms"] = release / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(g.package)));
}

// One replaced entry of 1 MiB (plus the 10 MiB or 1 GiB package it goes into).
void BM_RepackWithOneReplacement(benchmark::State& state) {
    const Game& g = AllGames().Get(kGiBEntries);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PackageSession s;
        Open(s, g);
        std::vector<std::uint8_t> block(g.entrySize, static_cast<std::uint8_t>(state.iterations()));
        StageWholeEntry(s, g.firstExtra + 7, block);
        ResetPeakMemory();
        const double base = PeakMemory();
        state.ResumeTiming();
        SaveOptions options;
        options.mode = SaveMode::Full;
        if (!SaveChanges(s, options).ok) state.SkipWithError("repack failed");
        peak = std::max(peak, PeakMemory() - base);
    }
    state.counters["peak_rss_growth_MiB"] = peak / (1024.0 * 1024.0);
}

void BM_AppendOneEntry(benchmark::State& state) {
    const Game& g = AllGames().Get(static_cast<std::uint32_t>(state.range(0)));
    PackageSession s;
    Open(s, g);
    std::uint8_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> block(g.entrySize, ++round);
        StageWholeEntry(s, g.firstExtra + 3, block);
        state.ResumeTiming();
        SaveOptions options;
        options.mode = SaveMode::Append;
        if (!SaveChanges(s, options).ok) state.SkipWithError("append failed");
    }
    state.counters["package_MiB"] = static_cast<double>(fs::file_size(g.package)) / (1024.0 * 1024.0);
}

BENCHMARK(BM_CopyPackageWithCp)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPackageWithCpAndFlush)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFlushAndReplace)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepackPackage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepackWithOneReplacement)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendOneEntry)
    ->Arg(kSmallEntries)
    ->Arg(kGiBEntries)
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
