// OBJ export and import of a model of 1,000,000 vertices: text throughput
// each way.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "codecs/model_geometry.hpp"
#include "codecs/obj_reader.hpp"
#include "codecs/obj_writer.hpp"
#include "session/model_commands.hpp"
#include "tools/sample/content.hpp"

namespace {

using vantrel::sample::Bytes;

// 16 vertex buffers of 62,500 vertices (a 250 x 250 grid each, stride 32) with
// one strip of 62,500 indices each: 1,000,000 vertices, 999,968 triangles.
const Bytes& BigModel() {
    // The model is built once, on the first call, and kept for the whole run; each benchmark calls
    // this before its timed loop, so the build is never counted in its time.
    static const Bytes model = [] {
        std::vector<vantrel::sample::SampleMeshGroup> groups(16);
        vantrel::sample::Rng rng(3);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            auto& group = groups[g];
            group.stride = 32;
            // Vertex i sits at column i % 250 and row i / 250 of a 250 x 250 grid, so x runs from
            // -1.7 to about 1.71 and z from g to about g + 2.27.
            for (std::uint32_t i = 0; i < 62500; ++i) {
                const float x = static_cast<float>(i % 250) * 0.0137f - 1.7f;
                const float z = static_cast<float>(i / 250) * 0.0091f + static_cast<float>(g);
                // Heights fall in [0, 1) in steps of 1e-5, drawn from a generator seeded with 3.
                const float y = static_cast<float>(rng.Next() % 100000) * 1e-5f;
                group.positions.push_back({x, y, z});
                // The strip zigzags between neighbouring grid rows: i = 0, 1, 2, 3 gives indices
                // 0, 250, 1, 251. The largest index, at i = 62,499, is 31,249 + 250 = 31,499,
                // inside the 16-bit range. Each strip of 62,500 indices gives 62,498 triangles, so
                // 16 groups give 999,968.
                group.strip.push_back(static_cast<std::uint16_t>((i / 2) + (i % 2) * 250));
            }
        }
        return vantrel::sample::MakeModel(groups);
    }();
    return model;
}

const std::string& BigModelText() {
    static const std::string text = [] {
        // Made once from the model by the same export path, so the import reads text the exporter
        // produced.
        const auto groups = vantrel::BuildMeshGroups(BigModel().data(), BigModel().size());
        return vantrel::FormatModelObj(*groups);
    }();
    return text;
}

// Reading the model and making the text, handed on in pieces (no file).
void BM_ObjExportText(benchmark::State& state) {
    const Bytes& model = BigModel();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto groups = vantrel::BuildMeshGroups(model.data(), model.size());
        // Reset each iteration so that after the loop it holds the size of one export, which the
        // byte rate then multiplies by the iteration count.
        bytes = 0;
        vantrel::FormatModelObj(*groups, [&bytes](std::string_view piece) {
            benchmark::DoNotOptimize(piece.data());
            bytes += piece.size();
            return true;
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ObjExportText)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole export including the file.
void BM_ObjExportFile(benchmark::State& state) {
    const Bytes& model = BigModel();
    const auto path = std::filesystem::temp_directory_path() / "vantrel-bench-model.obj";
    for (auto _ : state) {
        // Each iteration overwrites the same file.
        if (!vantrel::WriteModelObj(model.data(), model.size(), path)) state.SkipWithError("export failed");
    }
    // The size comes from the last file written, read before the file is removed.
    const auto bytes = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ObjExportFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reading the text and writing the positions into a copy of the model.
void BM_ObjImport(benchmark::State& state) {
    const std::string& text = BigModelText();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // A copy, so the import can change positions while the shared model stays as built; every
    // iteration writes the same text into this same copy.
    Bytes target = BigModel();
    for (auto _ : state) {
        if (!vantrel::ApplyModelObj(target, bytes)) state.SkipWithError("import failed");
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ObjImport)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
