/*
 * Saves staged entry and picture replacements into the open package. BeginSave takes the busy flag
 * and the folder lock and copies the staging slots and index table into a SaveJob. RunSave chooses
 * the music-link, repack or append path and works only on that job. FinishSave installs the new
 * table, empties the slots whose saved copy still matches, and releases lock and busy. On the
 * append path PlanEntries groups slots by entry, PrepareEntry builds each entry's new stored form,
 * and RunAppend writes those forms behind the package end before replacing the index, rolling back
 * on failure.
 */
#include "store/save.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "formats/picture_apply.hpp"
#include "formats/texture_pack.hpp"
#include "store/bytes.hpp"
#include "store/container.hpp"
#include "store/entry.hpp"
#include "store/file_io.hpp"
#include "store/journal.hpp"
#include "store/messages.hpp"
#include "store/package.hpp"
#include "store/save_internal.hpp"
#include "store/staging.hpp"

namespace vantrel {

namespace save_detail {

namespace {

// Extra room demanded beyond any estimate: a save needing 10 MiB refuses to start unless 11 MiB
// are free, and the message reports the 11.
constexpr std::uint64_t kSpaceMargin = 1 << 20;

// Drops trailing spaces and newlines, then at most one trailing full-width "！", compared as its
// multibyte byte sequence; spaces before that mark stay.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    // The reader's messages end in "！": a reason inside a list reads better without it.
    const std::string bang = "！";
    if (text.size() >= bang.size() && text.compare(text.size() - bang.size(), bang.size(), bang) == 0)
        text.resize(text.size() - bang.size());
    return text;
}

// One decimal place, e.g. 1572864 bytes gives "1.5 MiB".
std::string MiB(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

std::string FileName(const std::filesystem::path& path) { return PathText(path.filename()); }

// The new index is written with these permission bits; 0644 is used when the status query reports
// an error.
unsigned FileMode(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) return 0644;
    return static_cast<unsigned>(status.permissions() & std::filesystem::perms::mask);
}

// Entry numbers start at 1, so with firstRecord 100 entry 3 is table[102]; there is no bounds
// check, and callers keep entry numbers within 1..entryCount.
IndexRecord& RecordOf(SaveJob& job, std::uint32_t entryNumber) {
    return job.table[static_cast<std::size_t>(job.firstRecord) + entryNumber - 1];
}

// A job without a cancel flag is never cancelled.
bool Cancelled(const SaveJob& job) { return job.cancel != nullptr && job.cancel->load(); }

// Returns whether the save may go on, i.e. false once cancellation was requested.
bool Report(const SaveJob& job, const std::string& text, std::uint64_t done, std::uint64_t total) {
    if (job.progress) job.progress(text, done, total);
    return !Cancelled(job);
}

// The message is the save-failed prefix, the error, then the consequence line, each on its own
// line.
Outcome FileFailure(const std::string& whatWithError, const char* consequence) {
    return Outcome::Fail(std::string(msg::kSaveFailed) + whatWithError + "\n" + consequence + "\n ");
}

// FreeSpace failing is itself a failure, so a save never proceeds without knowing the free space.
Outcome CheckFreeSpace(SaveJob& job, std::uint64_t needed) {
    const auto free = job.files->FreeSpace(job.folder);
    if (!free) return FileFailure(WithSystemError("无法查询磁盘剩余空间"), msg::kSaveNothingWritten);
    if (*free < needed + kSpaceMargin)
        return Outcome::Fail(std::string(msg::kSaveDiskFull) + "需要 " + MiB(needed + kSpaceMargin) + "，可用 " +
                             MiB(*free) + "。\n" + msg::kSaveNothingWritten + "\n ");
    return Outcome::Ok();
}

std::vector<std::uint8_t> SerializeTable(const SaveJob& job) { return SerializeIndexRecords(job.table, job.indexTail); }

// Reads the whole index file into onDisk and compares it byte for byte with the job's serialized
// copy; any difference means the index changed since it was loaded, and the save is refused. The
// caller reuses onDisk for the journal and the space estimate.
Outcome CheckIndexUnchanged(SaveJob& job, const std::vector<std::uint8_t>& expected,
                            std::vector<std::uint8_t>& onDisk) {
    if (!ReadFileWhole(*job.files, job.indexPath, onDisk))
        return FileFailure(WithSystemError("无法读取 LINKDATA.IDX"), msg::kSaveNothingWritten);
    if (onDisk != expected) return Outcome::Fail(msg::kSaveIndexChanged);
    return Outcome::Ok();
}

// Builds one item per distinct entry number, in order of first appearance: entry slots are scanned
// first, then picture slots. A slot with entry number 0 is empty; an out-of-range number goes to
// `kept` and gets no item.
std::vector<PlanItem> PlanEntries(SaveJob& job) {
    std::vector<PlanItem> plan;
    auto itemFor = [&](std::uint32_t e) -> PlanItem& {
        for (auto& item : plan)
            if (item.entryNumber == e) return item;
        plan.push_back(PlanItem{e, -1, {}});
        return plan.back();
    };
    auto inRange = [&](std::uint32_t e) { return e >= 1 && e <= job.entryCount; };
    for (int i = 0; i < kStagingSlots; ++i) {
        const std::uint32_t e = job.entries[static_cast<std::size_t>(i)].entryNumber;
        if (e == 0) continue;
        if (!inRange(e)) {
            job.kept.push_back(EntryNumberText(e) + "：" + Trimmed(msg::kEntryOutOfRange));
            continue;
        }
        PlanItem& item = itemFor(e);
        // Only the first entry slot seen for an entry is used.
        if (item.entrySlot < 0) item.entrySlot = i;  // a second slot of one entry cannot occur
    }
    for (int i = 0; i < kStagingSlots; ++i) {
        const std::uint32_t e = job.pictures[static_cast<std::size_t>(i)].entryNumber;
        if (e == 0) continue;
        if (!inRange(e)) {
            job.kept.push_back(EntryNumberText(e) + "：" + Trimmed(msg::kEntryOutOfRange));
            continue;
        }
        // Picture slots are collected in slot order, and PrepareEntry applies them in that order,
        // so a later slot's picture lands over an earlier one.
        itemFor(e).pictureSlots.push_back(i);
    }
    return plan;
}

// Marks every slot of the item as saved, for FinishSave to empty.
void MarkSaved(SaveJob& job, const PlanItem& item) {
    if (item.entrySlot >= 0) job.entrySaved[static_cast<std::size_t>(item.entrySlot)] = true;
    for (int p : item.pictureSlots) job.pictureSaved[static_cast<std::size_t>(p)] = true;
}

// A record pointing outside the package keeps only this entry staged (Kept), while a failed read
// is a file failure that RunAppend turns into a rollback of the whole save. A zero-length stored
// form is not read at all.
Prepared ReadStoredBytes(SaveJob& job, int packageFd, std::uint64_t packageSize, const IndexRecord& record,
                         std::vector<std::uint8_t>& stored, std::string& reason) {
    if (!InBounds(packageSize, record.offset, record.storedSize)) {
        reason = Trimmed(msg::kEntryReadFailed);
        return Prepared::Kept;
    }
    stored.assign(record.storedSize, 0);
    if (!stored.empty() && !job.files->ReadAt(packageFd, stored.data(), stored.size(), record.offset)) {
        reason = FileFailure(WithSystemError("无法读取 " + FileName(job.packagePath)), msg::kSaveNothingWritten)
                     .message;
        return Prepared::FileFailed;
    }
    return Prepared::Ok;
}

// Builds the content as it stands before this save, applies the item's pictures, then produces the
// stored form: the raw content for an uncompressed record, or a new container for a compressed
// one. `beforePack` runs after the old stored bytes are freed and before packing.
Prepared PrepareEntry(SaveJob& job, int packageFd, std::uint64_t packageSize, const PlanItem& item,
                      PreparedEntry& out, std::string& reason, const std::function<void()>& beforePack) {
    const IndexRecord record = RecordOf(job, item.entryNumber);
    std::vector<std::uint8_t> stored;  // the entry's present stored form, once read
    bool haveStored = false;
    // Caches the stored bytes so they are read at most once, whether needed for the content or
    // only for the chunk size.
    auto readStored = [&]() -> Prepared {
        if (haveStored) return Prepared::Ok;
        const Prepared r = ReadStoredBytes(job, packageFd, packageSize, record, stored, reason);
        haveStored = r == Prepared::Ok;
        return r;
    };

    // The content as it stands before this save: the staged bytes, or the
    // entry read from the package the way the reader reads it.
    CurrentEntry entry;
    if (item.entrySlot >= 0) {
        entry.bytes = job.entries[static_cast<std::size_t>(item.entrySlot)].bytes;
    } else if (!(record.size == 0 && record.storedSize == 0)) {
        if (const Prepared r = readStored(); r != Prepared::Ok) return r;
        // Accepted shapes: content larger than 4 bytes, compression flag 0 or 1, and for flag 0
        // equal content and stored sizes.
        if (record.size <= 4 || record.compressed > 1 || (record.compressed == 0 && record.size != record.storedSize)) {
            reason = Trimmed(msg::kEntryReadFailed);
            return Prepared::Kept;
        }
        if (record.compressed == 0) {
            entry.bytes = stored;
        } else if (const Outcome unpacked = UnpackContainer(stored, record.size, entry.bytes); !unpacked) {
            reason = Trimmed(unpacked.message);
            return Prepared::Kept;
        }
    }
    // Content must fit in 32 bits with room left for rounding up to 4, i.e. at most 0xFFFFFFFC
    // bytes.
    if (entry.bytes.size() > 0xFFFFFFFFull - 3) {
        reason = msg::kSaveTooLarge;
        return Prepared::Kept;
    }
    entry.size = static_cast<std::uint32_t>(entry.bytes.size());
    // The record's compression flag is kept and decides the output form below.
    entry.compressed = record.compressed;
    entry.loaded = true;

    // The pictures, one on top of the other.
    for (int p : item.pictureSlots) {
        const StagedPictureSlot& slot = job.pictures[static_cast<std::size_t>(p)];
        const std::string which = "图片 " + std::to_string(slot.subItemNumber);
        // The picture table is read again for each picture from the bytes as left by the previous
        // one.
        if (!IsTexturePack(entry.bytes.data(), entry.size)) {
            reason = which + "：条目不是图包，无法写入图片";
            return Prepared::Kept;
        }
        entry.kind = ContentKind::TexturePack;
        PictureTable table = ReadPictureTable(entry.bytes.data(), entry.size);
        entry.subItemCount = table.count;
        entry.subItemOffsets = std::move(table.offsets);
        if (const Outcome applied = ApplyStagedPicture(*job.context, entry, slot); !applied) {
            reason = which + "：" + Trimmed(applied.message);
            return Prepared::Kept;
        }
    }

    out.size = entry.size;
    // Uncompressed: the content itself becomes the stored form.
    if (record.compressed == 0) {
        out.stored = std::move(entry.bytes);
        return Prepared::Ok;
    }
    // The new container keeps the chunk size of the present one.
    if (const Prepared r = readStored(); r != Prepared::Ok) return r;
    std::uint32_t chunkSize = 0;
    if (const Outcome found = ExistingChunkSize(stored, chunkSize); !found) {
        reason = Trimmed(found.message);
        return Prepared::Kept;
    }
    // Swapping with an empty vector frees the old stored bytes before packing allocates its own
    // buffer.
    std::vector<std::uint8_t>().swap(stored);
    if (beforePack) beforePack();
    // Empty content cannot become a container; the entry stays staged.
    if (entry.size == 0) {
        reason = msg::kSaveEmptyContainer;
        return Prepared::Kept;
    }
    if (const Outcome packed = PackForSave(entry, chunkSize); !packed) {
        reason = Trimmed(packed.message);
        return Prepared::Kept;
    }
    entry.bytes.resize(entry.storedSize);
    out.stored = std::move(entry.bytes);
    return Prepared::Ok;
}

// Append mode: the new stored forms go behind the package's present end, each
// followed by zero bytes up to a multiple of 2048, and are flushed; then the
// whole index is replaced at once. The journal written before the first
// appended byte lets the next open cut the package back should the save stop
// before the new index is in place.
Outcome RunAppend(SaveJob& job) {
    SaveFiles& files = *job.files;
    std::vector<PlanItem> plan = PlanEntries(job);
    // Nothing plannable (all slots empty or out of range) returns success without touching any
    // file.
    if (plan.empty()) return Outcome::Ok();
    const std::string packageName = FileName(job.packagePath);
    const char* untouched = msg::kSaveNothingWritten;

    std::vector<std::uint8_t> oldIndex;
    if (Outcome same = CheckIndexUnchanged(job, SerializeTable(job), oldIndex); !same) return same;
    // Space estimate: the old index plus each content rounded up with 2048 spare, e.g. 3000 bytes
    // gives RoundUp(5048, 2048) = 6144.
    std::uint64_t estimate = oldIndex.size();
    for (const PlanItem& item : plan) {
        const IndexRecord& r = RecordOf(job, item.entryNumber);
        const std::uint64_t content =
            item.entrySlot >= 0 ? job.entries[static_cast<std::size_t>(item.entrySlot)].bytes.size() : r.size;
        estimate += RoundUp64(content + 2048, 2048);
    }
    if (Outcome space = CheckFreeSpace(job, estimate); !space) return space;

    const int fd = files.OpenReadWrite(job.packagePath);
    if (fd < 0) return FileFailure(WithSystemError("无法打开 " + packageName), untouched);
    const auto size = files.Size(fd);
    if (!size) {
        const Outcome failed = FileFailure(WithSystemError("无法读取 " + packageName), untouched);
        files.Close(fd);
        return failed;
    }
    // Appending starts at this length, and rollBack truncates back to it.
    const std::uint64_t oldLength = *size;
    const std::filesystem::path indexTemp = job.indexPath.string() + kNewSuffix;
    bool journalWritten = false;
    // Copy restored by rollBack, since records of `job.table` are overwritten as entries are
    // appended.
    const std::vector<IndexRecord> oldTable = job.table;

    // Undoes everything written so far; the package keeps its old length.
    auto rollBack = [&](Outcome failure) {
        bool clean = true;
        // Truncation is done only once the journal exists, because nothing is appended before it;
        // a failed cut or sync leaves the journal in place.
        if (journalWritten) clean = files.Truncate(fd, oldLength) && files.Sync(fd);
        files.Close(fd);
        files.Remove(indexTemp);
        // Without the cut the journal stays: the next open finishes the job.
        if (journalWritten && clean) RemoveJournal(files, job.folder);
        job.table = oldTable;
        // Clearing the saved flags means FinishSave empties no slot after a rollback.
        job.entrySaved = {};
        job.pictureSaved = {};
        return failure;
    };

    std::uint64_t position = oldLength;
    std::vector<const PlanItem*> appended;
    // Fill never exceeds 2047 bytes, so one zero block is enough.
    static const std::uint8_t zeros[2048] = {};
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const PlanItem& item = plan[i];
        Report(job, "保存数据块  " + EntryNumberText(item.entryNumber), i + 1, plan.size());
        PreparedEntry prepared;
        std::string reason;
        // Reads are bounded by oldLength, so only the package as it was before this save is read.
        const Prepared r = PrepareEntry(job, fd, oldLength, item, prepared, reason, nullptr);
        // A file failure undoes the whole save; a Kept result only leaves that entry staged.
        if (r == Prepared::FileFailed) return rollBack(Outcome::Fail(reason));
        if (r == Prepared::Kept) {
            job.kept.push_back(EntryNumberText(item.entryNumber) + "：" + reason);
            continue;
        }
        // Offsets and sizes are 32-bit, so an entry that would end past 4 GiB is kept staged; a
        // later smaller entry can still fit.
        if (position + prepared.stored.size() > 0xFFFFFFFFull) {
            job.kept.push_back(EntryNumberText(item.entryNumber) + "：数据包已超过 4 GiB，无法追加");
            continue;
        }
        // The journal is written once, just before the first appended byte; if every entry is
        // kept, no journal is written and no cut is needed.
        if (!journalWritten) {
            SaveJournal journal;
            journal.kind = SaveJournal::Kind::Append;
            journal.package = packageName;
            journal.packageLength = oldLength;
            journal.indexLength = oldIndex.size();
            journal.indexChecksum = IndexChecksum(oldIndex);
            if (!WriteJournal(files, job.folder, journal))
                return rollBack(FileFailure(WithSystemError(std::string("无法写入 ") + kJournalName), untouched));
            journalWritten = true;
        }
        const std::uint64_t length = prepared.stored.size();
        // e.g. 5000 stored bytes are followed by 1144 zero bytes to reach 6144.
        const std::uint64_t fill = RoundUp64(length, 2048) - length;
        if ((length > 0 && !files.WriteAt(fd, prepared.stored.data(), prepared.stored.size(), position)) ||
            (fill > 0 && !files.WriteAt(fd, zeros, static_cast<std::size_t>(fill), position + length)))
            return rollBack(FileFailure(WithSystemError("无法写入 " + packageName), untouched));
        IndexRecord& record = RecordOf(job, item.entryNumber);
        // Only the job's table changes here; the disk sees it when the new index is renamed into
        // place.
        record.offset = static_cast<std::uint32_t>(position);
        record.storedSize = static_cast<std::uint32_t>(length);
        record.size = prepared.size;
        position += length + fill;
        appended.push_back(&item);
    }
    // Nothing was appended: rollBack cleans up and the save succeeds, with FinishSave reporting
    // the kept entries.
    if (appended.empty()) return rollBack(Outcome::Ok());

