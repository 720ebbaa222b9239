// Reading entries (beside a bare zlib loop over the same chunks, one and two
// threads), the chunk inflater against zlib's uncompress side by side on one
// core, writing containers, and opening a package of 100,000 entries.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "base/bytes.hpp"
#include "codecs/container.hpp"
#include "base/file_io.hpp"
#include "base/message_catalog.hpp"
#include "package/package.hpp"
#include "session/entry.hpp"
#include "session/settings.hpp"
#include "codecs/inflate.hpp"
#include "tools/sample/sample_game.hpp"

namespace {

using namespace vantrel;
namespace fs = std::filesystem;

// Builds n bytes of the content the sample game gives its extra entries.
std::vector<std::uint8_t> Content(std::size_t n) {
    sample::SampleOptions o;
    o.extraEntrySize = static_cast<std::uint32_t>(n);
    return sample::ExtraEntryContent(o, 3);
}

// out is first sized to ContainerCapacityFor's bound; k goes in as that capacity and comes back as
// the bytes written, and out is then cut to k.
std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& src, std::uint32_t chunk) {
    std::vector<std::uint8_t> out(ContainerCapacityFor(static_cast<std::uint32_t>(src.size()), chunk));
    std::uint32_t k = static_cast<std::uint32_t>(out.size());
    WriteChunkedContainer(src.data(), static_cast<std::uint32_t>(src.size()), chunk, out.data(), &k);
    out.resize(k);
    return out;
}

// content must stay declared before stored: members are initialised in declaration order, and
// stored is packed from content.
struct Fixture {
    std::uint32_t chunk;
    std::vector<std::uint8_t> content;
    std::vector<std::uint8_t> stored;
    Fixture(std::size_t size, std::uint32_t chunkSize)
        : chunk(chunkSize), content(Content(size)), stored(Packed(content, chunkSize)) {}
};

// Sizes: 8 chunks of 32 KiB (a typical entry), 256 chunks (a large one).
const Fixture& Get(int chunks) {
    // Both fixtures are built on first use: 8 chunks make 256 KiB of content, 256 chunks make 8
    // MiB. Any argument other than 8 gets the large one.
    static const Fixture eight(8 * 32768, 32768);
    static const Fixture many(256 * 32768, 32768);
    return chunks == 8 ? eight : many;
}

void BM_BareUncompressLoop(benchmark::State& state) {
    const Fixture& f = Get(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out(f.content.size());
    // The container's chunk count sits at byte 4, and its chunk lengths follow from byte 12, four
    // bytes each.
    const std::uint32_t n = LoadLE32(f.stored.data() + 4);
    for (auto _ : state) {
        // The first chunk starts after the length table rounded up to 128 bytes: for 8 chunks 12 +
        // 32 = 44 gives 128, and for 256 chunks 12 + 1,024 = 1,036 gives 1,152.
        std::uint64_t p = RoundUp64(12 + 4ull * n, 128);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t len = LoadLE32(f.stored.data() + 12 + 4ull * i);
            // The room for chunk i is a full chunk or, for a short last chunk, what is left of
            // out; here the content is a whole number of chunks, so each chunk gets 32,768.
            uLongf got = std::min<std::size_t>(f.chunk, out.size() - static_cast<std::size_t>(f.chunk) * i);
            // A chunk's compressed data starts 4 bytes into it and is len - 4 bytes long; the next
            // chunk begins len rounded up to 128 further on.
            uncompress(out.data() + static_cast<std::size_t>(f.chunk) * i, &got, f.stored.data() + p + 4, len - 4);
            p += RoundUp64(len, 128);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.content.size()));
}
BENCHMARK(BM_BareUncompressLoop)->Arg(8)->Arg(256)->UseRealTime();

