#pragma once
// Raw data blocks: the unpacked content of an entry, with no header of its own.
#include <filesystem>

#include "store/outcome.hpp"
#include "store/session.hpp"

namespace vantrel {

// Writes the loaded entry's `size` content bytes to `path` (created or
// emptied). "导出失败！\n " when the file cannot be written.
Outcome ExportDataBlock(const PackageSession& session, const std::filesystem::path& path);

// The path a save dialog's choice becomes: unless its extension is `extension`
// in any letter case, ".extension" is appended (block -> block.data,
// block.bin -> block.bin.data, block.DATA stays).
std::filesystem::path WithDefaultExtension(const std::filesystem::path& chosen, const std::string& extension);

}  // namespace vantrel
