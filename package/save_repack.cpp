// Full mode: the package is rebuilt into a new file beside it, every entry in
// entry order on a 2048-byte boundary, and then switched in together with
// the new index through the save journal.
//
// Replaced entries are prepared first (in slot order, as the progress texts
// tell) and their stored forms wait in one side file; then every entry is
// copied once, straight from the old package or from the side file, into the
// new package. Only one replaced entry is held in memory at a time.
#include <vector>

#include "base/bytes.hpp"
#include "package/journal.hpp"
#include "base/messages.hpp"
#include "package/save_internal.hpp"

namespace vantrel::save_detail {

namespace {

constexpr std::uint64_t kWritebackStep = 64ull << 20;

struct Placement {
    bool replaced = false;
    std::uint64_t partsOffset = 0;
    std::uint64_t length = 0;
    std::uint32_t size = 0;
};

Message Counted(Msg text, std::uint32_t n, std::uint32_t total) {
    return Message(text, {std::to_string(n), std::to_string(total)});
}

}  // namespace

Outcome RunRepack(SaveJob& job) {
    FileSystem& files = *job.files;
    const std::string packageName = FileName(job.packagePath);
    const Msg untouched = Msg::SaveNothingWritten;
    const std::uint32_t count = job.entryCount;

    std::vector<std::uint8_t> oldIndex;
    if (Outcome same = CheckIndexUnchanged(job, SerializeTable(job), oldIndex); !same) return same;

    const std::filesystem::path newPath = job.packagePath.string() + kNewSuffix;
    const std::filesystem::path partsPath = job.packagePath.string() + kPartsSuffix;
    const std::filesystem::path indexTemp = job.indexPath.string() + kNewSuffix;
    const std::vector<IndexRecord> oldTable = job.table;
    int oldFd = -1, newFd = -1, partsFd = -1;

    // Leaves the folder as it was: the old package and index untouched, the
    // new files gone, every replacement still staged.
    auto abandon = [&](Outcome failure) {
        for (int* fd : {&oldFd, &newFd, &partsFd}) {
            files.Close(*fd);
            *fd = -1;
        }
        files.Remove(newPath);
        files.Remove(partsPath);
        files.Remove(indexTemp);
        job.table = oldTable;
        job.entrySaved = {};
        job.pictureSaved = {};
        job.extraSaved.assign(job.extraEntries.size(), false);
        job.kept.clear();
        return failure;
    };
    auto failed = [&](const Message& what) { return abandon(FileFailure(WithSystemError(what), untouched)); };
    auto cancelled = [&] { return abandon(Outcome::Fail(Msg::SaveCancelled)); };

    oldFd = files.OpenRead(job.packagePath);
    if (oldFd < 0) return failed(Message(Msg::FsOpen, {packageName}));
    const auto oldSize = files.Size(oldFd);
    if (!oldSize) return failed(Message(Msg::FsRead, {packageName}));
    newFd = files.Create(newPath, FileMode(job.packagePath));
    if (newFd < 0) return failed(Message(Msg::FsCreateTemp, {FileName(newPath)}));
    if (!Report(job, Msg::ProgressCreateTemp, 0, 0)) return cancelled();

    // Every entry must lie inside the package before anything is built.
    std::vector<PlanItem> plan = PlanEntries(job);
    std::vector<const PlanItem*> itemOf(static_cast<std::size_t>(count) + 1, nullptr);
    for (const PlanItem& item : plan) itemOf[item.entryNumber] = &item;
    std::uint64_t needed = oldIndex.size();
    for (std::uint32_t n = 1; n <= count; ++n) {
        if (!Report(job, Counted(Msg::ProgressCut, n, count), n, count)) return cancelled();
        const IndexRecord& r = RecordOf(job, n);
        if (!InBounds(*oldSize, r.offset, r.storedSize))
            return abandon(Outcome::Fail(Msg::SaveEntryOutside, {EntryNumberText(n), untouched}));
        needed += RoundUp64(r.storedSize, 2048);
        // A replaced entry is held in the parts file and then in the new package.
        if (const PlanItem* item = itemOf[n]) needed += 2 * StoredSizeBound(job, oldFd, *oldSize, *item);
    }
    if (Outcome space = CheckFreeSpace(job, needed); !space) return abandon(space);

    // The replacements, in slot order: whole entries, then pictures.
    std::vector<Placement> placed(static_cast<std::size_t>(count) + 1);
    std::uint64_t partsEnd = 0;
    auto prepare = [&](const PlanItem& item, Msg compressText) -> Outcome {
        PreparedEntry prepared;
        Message reason;
        const Prepared r = PrepareEntry(job, oldFd, *oldSize, item, prepared, reason,
                                        [&] { Report(job, Message(Msg::ProgressCompress, {compressText}), 0, 0); });
        if (r == Prepared::FileFailed) return abandon(Outcome::Fail(reason));
        if (r == Prepared::Kept) {
            job.kept.push_back(KeptLine(item.entryNumber, reason));
            return Outcome::Ok();
        }
        if (partsFd < 0) {
            partsFd = files.Create(partsPath, 0600);
            if (partsFd < 0) return failed(Message(Msg::FsCreateTemp, {FileName(partsPath)}));
        }
        if (!prepared.stored.empty() &&
            !files.WriteAt(partsFd, prepared.stored.data(), prepared.stored.size(), partsEnd))
            return failed(Message(Msg::FsWriteTemp, {FileName(partsPath)}));
        placed[item.entryNumber] = Placement{true, partsEnd, prepared.stored.size(), prepared.size};
        partsEnd += prepared.stored.size();
        return Outcome::Ok();
    };
    for (int i = 0; i < kStagingSlots; ++i) {
        if (!Report(job, Message(Msg::ProgressListing, {Msg::ProgressImportData}), static_cast<std::uint64_t>(i) + 1, kStagingSlots))
            return cancelled();
        const std::uint32_t e = job.entries[static_cast<std::size_t>(i)].entryNumber;
        const PlanItem* item = e >= 1 && e <= count ? itemOf[e] : nullptr;
        if (item == nullptr || item->entrySlot != i) continue;
        if (Outcome o = prepare(*item, Msg::ProgressImportData); !o) return o;
    }
    for (int i = 0; i < kStagingSlots; ++i) {
        if (!Report(job, Message(Msg::ProgressListing, {Msg::ProgressImportPictures}), static_cast<std::uint64_t>(i) + 1, kStagingSlots))
            return cancelled();
        const std::uint32_t e = job.pictures[static_cast<std::size_t>(i)].entryNumber;
        const PlanItem* item = e >= 1 && e <= count ? itemOf[e] : nullptr;
        // An entry with a whole-entry replacement got its pictures above;
        // otherwise all its pictures go in at its first picture slot.
        if (item == nullptr || item->entrySlot >= 0 || item->extraIndex >= 0 || item->pictureSlots.front() != i)
            continue;
        if (Outcome o = prepare(*item, Msg::ProgressImportPictures); !o) return o;
    }
    // Entries rebuilt elsewhere (a batch import), with any pictures staged for them.
    for (std::size_t i = 0; i < job.extraEntries.size(); ++i) {
        if (!Report(job, Message(Msg::ProgressListing, {Msg::ProgressImportData}), i + 1, job.extraEntries.size()))
            return cancelled();
        const std::uint32_t e = job.extraEntries[i].entryNumber;
        const PlanItem* item = e >= 1 && e <= count ? itemOf[e] : nullptr;
        if (item == nullptr || item->entrySlot >= 0 || item->extraIndex != static_cast<int>(i)) continue;
        if (Outcome o = prepare(*item, Msg::ProgressImportData); !o) return o;
    }

    // The rebuild: each entry copied once, in order.
    static const std::uint8_t zeros[2048] = {};
    std::uint64_t position = 0;
    std::uint64_t writebackFrom = 0, writebackBehind = 0;
    for (std::uint32_t n = 1; n <= count; ++n) {
        if (!Report(job, Counted(Msg::ProgressRebuild, n, count), n, count)) return cancelled();
        IndexRecord& record = RecordOf(job, n);
        const Placement& p = placed[n];
        const std::uint64_t length = p.replaced ? p.length : record.storedSize;
        const std::uint64_t fill = RoundUp64(length, 2048) - length;
        if (position + length > 0xFFFFFFFFull)
            return abandon(Outcome::Fail(Msg::SaveFailed, {Msg::SaveNewPackageTooLarge, untouched}));
        if (length > 0) {
            const bool copied = p.replaced ? files.CopyRange(partsFd, p.partsOffset, newFd, position, length)
                                           : files.CopyRange(oldFd, record.offset, newFd, position, length);
            if (!copied) return failed(Message(Msg::FsWriteTemp, {FileName(newPath)}));
        }
        if (fill > 0 && !files.WriteAt(newFd, zeros, static_cast<std::size_t>(fill), position + length))
            return failed(Message(Msg::FsWriteTemp, {FileName(newPath)}));
        record.offset = static_cast<std::uint32_t>(position);
        record.storedSize = static_cast<std::uint32_t>(length);
        if (p.replaced) record.size = p.size;
        position += length + fill;
        // Let the disk write what is copied while the copy goes on, one
        // window behind, so that the flush before the switch has little left
        // to do and the dirty pages stay few.
        if (position - writebackFrom >= kWritebackStep) {
            files.StartWriteback(newFd, writebackFrom, position - writebackFrom);
            if (writebackFrom > 0) files.AwaitWriteback(newFd, writebackBehind, writebackFrom - writebackBehind);
            writebackBehind = writebackFrom;
            writebackFrom = position;
        }
    }

    if (!Report(job, Msg::ProgressFixOffsets, 0, 0)) return cancelled();
    if (!files.Sync(newFd)) return failed(Message(Msg::FsWriteTemp, {FileName(newPath)}));
    const bool newClosed = files.Close(newFd);
    newFd = -1;
    if (!newClosed) return failed(Message(Msg::FsWriteTemp, {FileName(newPath)}));
    if (!WriteFileDurably(files, indexTemp, SerializeTable(job), FileMode(job.indexPath)))
        return failed(Msg::FsWriteNewIndex);
    if (Cancelled(job)) return cancelled();

    // The switch. Once the journal is in place the save counts as done: a
    // crash from here on is completed by the next open.
    SaveJournal journal;
    journal.kind = SaveJournal::Kind::Full;
    journal.package = packageName;
    journal.newPackage = FileName(newPath);
    journal.newIndex = FileName(indexTemp);
    if (!WriteJournal(files, job.folder, journal)) return failed(Message(Msg::FsWrite, {kJournalName}));
    job.tableWritten = true;
    for (const PlanItem& item : plan)
        if (placed[item.entryNumber].replaced) MarkSaved(job, item);
    // The old package stays open across the rename over it: freeing its
    // blocks then happens when the caller lets it go after reporting the save
    // done, not inside the rename while the user waits.
    job.retiredFd = oldFd;
    oldFd = -1;
    files.Close(partsFd);
    partsFd = -1;
    files.Remove(partsPath);

    Outcome switched = Outcome::Ok();
    if (!files.Rename(newPath, job.packagePath) || !files.Rename(indexTemp, job.indexPath) ||
        !files.SyncFolder(job.folder)) {
        const Message what = WithSystemError(Message(Msg::FsReplacePair, {packageName}));
        // One more go, the way the next open would do it.
        if (!RecoverInterruptedSaveLocked(job.folder, files))
            switched = Outcome::Fail(Msg::SaveFailed, {what, Msg::SaveSwitchPending});
    } else {
        // A journal left behind only repeats a finished switch at the next open.
        RemoveJournal(files, job.folder);
    }
    // A last sweep for the side file, should removing it have failed above.
    if (FileSystem::Exists(partsPath)) files.Remove(partsPath);
    return switched;
}

}  // namespace vantrel::save_detail
