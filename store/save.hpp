#pragma once
// Saving the staged replacements into the open file.
//
// A save runs in three steps so that the editor can run the long part on a
// worker thread:
//   BeginSave  (user-interface thread) refuses a second save, takes a copy of
//              the staged replacements and of the index, and sets `busy`;
//   RunSave    (any thread) writes the files; it touches no session, so
//              imports made meanwhile are simply staged for the next save;
//   FinishSave (user-interface thread) installs the new index records,
//              empties the slots whose bytes reached the disk, clears `busy`
//              and loads the user's selection again.
// SaveChanges does all three, the full repack on a thread of its own.
//
// Append mode writes the new stored forms behind the package's end, flushes
// them, and then replaces LINKDATA.IDX at once. Full mode rebuilds the package
// in a new file beside it and switches package and index through the save
// journal (store/journal.hpp). BGMLINK.G1L is rewritten into a new file that
// replaces it. On disk the files always describe the state before or after
// the save; a failed save reports what failed and keeps unsaved replacements
// staged.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/outcome.hpp"
#include "store/save_files.hpp"
#include "store/session.hpp"

namespace vantrel {

enum class SaveMode { Append = 0, Full = 1 };

// Progress of a save: the text to show, and how far the current phase is
// (done of total; total 0 when the step has no count). Called on the thread
// that runs the save.
using SaveProgress = std::function<void(const std::string& text, std::uint64_t done, std::uint64_t total)>;

struct SaveOptions {
    std::optional<SaveMode> mode;  // default: the session's packMode
    SaveProgress progress;
    // Set from any thread to stop a full repack before it switches the files.
    const std::atomic<bool>* cancel = nullptr;
    SaveFiles* files = nullptr;  // default: the real file system
    // Called by SaveChanges with the final outcome once the save is done,
    // before the files the save retired are let go (see ReleaseRetiredFiles).
    std::function<void(const Outcome&)> finished;
    // When set, SaveChanges hands each file the save retired to it after
    // `finished` instead of closing it; the receiver must close it (a
    // command-line tool that is about to exit can let a child process do it).
    std::function<void(int fd)> handOverRetired;
};

// One save in flight.
struct SaveJob {
    SaveJob() = default;
    SaveJob(const SaveJob&) = delete;
    SaveJob& operator=(const SaveJob&) = delete;
    ~SaveJob();  // releases retired files a caller did not release
    // Taken by BeginSave.
    SaveMode mode = SaveMode::Append;
    bool musicLink = false;
    std::filesystem::path packagePath;
    std::filesystem::path folder;
    std::filesystem::path indexPath;
    std::uint32_t firstRecord = 0;  // position of entry 1's record in the table
    std::uint32_t entryCount = 0;
    std::vector<IndexRecord> table;  // becomes the new table as the save goes
    std::vector<std::uint8_t> indexTail;
    std::array<StagedEntrySlot, kStagingSlots> entries{};
    std::array<StagedPictureSlot, kStagingSlots> pictures{};
    // What the picture encoder consults (folder of the external converter, its
    // time limit, the encoder's quality), copied so that the worker never reads
    // the session while the user-interface thread uses it.
    std::unique_ptr<PackageSession> context;
    SaveProgress progress;
    const std::atomic<bool>* cancel = nullptr;
    SaveFiles* files = nullptr;
    FolderLock lock;

    // Results of RunSave.
    std::array<bool, kStagingSlots> entrySaved{};
    std::array<bool, kStagingSlots> pictureSaved{};
    bool tableWritten = false;       // the new table is on disk
    // The replaced package file, kept open across the switch: the file system
    // frees its blocks only when it is closed, which ReleaseRetiredFiles does
    // after the save has been reported done.
    int retiredFd = -1;
    std::vector<std::string> kept;   // "entry: reason" for replacements left staged
};

Outcome BeginSave(PackageSession& session, const SaveOptions& options, SaveJob& job);
Outcome RunSave(SaveJob& job);
Outcome FinishSave(PackageSession& session, SaveJob& job, const Outcome& ran);
// Closes the files a finished save retired (the old package of a repack).
void ReleaseRetiredFiles(SaveJob& job);

// The Save command: Begin, Run (full mode on a worker thread), Finish, the
// `finished` callback, then ReleaseRetiredFiles.
Outcome SaveChanges(PackageSession& session, const SaveOptions& options = {});

// The chunk size of an entry's existing container, read in the container's
// own byte order. Refused when the stored bytes hold no container header.
Outcome ExistingChunkSize(std::span<const std::uint8_t> stored, std::uint32_t& chunkSize);

// Turns the entry's `size` content bytes into a new little-endian container
// with chunks of `chunkSize`: the source is the content followed by zero
// filler up to a multiple of 4. `entry.bytes` becomes the container (its
// length a multiple of 2048, zero-filled) and `entry.storedSize` its length.
// The output buffer is the usual L + (L / C) * 128 + 2048 bytes, or more
// when chunks that do not compress could need more. Refused, changing
// nothing, when the container cannot be written.
Outcome PackForSave(CurrentEntry& entry, std::uint32_t chunkSize);

// Entry numbers as the editor shows them: at least five digits.
std::string EntryNumberText(std::uint32_t entryNumber);

}  // namespace vantrel