    Report(job, "写入索引文件", 0, 0);
    // The package is flushed before the index is written, so the new index never points at
    // unflushed data.
    if (!files.Sync(fd)) return rollBack(FileFailure(WithSystemError("无法写入 " + packageName), untouched));
    // The new index goes to a temporary file beside it with the old mode, and the rename swaps it
    // in at once.
    if (!WriteFileDurably(files, indexTemp, SerializeTable(job), FileMode(job.indexPath)))
        return rollBack(FileFailure(WithSystemError("无法写入 LINKDATA.IDX 的新版本"), untouched));
    if (!files.Rename(indexTemp, job.indexPath))
        return rollBack(FileFailure(WithSystemError("无法替换 LINKDATA.IDX"), untouched));
    // The new index is in place: the save has happened.
    job.tableWritten = true;
    // Slots are marked saved only after the rename has succeeded.
    for (const PlanItem* item : appended) MarkSaved(job, *item);
    files.Close(fd);
    // Until the folder is flushed the journal stays; it resolves to this save
    // either way.
    if (files.SyncFolder(job.folder)) RemoveJournal(files, job.folder);
    return Outcome::Ok();
}

}  // namespace save_detail

using namespace save_detail;

// Pads to five digits, e.g. 42 gives "00042"; 123456 stays six digits.
std::string EntryNumberText(std::uint32_t entryNumber) {
    char text[16];
    std::snprintf(text, sizeof text, "%05u", entryNumber);
    return text;
}

