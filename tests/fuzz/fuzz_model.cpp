// Models and OBJ text: the geometry sections of any entry, the OBJ text made
// of them, and that text imported back into the entry. A model that can be
// exported with positions of moderate size imports its own export; any import
// keeps the entry's length, and a refused one changes nothing.
#include <cmath>

#include "formats/model_obj.hpp"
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
    // The positions came back within float rounding; nothing else moved.
    const auto again = BuildMeshGroups(imported.data(), imported.size());
    FUZZ_CHECK(again && again->size() == groups->size());
    for (std::size_t i = 0; i < groups->size(); ++i) {
        FUZZ_CHECK((*again)[i].vertexCount == (*groups)[i].vertexCount);
        for (std::size_t j = 0; j < (*groups)[i].vertices.size(); ++j)
            for (int c = 0; c < 3; ++c) {
                const float a = (*groups)[i].vertices[j][static_cast<std::size_t>(c)];
                const float b = (*again)[i].vertices[j][static_cast<std::size_t>(c)];
                if (moderate) FUZZ_CHECK(std::fabs(a - b) <= std::fabs(a) * 1e-6f + 1e-3f);
            }
    }
    return 0;
}
