// Batch export of every picture of a picture-heavy package, on one and two
// threads, beside its parts measured alone: reading the entries, decoding the
// pictures into BMP bytes, writing the BMP files.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/file_io.hpp"
#include "base/message_catalog.hpp"
#include "batch/batch.hpp"
#include "codecs/bmp.hpp"
#include "codecs/content.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/texture_pack.hpp"
#include "package/package.hpp"
#include "session/entry.hpp"
#include "session/settings.hpp"
#include "tools/sample/sample_game.hpp"

namespace {

using namespace vantrel;
namespace fs = std::filesystem;

// The BMP files go to VANTREL_BENCH_OUT, else to /dev/shm when there is one
// (so that the numbers show the work of the program rather than the disk's
// writeback), else beside the package.
fs::path OutputFolder(const fs::path& root) {
    if (const char* env = std::getenv("VANTREL_BENCH_OUT"); env != nullptr && *env != 0)
        return fs::path(env) / "vantrel-bench-batch-out";
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec)) return "/dev/shm/vantrel-bench-batch-out";
    return root / "out";
}

// 1,500 texture packs of four 128x128 pictures (32-bit, DXT1, DXT5 in turn),
// stored compressed: 6,000 pictures, 393 MB of BMP files.
constexpr std::uint32_t kPacks = 1500;
constexpr std::uint32_t kPictures = 4;

struct Game {
    fs::path root = fs::temp_directory_path() / "vantrel-bench-batch";
    fs::path out = OutputFolder(root);
    PackageSession session;
    std::uint32_t first = 0;
    Game() {
        sample::SampleOptions options;
        options.extraEntries = kPacks;
        options.extraPictures = kPictures;
        options.extraPictureLog2 = 7;
        options.extraCompressed = true;
        fs::remove_all(root);
        sample::WriteSampleGame(sample::BuildSampleGame(options), root / "game", root / "tools");
        SetToolsFolder(session, root / "tools");
        session.settings.language = 1;
        if (const Outcome o = OpenPackage(session, root / "game" / "LINKDATA0.BIN"); !o)
            std::fprintf(stderr, "%s\n", MessageText(o.message).c_str());
        first = session.openEntryCount() - kPacks + 1;
        fs::remove_all(out);
        fs::create_directories(out);
        ::sync();
    }
    ~Game() {
        fs::remove_all(root);
        fs::remove_all(out);
    }
    fs::path Out() const { return out; }
};

Game& GetGame() {
    static Game game;
    return game;
}

// CPU seconds of the whole process (every thread) so far: on a machine shared
// with other work, this shows what the batch costs beside what the clock says.
double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Count(benchmark::State& state, std::uint64_t pictures, std::uint64_t bytes) {
    state.counters["pictures/s"] =
        benchmark::Counter(static_cast<double>(pictures * state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

std::uint64_t BmpBytes() { return kBmpHeaderSize + 128ull * 128 * 4; }

void BM_BatchExport(benchmark::State& state) {
    Game& g = GetGame();
    BatchControl control;
    control.threads = static_cast<unsigned>(state.range(0));
    BatchExportResult result;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const Outcome o = BatchExport(g.session, {g.first, g.session.openEntryCount(), g.Out()}, control, result);
        if (!o || result.picturesWritten != kPacks * kPictures) state.SkipWithError("export failed");
    }
    state.counters["process_cpu_s"] = (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    Count(state, kPacks * kPictures, kPacks * kPictures * BmpBytes());
}
BENCHMARK(BM_BatchExport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The parts, one thread each.
void BM_PartReadEntries(benchmark::State& state) {
    Game& g = GetGame();
    std::vector<std::uint8_t> bytes;
    std::uint64_t pictures = 0;
    for (auto _ : state) {
        pictures = 0;
        for (std::uint32_t e = g.first; e <= g.session.openEntryCount(); ++e) {
            ReadEntry(*g.session.package, e, bytes, 1);
            if (ClassifyContent(bytes.data(), bytes.size()) == ContentKind::TexturePack)
                pictures += ReadPictureTable(bytes.data(), bytes.size()).count;
        }
    }
    if (pictures != kPacks * kPictures) state.SkipWithError("not the pictures expected");
    Count(state, kPacks * kPictures, kPacks * kPictures * BmpBytes());
}
BENCHMARK(BM_PartReadEntries)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PartDecodePictures(benchmark::State& state) {
    Game& g = GetGame();
    std::vector<std::vector<std::uint8_t>> entries;
    for (std::uint32_t e = g.first; e <= g.session.openEntryCount(); ++e) {
        entries.emplace_back();
        ReadEntry(*g.session.package, e, entries.back(), 1);
    }
    for (auto _ : state) {
        for (const auto& bytes : entries) {
            const PictureTable table = ReadPictureTable(bytes.data(), bytes.size());
            for (std::uint32_t p = 1; p <= table.count; ++p) {
                const auto raster = DecodePicture(bytes.data(), bytes.size(), table.offsets, p);
                if (!raster) continue;
                const auto bmp = RasterBmpBytes(*raster);
                benchmark::DoNotOptimize(bmp->data());
            }
        }
    }
    Count(state, kPacks * kPictures, kPacks * kPictures * BmpBytes());
}
BENCHMARK(BM_PartDecodePictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PartWriteFiles(benchmark::State& state) {
    Game& g = GetGame();
    const std::vector<std::uint8_t> bmp(BmpBytes(), 0x5A);
    FileSystem& files = FileSystem::System();
    for (auto _ : state) {
        for (std::uint32_t e = g.first; e <= g.session.openEntryCount(); ++e)
            for (std::uint32_t p = 1; p <= kPictures; ++p) {
                // As the batch writes each file: a temporary name, then a rename.
                const fs::path target = g.Out() / BatchExportFileName(e, p);
                const fs::path temp = target.string() + ".vantrel-part";
                const int fd = files.Create(temp, 0644);
                files.WriteAt(fd, bmp.data(), bmp.size(), 0);
                files.Close(fd);
                files.Rename(temp, target);
            }
    }
    Count(state, kPacks * kPictures, kPacks * kPictures * BmpBytes());
}
BENCHMARK(BM_PartWriteFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
