#include "session/save_commands.hpp"

#include <thread>

#include "package/journal.hpp"
#include "session/entry.hpp"
#include "session/staging.hpp"

namespace vantrel {

Outcome BeginSave(PackageSession& session, const SaveOptions& options, SaveJob& job) {
    if (!session.isOpen()) return Outcome::Fail(Msg::NoPackageOpen);
    if (session.busy) return Outcome::Fail(Msg::Busy);
    if (Outcome described = DescribePackage(session.package, job); !described) return described;
    job.mode = options.mode.value_or(session.settings.packMode == 1 ? SaveMode::Full : SaveMode::Append);
    job.files = options.files != nullptr ? options.files : &FileSystem::System();
    job.progress = options.progress;
    job.cancel = options.cancel;
    // One save per folder at a time, across processes too; a save that was
    // cut short there is settled first.
    if (!job.lock.TryLock(job.folder)) return Outcome::Fail(Msg::Busy);
    if (Outcome recovered = RecoverInterruptedSaveLocked(job.folder, *job.files); !recovered) {
        job.lock.Release();
        return recovered;
    }
    job.entries = session.staging.entries;
    job.pictures = session.staging.pictures;
    job.encoder = session.settings.encoder;

    session.busy = true;
    session.savedEntryNumber = session.currentEntryNumber;
    session.savedSubItemNumber = session.currentSubItemNumber;
    if (job.mode == SaveMode::Full && !job.musicLink) {
        session.flags.dataEnabled = false;
        session.flags.pictureEnabled = false;
    }
    return Outcome::Ok();
}

Outcome FinishSave(PackageSession& session, SaveJob& job, const Outcome& ran) {
    // The package as saved, in one step: its new index and whatever file is
    // now on disk under its name. Should the file be gone, the session keeps
    // reading the one it had open.
    PackageRef saved;
    if (ReopenAfterSave(*job.package, job.tableWritten ? &job.table : nullptr, saved)) session.package = saved;
    for (std::size_t i = 0; i < kStagingSlots; ++i) {
        auto& slot = session.staging.entries[i];
        const auto& taken = job.entries[i];
        if (job.entrySaved[i] && slot.entryNumber == taken.entryNumber && slot.payload == taken.payload)
            EmptyEntrySlot(slot);
        auto& picture = session.staging.pictures[i];
        const auto& takenPicture = job.pictures[i];
        if (job.pictureSaved[i] && picture.entryNumber == takenPicture.entryNumber &&
            picture.subItemNumber == takenPicture.subItemNumber && picture.picture == takenPicture.picture)
            EmptyPictureSlot(picture);
    }
    // Whatever is still staged (kept by a failure, or staged while the save
    // ran) stays savable.
    session.flags.saveEnabled = AnythingStaged(session);
    session.flags.undoEnabled = false;
    job.lock.Release();
    session.busy = false;
    session.currentEntryNumber = session.savedEntryNumber;
    session.currentSubItemNumber = session.savedSubItemNumber;
    if (session.currentEntryNumber != 0) LoadCurrentEntry(session);

    if (!ran) return ran;
    if (!job.kept.empty()) return Outcome::Fail(Msg::SaveEntriesKept, {Message(Msg::List, job.kept)});
    return Outcome::Ok();
}

Outcome SaveChanges(PackageSession& session, const SaveOptions& options) {
    SaveJob job;
    if (Outcome begun = BeginSave(session, options, job); !begun) return begun;
    Outcome ran = Outcome::Ok();
    if (job.mode == SaveMode::Full && !job.musicLink) {
        std::thread worker([&] { ran = RunSave(job); });
        worker.join();
    } else {
        ran = RunSave(job);
    }
    const Outcome done = FinishSave(session, job, ran);
    if (options.finished) options.finished(done);
    if (options.handOverRetired && job.retiredFd >= 0) {
        options.handOverRetired(job.retiredFd);
        job.retiredFd = -1;
    }
    ReleaseRetiredFiles(job);
    return done;
}

}  // namespace vantrel
