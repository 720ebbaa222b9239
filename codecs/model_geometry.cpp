/*
 * Finds the geometry of a model file and turns it into mesh groups. From the offset at byte 12 it
 * follows a run of chunks, each found by adding the size word at +8 and continued while the next
 * one starts with the model tag. The last chunk of that run holds a 48-byte header and then a
 * chain of sections, of which the fourth lists vertex buffers and the seventh index buffers.
 * Vertex and index blocks are read with bounds checks and paired by position. Each reader returns
 * nullopt on anything that falls outside the bytes.
 */
#include "codecs/model_geometry.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "base/bytes.hpp"
#include "base/messages.hpp"

namespace vantrel {

namespace {

constexpr std::uint32_t kModelTagMask = 0xFFFFFF00u;
constexpr std::uint32_t kModelTag = 0x47314D00u;  // bytes 1..3: M, 1, G
constexpr std::uint64_t kGeometryHeaderSize = 48;
constexpr std::uint64_t kSectionHeaderSize = 8;
constexpr std::uint64_t kVertexBlockHeaderSize = 16;
constexpr std::uint64_t kIndexBlockHeaderSize = 12;
constexpr std::uint32_t kPositionSize = 12;

bool IsModelTag(const std::uint8_t* bytes, std::size_t size, std::uint64_t at) {
    std::uint32_t tag = 0;
    return ReadLE32(bytes, size, at, tag) && (tag & kModelTagMask) == kModelTag;
}

}  // namespace

std::optional<GeometrySections> LocateGeometrySections(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t first = 0;
    if (!ReadLE32(bytes, size, 12, first)) return std::nullopt;
    std::uint64_t chunk = first;
    // Example: first = 64 and the size at 72 is 100, so next = 164. If 164 carries the tag the
    // walk moves there; otherwise geometry starts at 64 + 48 = 112.
    for (;;) {
        std::uint32_t chunkSize = 0;
        if (!ReadLE32(bytes, size, chunk + 8, chunkSize)) return std::nullopt;
        const std::uint64_t next = chunk + chunkSize;
        if (!IsModelTag(bytes, size, next)) break;
        if (next == chunk) return std::nullopt;  // a chunk of size 0 inside the run: the walk would not end
        chunk = next;
    }
    std::uint64_t section = chunk + kGeometryHeaderSize;
    GeometrySections result;
    // Each section has an 8-byte header whose word at +4 is added to reach the next one. Only the
    // fourth and seventh section offsets are kept, and the walk stops at the seventh.
    for (int k = 1; k <= 7; ++k) {
        if (!InBounds(size, section, kSectionHeaderSize)) return std::nullopt;
        if (k == 4) result.vertexSection = section;
        if (k == 7) {
            result.indexSection = section;
            break;
        }
        section += LoadLE32(bytes + section + 4);
    }
    return result;
}

std::optional<std::vector<VertexBufferBlock>> ReadVertexBuffers(const std::uint8_t* bytes, std::size_t size,
                                                                const GeometrySections& sections) {
    std::uint32_t count = 0;
    // The block count sits at +8 and the blocks follow from +12. Each block has stride at +4,
    // vertex count at +8, then stride * count bytes, and the next block begins right after.
    if (!ReadLE32(bytes, size, sections.vertexSection + 8, count)) return std::nullopt;
    std::uint64_t block = sections.vertexSection + 12;
    // Every block takes at least its header.
    if (count > (size - std::min<std::uint64_t>(block, size)) / kVertexBlockHeaderSize) return std::nullopt;
    std::vector<VertexBufferBlock> blocks;
    blocks.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!InBounds(size, block, kVertexBlockHeaderSize)) return std::nullopt;
        VertexBufferBlock b;
        b.offset = block;
        b.stride = LoadLE32(bytes + block + 4);
        b.vertexCount = LoadLE32(bytes + block + 8);
        // Computed in 64 bits, so a large stride times count cannot wrap before the bounds test.
        const std::uint64_t vertexBytes = std::uint64_t{b.stride} * b.vertexCount;
        if (!InBounds(size, block + kVertexBlockHeaderSize, vertexBytes)) return std::nullopt;
        // A vertex too small for its position would overlap the next one.
        if (b.vertexCount > 0 && b.stride < kPositionSize) return std::nullopt;
        blocks.push_back(b);
        block += kVertexBlockHeaderSize + vertexBytes;
    }
    return blocks;
}

