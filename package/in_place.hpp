#pragma once
// Overwriting parts of a package file in place, safely: before any byte is
// overwritten, the bytes it replaces are appended to an undo log beside the
// package and flushed. The log holds every region the batch has changed so
// far; once the batch is finished the package is flushed and the log removed.
// Should the process stop before that (a crash, a kill, a power loss), the
// next open of a package of the folder writes the logged bytes back, so that
// the package is exactly as it was before the batch: every region is wholly
// old or wholly new, never a mix.
//
// Log layout (little-endian): "VTUNDO01", u32 name length, the package's file
// name, u32 CRC-32 of all that; then records of u32 0x52444E55, u64 offset,
// u32 length, u32 CRC-32 of offset, length and bytes, then the old bytes. A
// record cut short at the end was never followed by its overwrite (the log is
// flushed first) and is ignored.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "base/file_system.hpp"
#include "base/outcome.hpp"

namespace vantrel {

inline constexpr const char* kUndoLogName = "vantrel-batch.undo";

struct InPlacePatch {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

class InPlaceWriter {
public:
    InPlaceWriter() = default;
    // A writer that was neither committed nor rolled back leaves its log for
    // the next open, which rolls the changes back.
    ~InPlaceWriter();
    InPlaceWriter(const InPlaceWriter&) = delete;
    InPlaceWriter& operator=(const InPlaceWriter&) = delete;

    // Opens the package for writing; the log is created with the first patch.
    // The caller holds the folder's lock for the writer's whole life.
    Outcome Begin(FileSystem& files, const std::filesystem::path& packagePath);
    // Logs the old bytes of every patch, flushes the log, then writes the
    // patches. Refused, with the package as it was, when the patches lie
    // outside the file or any step fails; the writer then refuses further
    // patches and the caller should roll back.
    Outcome Apply(const std::vector<InPlacePatch>& patches);
    // Flushes the package and removes the log: the changes stay.
    Outcome Commit();
    // Writes the logged bytes back and removes the log.
    Outcome RollBack();

    bool Active() const { return packageFd_ >= 0; }
    std::uint64_t BytesLogged() const { return logEnd_; }

private:
    void CloseAll();

    FileSystem* files_ = nullptr;
    std::filesystem::path packagePath_;
    std::filesystem::path folder_;
    int packageFd_ = -1;
    int logFd_ = -1;
    std::uint64_t logEnd_ = 0;
    std::uint64_t packageSize_ = 0;
    bool failed_ = false;
};

// Writes back the bytes of an undo log left in `folder` and removes it. Called
// by the recovery of the save journal (package/journal.hpp) with the folder's
// lock held.
Outcome RollBackUndoLog(const std::filesystem::path& folder, FileSystem& files);

}  // namespace vantrel
