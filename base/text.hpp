#pragma once
// Small text helpers: ASCII letter case (file names and INI names are compared
// without it) and file extensions as the dialogs report them.
#include <filesystem>
#include <cstdint>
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

// An entry, picture or stream number as typed: decimal digits only, at most
// 4294967295. False for anything else (signs, blanks, "0x1", "").
inline bool ParseDecimal(const std::string& text, std::uint32_t& out) {
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace vantrel
