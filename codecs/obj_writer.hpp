#pragma once
// Writing the geometry of a model as Wavefront OBJ text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/model_geometry.hpp"

namespace vantrel {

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

}  // namespace vantrel