// The same chunks through zlib's uncompress and through the reader's
// inflater, one core, alternating within each iteration: both rates and their
// ratio as counters. The outputs must be byte-identical to the content.
void BM_InflateSideBySide(benchmark::State& state) {
    const Fixture& f = Get(static_cast<int>(state.range(0)));
    const std::uint32_t n = LoadLE32(f.stored.data() + 4);
    std::vector<std::uint8_t> outZlib(f.content.size()), outFast(f.content.size());
    using Clock = std::chrono::steady_clock;
    // Walks the chunks as the bare loop does; once ok is false, && skips every remaining inflate
    // call.
    auto loop = [&](std::vector<std::uint8_t>& out, bool fast) {
        std::uint64_t p = RoundUp64(12 + 4ull * n, 128);
        bool ok = true;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t len = LoadLE32(f.stored.data() + 12 + 4ull * i);
            const std::size_t at = static_cast<std::size_t>(f.chunk) * i;
            const std::size_t limit = std::min<std::size_t>(f.chunk, out.size() - at);
            std::size_t got = 0;
            ok = ok && (fast ? InflateChunk(out.data() + at, limit, f.stored.data() + p + 4, len - 4, got)
                             : InflateChunkZlib(out.data() + at, limit, f.stored.data() + p + 4, len - 4, got));
            p += RoundUp64(len, 128);
        }
        benchmark::DoNotOptimize(out.data());
        return ok;
    };
    double zlibSeconds = 0, fastSeconds = 0;
    // Both loops run inside each iteration, so the benchmark's own time is their sum plus the
    // checks, while the counters use only the two clock spans.
    for (auto _ : state) {
        auto t0 = Clock::now();
        const bool zlibOk = loop(outZlib, false);
        auto t1 = Clock::now();
        const bool fastOk = loop(outFast, true);
        auto t2 = Clock::now();
        zlibSeconds += std::chrono::duration<double>(t1 - t0).count();
        fastSeconds += std::chrono::duration<double>(t2 - t1).count();
        // The comparison with content runs outside both clock spans, so it does not enter the
        // rates or the speedup.
        if (!zlibOk || !fastOk || outZlib != f.content || outFast != f.content) state.SkipWithError("outputs differ");
    }
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(f.content.size());
    state.counters["zlib_MiBps"] = bytes / zlibSeconds / (1024.0 * 1024.0);
    state.counters["libdeflate_MiBps"] = bytes / fastSeconds / (1024.0 * 1024.0);
    // Above 1 when InflateChunk takes less time than InflateChunkZlib over the same chunks.
    state.counters["speedup"] = zlibSeconds / fastSeconds;
}
BENCHMARK(BM_InflateSideBySide)->Arg(8)->Arg(256)->UseRealTime();

void BM_UnpackContainer(benchmark::State& state) {
    const Fixture& f = Get(static_cast<int>(state.range(0)));
    // The arguments are the chunk count, as Get takes it, and the thread count.
    const auto threads = static_cast<unsigned>(state.range(1));
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        UnpackContainer(f.stored, static_cast<std::uint32_t>(f.content.size()), out, threads);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.content.size()));
}
BENCHMARK(BM_UnpackContainer)->Args({8, 1})->Args({8, 2})->Args({256, 1})->Args({256, 2})->UseRealTime();

// The whole read from the package file: one file read, then the chunks.
void BM_ReadStoredEntry(benchmark::State& state) {
    const Fixture& f = Get(static_cast<int>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    const fs::path file = fs::temp_directory_path() / "vantrel-bench-entry.bin";
    // The container is written to a file once, outside the timed loop, so each iteration only
    // reads and unpacks it.
    WriteWholeFile(file, f.stored);
    const IndexRecord record{0, static_cast<std::uint32_t>(f.content.size()), static_cast<std::uint32_t>(f.stored.size()),
                             1, {}};
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        ReadStoredEntry(file, record, out, threads);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.content.size()));
    fs::remove(file);
}
BENCHMARK(BM_ReadStoredEntry)->Args({8, 1})->Args({8, 2})->Args({256, 1})->Args({256, 2})->UseRealTime();

void BM_WriteChunkedContainer(benchmark::State& state) {
    const Fixture& f = Get(256);
    const auto threads = static_cast<unsigned>(state.range(0));
    std::vector<std::uint8_t> out(ContainerCapacityFor(static_cast<std::uint32_t>(f.content.size()), f.chunk));
    for (auto _ : state) {
        // k must be reset each round: the call sets it to the bytes written, which would otherwise
        // become the room given on the next call.
        std::uint32_t k = static_cast<std::uint32_t>(out.size());
        WriteChunkedContainer(f.content.data(), static_cast<std::uint32_t>(f.content.size()), f.chunk, out.data(), &k,
                              threads);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.content.size()));
}
BENCHMARK(BM_WriteChunkedContainer)->Arg(1)->Arg(2)->UseRealTime();

// Opening a package of 100,000 entries and building its tree.
void BM_OpenHundredThousandEntries(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "vantrel-bench-open";
    sample::SampleOptions options;
    options.extraEntries = 100000;
    options.extraEntrySize = 64;
    options.extraCompressed = false;
    // The package is written once, before the loop; each iteration opens it in a new session, so
    // every open starts with nothing loaded.
    sample::WriteSampleGame(sample::BuildSampleGame(options), root / "game", root / "tools");
    for (auto _ : state) {
        PackageSession s;
        SetToolsFolder(s, root / "tools");
        s.settings.language = 1;
        const Outcome o = OpenPackage(s, root / "game" / "LINKDATA0.BIN");
        if (!o) state.SkipWithError(MessageText(o.message).c_str());
        benchmark::DoNotOptimize(s.catalog.entries.data());
    }
    // The count comes from the option above, not from the session.
    state.counters["entries"] = 100000;
    fs::remove_all(root);
}
BENCHMARK(BM_OpenHundredThousandEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
