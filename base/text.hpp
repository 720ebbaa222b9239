#pragma once
// Small text helpers: ASCII letter case (file names and INI names are compared
// without it) and file extensions as the dialogs report them.
#include <filesystem>
#include <string>

#include "base/file_io.hpp"

namespace vantrel {

inline std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

inline std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The extension of a path without its dot, lower-cased ("DDS" -> "dds").
inline std::string LowerExtension(const std::filesystem::path& path) {
    std::string ext = PathText(path.extension());
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    return AsciiLower(std::move(ext));
}

}  // namespace vantrel