Outcome ExistingChunkSize(std::span<const std::uint8_t> stored, std::uint32_t& chunkSize) {
    ContainerHeader header;
    if (!ReadContainerHeader(stored, header)) return Outcome::Fail(msg::kEntryDamaged);
    chunkSize = header.chunkSize;
    return Outcome::Ok();
}

Outcome PackForSave(CurrentEntry& entry, std::uint32_t chunkSize) {
    const Outcome failed = Outcome::Fail(msg::kSaveContainerFailed);
    // The upper bound keeps the rounding to a multiple of 4 from overflowing 32 bits.
    if (entry.size == 0 || entry.size > entry.bytes.size() || entry.size > 0xFFFFFFFCu) return failed;
    // e.g. size 10 gives length 12, with two zero bytes of filler in the source.
    const std::uint32_t length = RoundUp(entry.size, 4);
    std::vector<std::uint8_t> source(entry.bytes.begin(), entry.bytes.begin() + entry.size);
    source.resize(length, 0);
    // Room for the worst case too: chunks that do not compress grow by zlib's
    // own overhead and their length word, each rounded up to 128.
    std::uint64_t room = ContainerCapacityFor(length, chunkSize);
    // The worst case counts whole chunks, e.g. length 300000 with chunk size 65536 gives 5 chunks,
    // each allowed zlib's compressBound plus a 4-byte length, rounded to 128, plus a 2048 tail.
    if (chunkSize >= 128) {
        const std::uint64_t chunks = length / chunkSize + (length % chunkSize != 0 ? 1 : 0);
        const std::uint64_t worst = RoundUp64(12 + 4 * chunks, 128) +
                                    chunks * RoundUp64(::compressBound(chunkSize) + 4ull, 128) + 2048;
        room = std::max(room, worst);
    }
    // The buffer length must fit the 32-bit capacity passed to the writer.
    if (room == 0 || room > 0xFFFFFFFFull) return failed;
    std::vector<std::uint8_t> output(static_cast<std::size_t>(room));
    std::uint32_t capacity = static_cast<std::uint32_t>(room);
    // `capacity` goes in as the buffer size and comes back as the bytes written.
    if (WriteChunkedContainer(source.data(), length, chunkSize, output.data(), &capacity) != kContainerWritten)
        return failed;
    // `entry` is changed only after a successful write, so a refusal leaves it as it was.
    output.resize(capacity);
    entry.bytes = std::move(output);
    entry.storedSize = capacity;
    return Outcome::Ok();
}

