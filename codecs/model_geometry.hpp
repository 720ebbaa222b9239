#pragma once
// The geometry of a model entry: vertex positions and triangle strips of
// every vertex buffer.
//
// Layout as read. The entry starts with a header whose u32 at byte 12 is the
// offset of the first chunk. Chunks follow one another (u32 size at +8 of
// each); the run goes on while the next chunk's tag has the letters M, 1, G in
// bytes 1..3, and its last chunk holds the geometry: 48 header bytes, then
// sections (u32 size at +4 of each), told apart by position. The fourth section
// holds the vertex buffers (count at +8, blocks from +12: stride at +4, vertex
// count at +8, vertices from +16, each starting with the position x, y, z as
// floats), the seventh the index buffers (blocks from +12: index count at +0,
// u16 indices from +12, one triangle strip per vertex buffer).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.hpp"

namespace vantrel {

inline float LoadFloat(const std::uint8_t* p) { return std::bit_cast<float>(LoadLE32(p)); }
inline void StoreFloat(std::uint8_t* p, float f) { StoreLE32(p, std::bit_cast<std::uint32_t>(f)); }

// Offsets, from the start of the entry, of the geometry chunk's fourth
// (vertex buffers) and seventh (index buffers) sections.
struct GeometrySections {
    std::uint64_t vertexSection = 0;
    std::uint64_t indexSection = 0;
};

// Walks the chunk run from the first chunk to the geometry chunk and its
// sections. Nothing when the model is damaged: a chunk or section header it
// must read lies outside the entry, a chunk is smaller than its 12-byte header
// (the walk would not move on), or there are fewer than seven sections.
std::optional<GeometrySections> LocateGeometrySections(const std::uint8_t* bytes, std::size_t size);

// A vertex buffer block as it lies in the entry; every vertex lies inside it.
struct VertexBufferBlock {
    std::uint64_t offset = 0;  // of the block
    std::uint32_t stride = 0;  // at least 12 when there are vertices
    std::uint32_t vertexCount = 0;
    std::uint64_t vertexOffset(std::uint32_t j) const { return offset + 16 + std::uint64_t{stride} * j; }
};

// An index buffer block; its indices lie inside the entry.
struct IndexBufferBlock {
    std::uint64_t offset = 0;
    std::uint32_t indexCount = 0;
    std::uint64_t indexOffset(std::uint32_t k) const { return offset + 12 + 2ull * k; }
};

// The vertex buffer blocks of the fourth section, checked to lie inside the
// entry with their vertices (and to have room for a position in each vertex).
// Nothing when they do not.
std::optional<std::vector<VertexBufferBlock>> ReadVertexBuffers(const std::uint8_t* bytes, std::size_t size,
                                                                const GeometrySections& sections);

// The first `count` index buffer blocks of the seventh section, checked to lie
// inside the entry. Nothing when they do not.
std::optional<std::vector<IndexBufferBlock>> ReadIndexBuffers(const std::uint8_t* bytes, std::size_t size,
                                                              const GeometrySections& sections, std::size_t count);

// One group of the OBJ text, one per vertex buffer.
struct MeshGroup {
    std::vector<std::array<float, 3>> vertices;  // OBJ axis order and scale
    std::vector<std::array<std::uint32_t, 3>> triangles;  // OBJ vertex numbers, from 1 over the whole file
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
};

// The groups of a model: vertex j of buffer i becomes (x*1000, z*1000, y*1000)
// (each product a float); the strip of index buffer i gives max(n - 2, 0)
// triangles, the odd ones with their first two corners swapped, numbered past
// the vertices of the earlier buffers. Nothing when the model is damaged.
std::optional<std::vector<MeshGroup>> BuildMeshGroups(const std::uint8_t* bytes, std::size_t size);

}  // namespace vantrel
