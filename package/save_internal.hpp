#pragma once
// Pieces shared by the append save, the full repack and the music-link save.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "package/save.hpp"

namespace vantrel::save_detail {

// One entry to store, with every staged replacement of it: its whole-entry
// slot (if any) and its picture slots, applied in that order, lower slots
// first.
struct PlanItem {
    std::uint32_t entryNumber = 0;
    int entrySlot = -1;
    std::vector<int> pictureSlots;
    int extraIndex = -1;  // position in job.extraEntries
};

// Length of the content the item starts from: the staged bytes, or the record's.
std::uint64_t PlannedContentLength(const SaveJob& job, const PlanItem& item, const IndexRecord& record);

// Entries with a whole-entry replacement in slot order, then entries with
// only picture replacements in the order of their first picture slot. Slots
// naming no entry of the package go to job.kept.
std::vector<PlanItem> PlanEntries(SaveJob& job);

struct PreparedEntry {
    std::vector<std::uint8_t> stored;  // the bytes to store (a container is zero-filled to 2048)
    std::uint32_t size = 0;            // the content length: the record's new `size`
};

enum class Prepared { Ok, Kept, FileFailed };

// Loads the entry (staged bytes or the package's stored form), applies its
// pictures and packs it when the record marks it compressed. Kept: the entry
// cannot be stored as staged (`reason` says why); FileFailed: reading the
// package failed (`reason` is the whole message). `beforePack` runs right
// before a compressed entry is packed.
Prepared PrepareEntry(SaveJob& job, int packageFd, std::uint64_t packageSize, const PlanItem& item,
                      PreparedEntry& out, Message& reason, const std::function<void()>& beforePack);

// Reads an entry's stored bytes from the package (FileFailed / Kept as above).
Prepared ReadStoredBytes(SaveJob& job, int packageFd, std::uint64_t packageSize, const IndexRecord& record,
                         std::vector<std::uint8_t>& stored, Message& reason);

IndexRecord& RecordOf(SaveJob& job, std::uint32_t entryNumber);

// Marks the item's slots (and extra entry) as saved.
void MarkSaved(SaveJob& job, const PlanItem& item);

// Reports progress; false when the save was asked to stop.
bool Report(const SaveJob& job, const Message& text, std::uint64_t done, std::uint64_t total);
bool Cancelled(const SaveJob& job);

// "保存失败：<what> (system error)\n<consequence>\n " for a failed file operation.
Outcome FileFailure(const Message& whatWithError, Msg consequence);

// One line of the list of replacements left staged.
Message KeptLine(std::uint32_t entryNumber, Message reason);

// The most bytes the item's entry can take in the package when stored: its
// content rounded up to 2048 plus 2048, or for a compressed entry its
// container at zlib's worst case in the chunk size of its present container
// (read from the package; 128, the worst, when it cannot be read).
std::uint64_t StoredSizeBound(SaveJob& job, int packageFd, std::uint64_t packageSize, const PlanItem& item);

// The most bytes the item's entry can take in the package when stored: its
// content rounded up to 2048 plus 2048, or for a compressed entry its
// container at zlib's worst case in the chunk size of its present container
// (read from the package; 128, the worst, when it cannot be read).
std::uint64_t StoredSizeBound(SaveJob& job, int packageFd, std::uint64_t packageSize, const PlanItem& item);

// Refused when the file system lacks `needed` bytes.
Outcome CheckFreeSpace(SaveJob& job, std::uint64_t needed);

// The index as it must be on disk before the save; refused when LINKDATA.IDX
// was changed by someone else since the package was opened.
Outcome CheckIndexUnchanged(SaveJob& job, const std::vector<std::uint8_t>& expected,
                            std::vector<std::uint8_t>& onDisk);

std::vector<std::uint8_t> SerializeTable(const SaveJob& job);

// Permission bits of an existing file (0644 when it cannot be read).
unsigned FileMode(const std::filesystem::path& path);

std::string FileName(const std::filesystem::path& path);

Outcome RunAppend(SaveJob& job);
Outcome RunRepack(SaveJob& job);
Outcome RunMusicLink(SaveJob& job);

}  // namespace vantrel::save_detail