Outcome BeginSave(PackageSession& session, const SaveOptions& options, SaveJob& job) {
    if (session.opened == OpenedFile::None) return Outcome::Fail(msg::kNoPackageOpen);
    bool idle = false;
    // Only one save runs per session: if `busy` is already set, this fails and changes nothing.
    if (!session.busy.compare_exchange_strong(idle, true)) return Outcome::Fail(msg::kBusy);
    // Every refusal after the busy flag is taken goes through here, releasing the folder lock and
    // clearing `busy`.
    auto refuse = [&](Outcome o) {
        job.lock.Release();
        session.busy.store(false);
        return o;
    };
    job.musicLink = IsMusicLinkFile(session);
    // Without an explicit mode, packMode 1 selects a full repack and anything else appends.
    job.mode = options.mode.value_or(session.packMode == 1 ? SaveMode::Full : SaveMode::Append);
    job.files = options.files != nullptr ? options.files : &SaveFiles::System();
    job.progress = options.progress;
    job.cancel = options.cancel;
    job.packagePath = session.packagePath;
    job.folder = session.packagePath.parent_path();
    // A package path with no folder part uses the current directory.
    if (job.folder.empty()) job.folder = ".";
    if (!job.musicLink) {
        // packageNumber indexes firstIndex, so values above 4 are refused.
        if (!session.indexLoaded || session.packageNumber > 4) return refuse(Outcome::Fail(msg::kNoPackageOpen));
        job.indexPath = session.indexPath;
        job.firstRecord = session.firstIndex[session.packageNumber];
        job.entryCount = session.openEntryCount;
        // Summed in 64 bits so a large firstRecord cannot wrap past the check.
        if (static_cast<std::uint64_t>(job.firstRecord) + job.entryCount > session.indexTable.size())
            return refuse(Outcome::Fail(msg::kIndexTooShort));
        job.table = session.indexTable;
        job.indexTail = session.indexTail;
    } else {
        job.entryCount = session.openEntryCount;
    }
    // One save per folder at a time, across processes too; a save that was
    // cut short there is settled first.
    if (!job.lock.TryLock(job.folder)) return refuse(Outcome::Fail(msg::kBusy));
    if (Outcome recovered = RecoverInterruptedSaveLocked(job.folder, *job.files); !recovered)
        return refuse(recovered);

    // Copies of the slots, so the session can stage more while the save runs.
    job.entries = session.staging.entries;
    job.pictures = session.staging.pictures;
    // Only the listed fields are copied into the encoder's context session.
    job.context = std::make_unique<PackageSession>();
    job.context->exeFolder = session.exeFolder;
    job.context->settingsPath = session.settingsPath;
    job.context->packMode = session.packMode;
    job.context->language = session.language;
    job.context->packagePath = session.packagePath;
    job.context->packageFolder = session.packageFolder;
    job.context->packageFileName = session.packageFileName;
    job.context->opened = session.opened;
    job.context->encodeQuality = session.encodeQuality;
    job.context->converterTimeLimitMs = session.converterTimeLimitMs;

    // The selection is remembered here and loaded again by FinishSave.
    session.savedEntryNumber = session.currentEntryNumber;
    session.savedSubItemNumber = session.currentSubItemNumber;
    // A full repack of the package turns off data and picture editing for its duration.
    if (job.mode == SaveMode::Full && !job.musicLink) {
        session.dataEnabled = false;
        session.pictureEnabled = false;
    }
    return Outcome::Ok();
}

