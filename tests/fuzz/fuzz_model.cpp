// Models and OBJ text: the geometry sections of any entry, the OBJ text made
// of them, and that text imported back into the entry. A model that can be
// exported with positions of moderate size imports its own export; any import
// keeps the entry's length, and a refused one changes nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "codecs/model_geometry.hpp"
#include "codecs/obj_reader.hpp"
#include "codecs/obj_writer.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes model(data, data + size);
    const auto groups = BuildMeshGroups(model.data(), model.size());
    if (!groups) return 0;
    std::uint64_t vertices = 0;
    bool moderate = true;
    for (const MeshGroup& g : *groups) {
        FUZZ_CHECK(g.vertices.size() == g.vertexCount);
        vertices += g.vertexCount;
        for (const auto& v : g.vertices)
            for (const float c : v) moderate = moderate && std::isfinite(c) && std::fabs(c) < 1e12f;
    }
    if (vertices > 100000) return 0;  // the text would be large; nothing new to learn
    const std::string text = FormatModelObj(*groups);
    fuzz::Bytes imported = model;
    const Outcome applied =
        ApplyModelObj(imported, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    FUZZ_CHECK(imported.size() == model.size());
    if (!applied) {
        FUZZ_CHECK(imported == model);
        FUZZ_CHECK(!moderate);
        return 0;
    }
    // Only positions were written, and (where no two of them share bytes, as
    // in any sound model) each came back within float rounding.
    const auto sections = LocateGeometrySections(model.data(), model.size());
    const auto buffers = sections ? ReadVertexBuffers(model.data(), model.size(), *sections) : std::nullopt;
    FUZZ_CHECK(buffers.has_value());
    std::vector<std::uint64_t> positions;
    for (const VertexBufferBlock& b : *buffers)
        for (std::uint32_t j = 0; j < b.vertexCount; ++j) positions.push_back(b.vertexOffset(j));
    std::sort(positions.begin(), positions.end());
    std::vector<bool> written(model.size(), false);
    bool overlapping = false;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (k > 0 && positions[k] < positions[k - 1] + 12) overlapping = true;
        for (int b = 0; b < 12; ++b) written[static_cast<std::size_t>(positions[k]) + b] = true;
    }
    for (std::size_t i = 0; i < model.size(); ++i)
        if (!written[i]) FUZZ_CHECK(imported[i] == model[i]);
    if (overlapping || !moderate) return 0;
    auto floatAt = [](const fuzz::Bytes& bytes, std::uint64_t at) {
        float f;
        std::memcpy(&f, bytes.data() + at, 4);
        return f;
    };
    for (const std::uint64_t at : positions)
        for (int c = 0; c < 3; ++c) {
            const float a = floatAt(model, at + 4 * c), b = floatAt(imported, at + 4 * c);
            FUZZ_CHECK(std::fabs(a - b) <= std::fabs(a) * 1e-6f + 1e-9f);
        }
    return 0;
}
