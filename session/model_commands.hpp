#pragma once
// The model commands: OBJ export of the loaded model, and the import of
// edited positions from an OBJ text.
#include <filesystem>

#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

// Writes the OBJ text of a model entry to `path` (created or emptied). A
// damaged model is refused with "模型数据已损坏，无法导出！\n " before any file
// is touched; a file that cannot be written gives "导出失败！\n ".
Outcome WriteModelObj(const std::uint8_t* bytes, std::size_t size, const std::filesystem::path& path);

// WriteModelObj for the session's CurrentEntry, which must be a loaded model.
Outcome ExportModel(const PackageSession& session, const std::filesystem::path& path);

// The model import as one call, for the editor's command and for scripts:
// makes entry `entryNumber` the CurrentEntry (loading it unless it already is
// the loaded entry), which must be a model; the file must be readable ("文件读取失败！\n ");
// the whole-entry table must have a slot for it ("暂存空间已满，请先进行保存！\n ",
// the file is then not read); then the text is applied to a copy of the entry
// and the copy staged (StageWholeEntry) and installed as the CurrentEntry.
// On any refusal nothing is staged and the session's selection and
// CurrentEntry are as they were before the call.
Outcome ImportModel(PackageSession& session, std::uint32_t entryNumber, const std::filesystem::path& path);

}  // namespace vantrel