Outcome RunSave(SaveJob& job) {
    if (job.musicLink) return RunMusicLink(job);
    if (job.mode == SaveMode::Full) return RunRepack(job);
    return RunAppend(job);
}

Outcome FinishSave(PackageSession& session, SaveJob& job, const Outcome& ran) {
    // The session table is replaced only when the new index reached the disk.
    if (job.tableWritten) session.indexTable = job.table;
    for (std::size_t i = 0; i < kStagingSlots; ++i) {
        auto& slot = session.staging.entries[i];
        const auto& taken = job.entries[i];
        // A slot is emptied only if it was saved and still holds exactly what was copied, so a
        // replacement staged again during the save survives.
        if (job.entrySaved[i] && slot.entryNumber == taken.entryNumber && slot.bytes == taken.bytes)
            EmptyEntrySlot(slot);
        auto& picture = session.staging.pictures[i];
        const auto& takenPicture = job.pictures[i];
        if (job.pictureSaved[i] && picture.entryNumber == takenPicture.entryNumber &&
            picture.subItemNumber == takenPicture.subItemNumber &&
            picture.raster.width == takenPicture.raster.width &&
            picture.raster.height == takenPicture.raster.height &&
            picture.raster.pixels == takenPicture.raster.pixels)
            EmptyPictureSlot(picture);
    }
    // Whatever is still staged (kept by a failure, or staged while the save
    // ran) stays savable.
    session.saveEnabled = AnythingStaged(session);
    session.undoEnabled = false;
    job.lock.Release();
    session.busy.store(false);
    session.currentEntryNumber = session.savedEntryNumber;
    session.currentSubItemNumber = session.savedSubItemNumber;
    if (session.currentEntryNumber != 0) LoadCurrentEntry(session);

    // A failed run takes precedence over the list of kept entries.
    if (!ran) return ran;
    if (!job.kept.empty()) {
        std::string text = msg::kSaveEntriesKept;
        // Each kept replacement becomes its own line after the kept-entries message.
        for (const auto& line : job.kept) text += "\n条目 " + line;
        return Outcome::Fail(text + "\n ");
    }
    return Outcome::Ok();
}

