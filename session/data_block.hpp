#pragma once
// Raw data blocks: the unpacked content of an entry, with no header of its
// own. Also the plumbing every whole-entry import shares (models, sound
// streams, data blocks): choosing the entry to work on and reading the file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/outcome.hpp"
#include "session/entry.hpp"
#include "session/session.hpp"

namespace vantrel {

// Writes the loaded entry's `size` content bytes to `path` (created or
// emptied). "导出失败！\n " when the file cannot be written.
Outcome ExportDataBlock(const PackageSession& session, const std::filesystem::path& path);

// The path a save dialog's choice becomes: unless its extension is `extension`
// in any letter case, ".extension" is appended (block -> block.data,
// block.bin -> block.bin.data, block.DATA stays).
std::filesystem::path WithDefaultExtension(const std::filesystem::path& chosen, const std::string& extension);

// Replaces entry `entryNumber` by the whole content of the file at `path`, of
// any length up to 4 GiB - 1: makes the entry the CurrentEntry (loading it,
// with no sub-item selected, unless it already is the loaded entry), checks
// that the file can be read ("文件读取失败！\n ") and that the whole-entry table
// has a slot for the entry ("暂存空间已满，请先进行保存！\n ", the file is then
// not read), stages the file's bytes (StageWholeEntry: Save and Undo become
// available) and makes them the CurrentEntry's bytes and size. The
// CurrentEntry's kind and picture or stream table stay as the load found them
// until the entry is loaded again. On any refusal nothing is staged and the
// selection and CurrentEntry are as they were before the call.
Outcome ImportDataBlock(PackageSession& session, std::uint32_t entryNumber, const std::filesystem::path& path);

// The entry an import works on. Select() makes entry `entryNumber` the
// CurrentEntry: when it is not the loaded entry already it is loaded with
// `subItemNumber` selected (LoadCurrentEntry). Restore() undoes such a load,
// bringing back the previous selection, CurrentEntry and the command flags a
// load sets, for an import refused afterwards; it does nothing when Select()
// found the entry loaded. A failed Select() restores by itself.
class ImportTarget {
public:
    Outcome Select(PackageSession& session, std::uint32_t entryNumber, std::uint32_t subItemNumber);
    void Restore(PackageSession& session);

private:
    bool switched_ = false;
    SelectionState saved_;
};

// The file steps every import begins with: the file must be a readable
// regular file ("文件读取失败！\n "); the whole-entry table must have a slot
// for `entryNumber` ("暂存空间已满，请先进行保存！\n ", checked before anything
// is read); then the file is read whole into `bytes`.
Outcome ReadImportFile(const PackageSession& session, std::uint32_t entryNumber, const std::filesystem::path& path,
                       std::vector<std::uint8_t>& bytes);

}  // namespace vantrel
