// Pictures: decoding speed against a plain copy of the raster, and block
// encoding of a 2048x2048 picture with its mip chain at both qualities on one
// and two threads, with the quality reached (PSNR under hardware decoding).
//
// Run from the project folder, e.g.
//   build-release/bench/bench_pictures --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "codecs/block_encoder.hpp"
#include "codecs/dds.hpp"
#include "codecs/pixel_decode.hpp"
#include "tools/sample/content.hpp"

namespace {

using namespace vantrel;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSize = 2048;
constexpr std::int64_t kPixels = std::int64_t{kSize} * kSize;

// The test picture; DXT1 gets it opaque (its alpha would turn pixels into
// transparent black).
PictureRaster MakeSource(bool opaque) {
    PictureRaster r;
    r.width = r.height = kSize;
    r.pixels = sample::MakeTestRaster(kSize, kSize, 1, opaque);
    return r;
}
const PictureRaster& Source(bool opaque = false) {
    static const PictureRaster withAlpha = MakeSource(false);
    static const PictureRaster solid = MakeSource(true);
    return opaque ? solid : withAlpha;
}

// Level-0 blocks of the test picture (fast encoder), made once per format.
const Bytes& Blocks(BlockFormat format) {
    static const Bytes dxt1 = EncodeMipChain(Source(true), 1, BlockFormat::Dxt1, EncodeQuality::Fast, 0);
    static const Bytes dxt5 = EncodeMipChain(Source(), 1, BlockFormat::Dxt5, EncodeQuality::Fast, 0);
    return format == BlockFormat::Dxt1 ? dxt1 : dxt5;
}

// A texture pack holding the blocks as its one picture (short header).
Bytes PackOf(BlockFormat format, PictureHeader& header) {
    const Bytes& blocks = Blocks(format);
    Bytes pack(40, 0);
    pack[1] = 0x54, pack[2] = 0x31, pack[3] = 0x47;
    pack[16] = 1;
    pack[36] = 0x10;  // picture header at 32 + 4
    pack.insert(pack.end(), {0x10, static_cast<std::uint8_t>(format == BlockFormat::Dxt1 ? 6 : 5), 0xBB, 0, 0x00,
                             0x10, 0x11, 0x00});
    pack.insert(pack.end(), blocks.begin(), blocks.end());
    header = *ReadPictureHeader(pack.data(), pack.size(), 40);
    return pack;
}

double Psnr(const Bytes& a, const Bytes& b, int first, int count) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        for (int c = first; c < first + count; ++c) {
            const double d = double(a[i + static_cast<std::size_t>(c)]) - double(b[i + static_cast<std::size_t>(c)]);
            sum += d * d;
        }
    const double mse = sum / (double(a.size() / 4) * count);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

void BM_CopyRaster(benchmark::State& state) {
    const Bytes& src = Source().pixels;  // made before the clock runs
    Bytes dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_CopyRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

// The block decoder into a raster that already exists (as the view redraws).
void BM_DecodeBlocks(benchmark::State& state) {
    const auto format = static_cast<BlockFormat>(state.range(0));
    const Bytes& blocks = Blocks(format);  // made before the clock runs
    Bytes raster(std::size_t{kSize} * kSize * 4);
    for (auto _ : state) {
        if (format == BlockFormat::Dxt1)
            DecodeDxt1Blocks(blocks.data(), kSize, kSize, raster.data());
        else
            DecodeBlocks(blocks.data(), kSize, kSize, DecodeMode::Dxt5, raster.data());
        benchmark::DoNotOptimize(raster.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.SetLabel(format == BlockFormat::Dxt1 ? "DXT1" : "DXT5");
}
BENCHMARK(BM_DecodeBlocks)
    ->ArgName("dxt5")
    ->Arg(static_cast<int>(BlockFormat::Dxt1))
    ->Arg(static_cast<int>(BlockFormat::Dxt5))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// DecodePicture as export and display call it: a new raster each time.
void BM_DecodePicture(benchmark::State& state) {
    const auto format = static_cast<BlockFormat>(state.range(0));
    PictureHeader header;
    const Bytes pack = PackOf(format, header);
    for (auto _ : state) {
        auto raster = DecodePicture(pack.data(), pack.size(), header);
        benchmark::DoNotOptimize(raster->pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.SetLabel(format == BlockFormat::Dxt1 ? "DXT1" : "DXT5");
}
BENCHMARK(BM_DecodePicture)
    ->ArgName("dxt5")
    ->Arg(static_cast<int>(BlockFormat::Dxt1))
    ->Arg(static_cast<int>(BlockFormat::Dxt5))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole chain 2048 .. 1x1 (as DDS export writes it); PSNR of level 0.
void BM_EncodeChain(benchmark::State& state) {
    const auto format = static_cast<BlockFormat>(state.range(0));
    const auto quality = static_cast<EncodeQuality>(state.range(1));
    const auto threads = static_cast<unsigned>(state.range(2));
    const std::uint32_t levels = FullMipCount(kSize, kSize);
    const PictureRaster& source = Source(format == BlockFormat::Dxt1);  // made before the clock runs
    Bytes chain;
    for (auto _ : state) {
        chain = EncodeMipChain(source, levels, format, quality, threads);
        benchmark::DoNotOptimize(chain.data());
    }
    std::int64_t pixels = 0;
    for (std::uint32_t j = 0; j < levels; ++j) pixels += std::int64_t{std::max(1u, kSize >> j)} * std::max(1u, kSize >> j);
    state.SetItemsProcessed(state.iterations() * pixels);
    Bytes decoded(source.pixels.size());
    DecodeBlocksStandard(chain.data(), kSize, kSize, format, decoded.data());
    state.counters["PSNR_rgb"] = Psnr(source.pixels, decoded, 0, 3);
    if (format == BlockFormat::Dxt5) state.counters["PSNR_alpha"] = Psnr(source.pixels, decoded, 3, 1);
    state.SetLabel(std::string(format == BlockFormat::Dxt1 ? "DXT1" : "DXT5") +
                   (quality == EncodeQuality::Best ? " best" : " fast") + ", " + std::to_string(threads) +
                   (threads == 1 ? " thread" : " threads"));
}
BENCHMARK(BM_EncodeChain)
    ->ArgNames({"dxt5", "fast", "threads"})
    ->ArgsProduct({{static_cast<int>(BlockFormat::Dxt1), static_cast<int>(BlockFormat::Dxt5)},
                   {static_cast<int>(EncodeQuality::Fast)},
                   {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Cluster fit takes seconds a picture: one run each.
BENCHMARK(BM_EncodeChain)
    ->ArgNames({"dxt5", "fast", "threads"})
    ->ArgsProduct({{static_cast<int>(BlockFormat::Dxt1), static_cast<int>(BlockFormat::Dxt5)},
                   {static_cast<int>(EncodeQuality::Best)},
                   {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
