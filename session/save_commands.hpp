#pragma once
// The Save command. A save runs in three steps so that the editor can run the
// long part on a worker thread:
//   BeginSave  (user-interface thread) refuses a second save, describes the
//              save in a SaveJob (sharing the staged payloads and the
//              package) and sets `busy`;
//   RunSave    (any thread, package/save.hpp) writes the files; it touches no
//              session, so imports made meanwhile are simply staged for the
//              next save, and reads keep going through the package as opened;
//   FinishSave (user-interface thread) installs the saved package in one
//              step, empties the slots whose payloads reached the disk,
//              clears `busy` and loads the user's selection again.
// SaveChanges does all three, the full repack on a thread of its own, then
// calls `finished` and lets go of the replaced package (ReleaseRetiredFiles).
#include <atomic>
#include <functional>
#include <optional>

#include "base/outcome.hpp"
#include "package/save.hpp"
#include "session/session.hpp"

namespace vantrel {

struct SaveOptions {
    std::optional<SaveMode> mode;  // default: the session's packMode
    SaveProgress progress;
    // Set from any thread to stop a full repack before it switches the files.
    const std::atomic<bool>* cancel = nullptr;
    FileSystem* files = nullptr;  // default: the real file system
    // Called by SaveChanges with the final outcome once the save is done,
    // before the files the save retired are let go (see ReleaseRetiredFiles).
    std::function<void(const Outcome&)> finished;
    // When set, SaveChanges hands the replaced package file to it after
    // `finished` instead of closing it; the receiver must close it (a
    // command-line tool that is about to exit can let a child process do it).
    std::function<void(int fd)> handOverRetired;
};

Outcome BeginSave(PackageSession& session, const SaveOptions& options, SaveJob& job);
Outcome FinishSave(PackageSession& session, SaveJob& job, const Outcome& ran);
Outcome SaveChanges(PackageSession& session, const SaveOptions& options = {});

}  // namespace vantrel
