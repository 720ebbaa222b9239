#pragma once
// The save journal: a small file in the package folder that names a save in
// progress, so that a save cut short (a crash, a killed process, a power
// loss) is completed or undone the next time a package of the folder is
// opened.
//
// Append mode writes the journal before the first appended byte. It holds the
// package's length and the checksum of LINKDATA.IDX before the save: when the
// index on disk is still that one, the save did not get through and the
// package is cut back to its old length; otherwise the new index is in place
// and the appended bytes belong to it.
//
// Full mode writes the journal once the rebuilt package and the new index lie
// complete and flushed beside the old ones. Its presence means "switch": the
// recovery renames whichever of the two new files is still there over the old
// one. Before the journal exists the old files are untouched and the new ones
// are just left-over temporary files, which the recovery removes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.hpp"
#include "base/file_system.hpp"

namespace vantrel {

inline constexpr const char* kJournalName = "vantrel-save.journal";
inline constexpr const char* kIndexName = "LINKDATA.IDX";
// A file that will replace `name` is first written as name + kNewSuffix.
inline constexpr const char* kNewSuffix = ".vantrel-new";
// The replaced entries of a full repack wait in name + kPartsSuffix.
inline constexpr const char* kPartsSuffix = ".vantrel-parts";

struct SaveJournal {
    enum class Kind { Append, Full };
    Kind kind = Kind::Append;
    std::string package;  // file name inside the folder, as on disk
    // Append mode: the state before the save.
    std::uint64_t packageLength = 0;
    std::uint64_t indexLength = 0;
    std::uint32_t indexChecksum = 0;
    // Full mode: the new files waiting to replace the package and the index.
    std::string newPackage;
    std::string newIndex;
};

std::vector<std::uint8_t> EncodeJournal(const SaveJournal& journal);
// Nothing when the bytes are not a complete, intact journal.
std::optional<SaveJournal> DecodeJournal(std::span<const std::uint8_t> bytes);

// Checksum of the index bytes (CRC-32).
std::uint32_t IndexChecksum(std::span<const std::uint8_t> bytes);

// Writes a complete new file durably: created (or emptied), written, flushed
// and closed. On failure the file is removed and false returned.
bool WriteFileDurably(FileSystem& files, const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      unsigned mode);

// Reads a whole file through the save's file operations.
bool ReadFileWhole(FileSystem& files, const std::filesystem::path& path, std::vector<std::uint8_t>& out);

// Puts the journal in place atomically (temporary file, flush, rename, flush
// of the folder) and removes it again.
bool WriteJournal(FileSystem& files, const std::filesystem::path& folder, const SaveJournal& journal);
bool RemoveJournal(FileSystem& files, const std::filesystem::path& folder);

// Completes or undoes a save that was interrupted in `folder` (and rolls back
// a batch's in-place writes that were cut short, package/in_place.hpp), then removes
// the temporary files a save leaves when it stops early. Does nothing while
// another save holds the folder. A refusal means the folder could not be
// brought back to a consistent state; its message says why.
Outcome RecoverInterruptedSave(const std::filesystem::path& folder, FileSystem& files = FileSystem::System());

// The same for a caller that already holds the folder's lock.
Outcome RecoverInterruptedSaveLocked(const std::filesystem::path& folder, FileSystem& files);

// True for the names of the temporary files a save makes in a package folder.
bool IsSaveTemporaryName(const std::string& fileName);

}  // namespace vantrel
