#pragma once
// The save engine: writes staged replacements into a package's files.
//
// A save is described by a SaveJob, filled by the session (BeginSave,
// session/save_commands.hpp) and run by RunSave on any thread: it touches no
// session, only the job, the file-system interface and the picture encoder
// its settings choose; the session installs the result (FinishSave).
//
// Append mode writes the new stored forms behind the package's end, flushes
// them, and then replaces LINKDATA.IDX at once. Full mode rebuilds the package
// in a new file beside it and switches package and index through the save
// journal (package/journal.hpp). BGMLINK.G1L is rewritten into a new file that
// replaces it. On disk the files always describe the state before or after
// the save; a failed save reports what failed and keeps unsaved replacements
// staged.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/file_system.hpp"
#include "base/outcome.hpp"
#include "encoding/picture_encoder.hpp"
#include "package/package.hpp"
#include "package/replacements.hpp"

namespace vantrel {

enum class SaveMode { Append = 0, Full = 1 };

// Progress of a save: the text to show, and how far the current phase is
// (done of total; total 0 when the step has no count). Called on the thread
// that runs the save.
using SaveProgress = std::function<void(const Message& text, std::uint64_t done, std::uint64_t total)>;

// One save in flight.
struct SaveJob {
    SaveJob() = default;
    SaveJob(const SaveJob&) = delete;
    SaveJob& operator=(const SaveJob&) = delete;
    ~SaveJob();  // releases retired files a caller did not release

    // What to save and how.
    SaveMode mode = SaveMode::Append;
    PackageRef package;  // the package as opened; reads go through its descriptor
    bool musicLink = false;
    std::filesystem::path packagePath;
    std::filesystem::path folder;
    std::filesystem::path indexPath;
    std::uint32_t firstRecord = 0;  // position of entry 1's record in the table
    std::uint32_t entryCount = 0;
    std::vector<IndexRecord> table;  // becomes the new table as the save goes
    std::vector<std::uint8_t> indexTail;
    StagedEntries entries{};  // shares the staged payloads
    StagedPictures pictures{};
    // Whole-entry replacements beyond the staging slots (the texture packs a
    // batch import rebuilt), stored like a whole-entry slot after the slots'
    // entries. An entry that also has a whole-entry slot takes the slot's bytes.
    std::vector<StagedEntrySlot> extraEntries;
    EncoderSettings encoder;
    SaveProgress progress;
    // Set from any thread to stop a full repack before it switches the files.
    const std::atomic<bool>* cancel = nullptr;
    FileSystem* files = nullptr;
    FolderLock lock;

    // Results.
    std::array<bool, kStagingSlots> entrySaved{};
    std::array<bool, kStagingSlots> pictureSaved{};
    std::vector<bool> extraSaved;  // one per extraEntries
    bool tableWritten = false;    // the new table is on disk
    bool fileReplaced = false;    // a new file took the package's name
    // The replaced package file, kept open across the switch: the file system
    // frees its blocks only when it is closed, which ReleaseRetiredFiles does
    // after the save has been reported done. The package as opened (`package`)
    // holds it open too, until then.
    int retiredFd = -1;
    std::vector<Message> kept;    // replacements left staged, with the reason
};

// Fills the job's description of the package from an opened one: paths, the
// records of the package's entries, the index as read.
Outcome DescribePackage(const PackageRef& package, SaveJob& job);

// Writes the files. Never touches a session.
Outcome RunSave(SaveJob& job);

// Lets go of the files a finished save replaced (the old package of a
// repack): its descriptor and the package as opened.
void ReleaseRetiredFiles(SaveJob& job);

// The chunk size of an entry's existing container, read in the container's
// own byte order. Refused when the stored bytes hold no container header.
Outcome ExistingChunkSize(std::span<const std::uint8_t> stored, std::uint32_t& chunkSize);

// Turns `size` content bytes into a new little-endian container with chunks
// of `chunkSize`: the source is the content followed by zero filler up to a
// multiple of 4. `out` becomes the container (its length a multiple of 2048,
// zero-filled). Refused, changing nothing, when the container cannot be written.
Outcome PackForSave(std::span<const std::uint8_t> content, std::uint32_t chunkSize, std::vector<std::uint8_t>& out);

// Entry numbers as the editor shows them: at least five digits.
std::string EntryNumberText(std::uint32_t entryNumber);

}  // namespace vantrel
