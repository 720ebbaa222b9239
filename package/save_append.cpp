#include <cstdio>
#include <cstring>

#include "base/bytes.hpp"
#include "base/file_io.hpp"
#include "base/text.hpp"
#include "codecs/container.hpp"
#include "codecs/content.hpp"
#include "codecs/texture_pack.hpp"
#include "package/journal.hpp"
#include "package/picture_apply.hpp"
#include "package/save_internal.hpp"

namespace vantrel {

namespace save_detail {

// Append mode: the new stored forms go behind the package's present end, each
// followed by zero bytes up to a multiple of 2048, and are flushed; then the
// whole index is replaced at once. The journal written before the first
// appended byte lets the next open cut the package back should the save stop
// before the new index is in place.
Outcome RunAppend(SaveJob& job) {
    FileSystem& files = *job.files;
    std::vector<PlanItem> plan = PlanEntries(job);
    if (plan.empty()) return Outcome::Ok();
    const std::string packageName = FileName(job.packagePath);
    const Msg untouched = Msg::SaveNothingWritten;

    std::vector<std::uint8_t> oldIndex;
    if (Outcome same = CheckIndexUnchanged(job, SerializeTable(job), oldIndex); !same) return same;
    const int fd = files.OpenReadWrite(job.packagePath);
    if (fd < 0) return FileFailure(WithSystemError(Message(Msg::FsOpen, {packageName})), untouched);
    const auto size = files.Size(fd);
    if (!size) {
        const Outcome failed = FileFailure(WithSystemError(Message(Msg::FsRead, {packageName})), untouched);
        files.Close(fd);
        return failed;
    }
    // The new index and every entry at its largest stored form.
    std::uint64_t estimate = oldIndex.size();
    for (const PlanItem& item : plan) estimate += StoredSizeBound(job, fd, *size, item);
    if (Outcome space = CheckFreeSpace(job, estimate); !space) {
        files.Close(fd);
        return space;
    }
    const std::uint64_t oldLength = *size;
    const std::filesystem::path indexTemp = job.indexPath.string() + kNewSuffix;
    bool journalWritten = false;
    const std::vector<IndexRecord> oldTable = job.table;

    // Undoes everything written so far; the package keeps its old length.
    auto rollBack = [&](Outcome failure) {
        bool clean = true;
        if (journalWritten) clean = files.Truncate(fd, oldLength) && files.Sync(fd);
        files.Close(fd);
        files.Remove(indexTemp);
        // Without the cut the journal stays: the next open finishes the job.
        if (journalWritten && clean) RemoveJournal(files, job.folder);
        job.table = oldTable;
        job.entrySaved = {};
        job.pictureSaved = {};
        job.extraSaved.assign(job.extraEntries.size(), false);
        return failure;
    };

    std::uint64_t position = oldLength;
    std::vector<const PlanItem*> appended;
    static const std::uint8_t zeros[2048] = {};
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlanItem& item = plan[i];
        Report(job, Message(Msg::ProgressSaveEntry, {EntryNumberText(item.entryNumber)}), i + 1, plan.size());
        PreparedEntry prepared;
        Message reason;
        const Prepared r = PrepareEntry(job, fd, oldLength, item, prepared, reason, nullptr);
        if (r == Prepared::FileFailed) return rollBack(Outcome::Fail(reason));
        if (r == Prepared::Kept) {
            job.kept.push_back(KeptLine(item.entryNumber, reason));
            continue;
        }
        if (position + prepared.stored.size() > 0xFFFFFFFFull) {
            job.kept.push_back(KeptLine(item.entryNumber, Msg::SaveAppendTooLarge));
            continue;
        }
        if (!journalWritten) {
            SaveJournal journal;
            journal.kind = SaveJournal::Kind::Append;
            journal.package = packageName;
            journal.packageLength = oldLength;
            journal.indexLength = oldIndex.size();
            journal.indexChecksum = IndexChecksum(oldIndex);
            if (!WriteJournal(files, job.folder, journal))
                return rollBack(FileFailure(WithSystemError(Message(Msg::FsWrite, {kJournalName})), untouched));
            journalWritten = true;
        }
        const std::uint64_t length = prepared.stored.size();
        const std::uint64_t fill = RoundUp64(length, 2048) - length;
        if ((length > 0 && !files.WriteAt(fd, prepared.stored.data(), prepared.stored.size(), position)) ||
            (fill > 0 && !files.WriteAt(fd, zeros, static_cast<std::size_t>(fill), position + length)))
            return rollBack(FileFailure(WithSystemError(Message(Msg::FsWrite, {packageName})), untouched));
        IndexRecord& record = RecordOf(job, item.entryNumber);
        record.offset = static_cast<std::uint32_t>(position);
        record.storedSize = static_cast<std::uint32_t>(length);
        record.size = prepared.size;
        position += length + fill;
        appended.push_back(&item);
    }
    if (appended.empty()) return rollBack(Outcome::Ok());

    Report(job, Msg::ProgressWriteIndex, 0, 0);
    if (!files.Sync(fd)) return rollBack(FileFailure(WithSystemError(Message(Msg::FsWrite, {packageName})), untouched));
    if (!WriteFileDurably(files, indexTemp, SerializeTable(job), FileMode(job.indexPath)))
        return rollBack(FileFailure(WithSystemError(Msg::FsWriteNewIndex), untouched));
    if (!files.Rename(indexTemp, job.indexPath))
        return rollBack(FileFailure(WithSystemError(Message(Msg::FsReplace, {"LINKDATA.IDX"})), untouched));
    // The new index is in place: the save has happened.
    job.tableWritten = true;
    for (const PlanItem* item : appended) MarkSaved(job, *item);
    files.Close(fd);
    // Until the folder is flushed the journal stays; it resolves to this save
    // either way.
    if (files.SyncFolder(job.folder)) RemoveJournal(files, job.folder);
    return Outcome::Ok();
}

}  // namespace save_detail

}  // namespace vantrel
