#pragma once
// Reading edited vertex positions back from a Wavefront OBJ text into a
// model entry.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/outcome.hpp"
#include "codecs/model_geometry.hpp"

namespace vantrel {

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
