#pragma once
// Models and Wavefront OBJ text: the geometry of a model entry (vertex
// positions and triangle strips of every vertex buffer) written out as OBJ,
// and edited positions brought back from such a text.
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
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/outcome.hpp"

namespace vantrel {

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

// Receives the OBJ text piece by piece, in order; false stops the writing.
using ObjTextSink = std::function<bool(std::string_view piece)>;

// The OBJ text of the groups: the header line, an empty line, then per group
// its "v  x y z" lines ("%.8f"), "# n vertices", an empty line, "g %.3d", its
// "f a b c" lines and "# n faces"; every line ends in CR LF. The header line is
// in the system's ANSI code page on Windows and UTF-8 elsewhere. The text goes
// to the sink in pieces of up to 1 MiB; false when the sink refused one.
bool FormatModelObj(const std::vector<MeshGroup>& groups, const ObjTextSink& sink);

// The whole text at once.
std::string FormatModelObj(const std::vector<MeshGroup>& groups);

// The first line of every OBJ text the export writes, without its line end.
std::string ObjHeaderLine();

// Limits of the text the import reads.
inline constexpr std::size_t kMaxObjNumberText = 31;  // characters of one number of a vertex line


// The groups of an OBJ text that the import writes back, with their vertices
// read. Lines are told apart by their first byte: v (vertex lines, so vt and
// vn lines count too), f (face lines), anything else. A group is a run of
// vertex lines, then (past any other lines, vertex lines included) the run of
// face lines that follows; face lines are only counted. When that grouping
// does not fit the model's vertex buffers but the one where every run of
// vertex lines opens a group (faces counted up to the next such run, possibly
// none, as the export writes a buffer with fewer than three indices) fits, the
// latter is used. Each vertex line gives three numbers, separated by spaces
// only; each field must be one decimal number as a whole (optional sign,
// digits, fraction, exponent); the third field also ends at a carriage return
// and anything after it is not read.
//
// When neither fits, the position lines alone (lines of "v" and a blank; vt,
// vn and vp lines are not positions) fill the buffers in order, provided their
// number is the model's vertex count: the form a 3D modelling tool saves, all
// vertices first, normals, texture coordinates and o/g/s/usemtl lines beside
// them. Such a line must hold three numbers (fields separated by spaces or
// tabs, each wholly a decimal number; further fields are ignored).
//
// Refused with "导入失败！\n " when one of the first two groupings fits but a
// number text is longer than kMaxObjNumberText, with Msg::ObjVertexNotNumbers
// (the line, 1-based) when a vertex line of that grouping does not hold three
// numbers (each field one whole decimal number: "v 1 2" and "v 0 -0 abc" are
// refused); when none fits, with the count
// of vertices expected and found (Msg::ObjVertexCountMismatch) or the number
// of the first position line that does not hold three numbers
// (Msg::ObjBadPositionLine).
Outcome ReadObjGroups(std::span<const std::uint8_t> text, const std::vector<VertexBufferBlock>& buffers,
                      std::vector<MeshGroup>& groups);

// Writes the positions of an OBJ text into a model entry in place: X/1000 at
// +0, Z/1000 at +4, Y/1000 at +8 of every vertex (float quotients). Nothing
// else of the entry changes, nor its length. Every check is made before the
// first write: a refusal leaves the entry untouched ("模型数据已损坏，无法导入！\n "
// for a damaged model, "导入失败！\n " for a text that does not fit it).
Outcome ApplyModelObj(std::span<std::uint8_t> entry, std::span<const std::uint8_t> text);

}  // namespace vantrel