std::optional<std::vector<IndexBufferBlock>> ReadIndexBuffers(const std::uint8_t* bytes, std::size_t size,
                                                              const GeometrySections& sections, std::size_t count) {
    // One index block is expected per vertex block. Each holds a count at +0 and then 16-bit
    // indices after a 12-byte header.
    std::uint64_t block = sections.indexSection + 12;
    // Caps the count by the bytes left, so the reserve below cannot be driven by a huge count;
    // e.g. 800 bytes left allow at most 66 blocks.
    if (count > (size - std::min<std::uint64_t>(block, size)) / kIndexBlockHeaderSize) return std::nullopt;
    std::vector<IndexBufferBlock> blocks;
    blocks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!InBounds(size, block, kIndexBlockHeaderSize)) return std::nullopt;
        IndexBufferBlock b;
        b.offset = block;
        b.indexCount = LoadLE32(bytes + block);
        const std::uint64_t indexBytes = 2ull * b.indexCount;
        if (!InBounds(size, block + kIndexBlockHeaderSize, indexBytes)) return std::nullopt;
        blocks.push_back(b);
        block += kIndexBlockHeaderSize + indexBytes;
    }
    return blocks;
}

std::optional<std::vector<MeshGroup>> BuildMeshGroups(const std::uint8_t* bytes, std::size_t size) {
    const auto sections = LocateGeometrySections(bytes, size);
    if (!sections) return std::nullopt;
    const auto vertexBuffers = ReadVertexBuffers(bytes, size, *sections);
    if (!vertexBuffers) return std::nullopt;
    const auto indexBuffers = ReadIndexBuffers(bytes, size, *sections, vertexBuffers->size());
    if (!indexBuffers) return std::nullopt;

    std::vector<MeshGroup> groups(vertexBuffers->size());
    std::uint64_t base = 0;  // vertices of the earlier buffers
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const VertexBufferBlock& vb = (*vertexBuffers)[i];
        const IndexBufferBlock& ib = (*indexBuffers)[i];
        MeshGroup& g = groups[i];
        // Vertex numbers are 32-bit; base + 65535 + 1 must stay below 2^32.
        if (base + 0x10000 > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        g.vertexCount = vb.vertexCount;
        g.vertices.resize(vb.vertexCount);
        for (std::uint32_t j = 0; j < vb.vertexCount; ++j) {
            const std::uint8_t* p = bytes + vb.vertexOffset(j);
            const float x = LoadFloat(p), y = LoadFloat(p + 4), z = LoadFloat(p + 8);
            // Positions are scaled by 1000 and stored as x, z, y, swapping the second and third
            // axes.
            g.vertices[j] = {x * 1000.0f, z * 1000.0f, y * 1000.0f};
        }
        // A strip of n indices gives n - 2 triangles; fewer than 3 indices give none.
        g.triangleCount = ib.indexCount >= 3 ? ib.indexCount - 2 : 0;
        g.triangles.resize(g.triangleCount);
        const auto number = [&](std::uint32_t k) {
            // Numbers are 1-based and continue across groups: after a first group of 10 vertices,
            // stored index 0 becomes 11.
            return static_cast<std::uint32_t>(LoadLE16(bytes + ib.indexOffset(k)) + base + 1);
        };
        for (std::uint32_t k = 0; k < g.triangleCount; ++k) {
            std::uint32_t a = number(k), b = number(k + 1);
            // Every odd triangle swaps its first two corners to keep the strip's winding. For
            // example, indices 0,1,2,3 with base 0 give (1,2,3) then (3,2,4).
            if (k % 2 == 1) std::swap(a, b);
            g.triangles[k] = {a, b, number(k + 2)};
        }
        // The next group's numbers start after all vertices so far.
        base += vb.vertexCount;
    }
    return groups;
}


}  // namespace vantrel