Outcome SaveChanges(PackageSession& session, const SaveOptions& options) {
    SaveJob job;
    if (Outcome begun = BeginSave(session, options, job); !begun) return begun;
    Outcome ran = Outcome::Ok();
    // The worker thread is joined at once, so SaveChanges returns only after the save has
    // finished.
    if (job.mode == SaveMode::Full && !job.musicLink) {
        std::thread worker([&] { ran = RunSave(job); });
        worker.join();
    } else {
        ran = RunSave(job);
    }
    const Outcome done = FinishSave(session, job, ran);
    if (options.finished) options.finished(done);
    // Ownership of the descriptor passes to the receiver; resetting it to -1 keeps
    // ReleaseRetiredFiles from closing it.
    if (options.handOverRetired && job.retiredFd >= 0) {
        options.handOverRetired(job.retiredFd);
        job.retiredFd = -1;
    }
    ReleaseRetiredFiles(job);
    return done;
}

// Covers paths that never reach ReleaseRetiredFiles, such as a refused BeginSave.
SaveJob::~SaveJob() { ReleaseRetiredFiles(*this); }

void ReleaseRetiredFiles(SaveJob& job) {
    if (job.retiredFd < 0) return;
    // Falls back to the real file system when the job never had its files set.
    SaveFiles& files = job.files != nullptr ? *job.files : SaveFiles::System();
    files.Close(job.retiredFd);
    job.retiredFd = -1;
}

}  // namespace vantrel
