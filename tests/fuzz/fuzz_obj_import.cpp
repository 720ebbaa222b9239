// OBJ import into a fixed model: any text either writes vertex positions and
// nothing else, or is refused and changes nothing. A refusal for a vertex line
// names a line of the text.
#include <algorithm>

#include "codecs/model_geometry.hpp"
#include "codecs/obj_reader.hpp"
#include "base/messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/sample/content.hpp"

using namespace vantrel;

namespace {

// Two buffers of 3 and 2 vertices (strides 12 and 20), a buffer without
// vertices between them.
const fuzz::Bytes& Model() {
    static const fuzz::Bytes model = sample::MakeModel({
        sample::SampleMeshGroup{12, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1, 2}},
        sample::SampleMeshGroup{16, {}, {}},
        sample::SampleMeshGroup{20, {{-1, -2, -3}, {0.5f, 0.25f, 0.125f}}, {0, 1, 1, 0}},
    });
    return model;
}

// Whether byte i of the model is part of a vertex position.
const std::vector<bool>& PositionBytes() {
    static const std::vector<bool> marks = [] {
        const fuzz::Bytes& model = Model();
        std::vector<bool> m(model.size(), false);
        const auto sections = LocateGeometrySections(model.data(), model.size());
        const auto buffers = ReadVertexBuffers(model.data(), model.size(), *sections);
        for (const auto& b : *buffers)
            for (std::uint32_t j = 0; j < b.vertexCount; ++j)
                std::fill_n(m.begin() + static_cast<std::ptrdiff_t>(b.vertexOffset(j)), 12, true);
        return m;
    }();
    return marks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes& model = Model();
    fuzz::Bytes target = model;
    const Outcome applied = ApplyModelObj(target, std::span(data, size));
    FUZZ_CHECK(target.size() == model.size());
    if (!applied) {
        FUZZ_CHECK(target == model);
        if (applied.code() == Msg::ObjVertexNotNumbers) {
            // The line named is a line of the text.
            const std::size_t lines = 1 + static_cast<std::size_t>(std::count(data, data + size, '\n'));
            FUZZ_CHECK(applied.message.args.size() == 1);
            const std::uint64_t n = std::stoull(applied.message.args[0].text);
            FUZZ_CHECK(n >= 1 && n <= lines);
        } else {
            FUZZ_CHECK(applied.code() == Msg::ImportFailed);
        }
        return 0;
    }
    const std::vector<bool>& positions = PositionBytes();
    for (std::size_t i = 0; i < model.size(); ++i)
        if (!positions[i]) FUZZ_CHECK(target[i] == model[i]);
    return 0;
}
