// Pieces shared by the append save, the full repack and the music-link save:
// the plan of entries to store, their preparation, checks and reports.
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

namespace {

// Headroom added on top of every space estimate: a save needing 10 MiB is refused unless at least
// 11 MiB are free.
constexpr std::uint64_t kSpaceMargin = 1 << 20;

// Formats a byte count with one decimal for the disk-full message; for example, 1572864 bytes
// gives "1.5 MiB".
std::string MiB(std::uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

std::string FileName(const std::filesystem::path& path) { return PathText(path.filename()); }

Message KeptLine(std::uint32_t entryNumber, Message reason) {
    return Message(Msg::SaveKeptLine, {EntryNumberText(entryNumber), std::move(reason)});
}

// Gives the permission bits of an existing file so that a file written in its place keeps the same
// mode. When the status query fails, it falls back to 0644.
unsigned FileMode(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) return 0644;
    return static_cast<unsigned>(status.permissions() & std::filesystem::perms::mask);
}

// Entry numbers start at 1, so entry e sits at table[firstRecord + e - 1]. There is no bounds
// check: callers pass only numbers that PlanEntries found within 1..entryCount.
IndexRecord& RecordOf(SaveJob& job, std::uint32_t entryNumber) {
    return job.table[static_cast<std::size_t>(job.firstRecord) + entryNumber - 1];
}

bool Cancelled(const SaveJob& job) { return job.cancel != nullptr && job.cancel->load(); }

// The progress callback runs even when a stop was requested. The return value only tells the
// caller whether to go on, and callers that ignore it keep going.
bool Report(const SaveJob& job, const Message& text, std::uint64_t done, std::uint64_t total) {
    if (job.progress) job.progress(text, done, total);
    return !Cancelled(job);
}

Outcome FileFailure(const Message& whatWithError, Msg consequence) {
    return Outcome::Fail(Msg::SaveFailed, {whatWithError, consequence});
}

// Uncompressed example: 5000 content bytes give RoundUp64(7048, 2048) = 8192. Compressed entries
// are bounded from their content rounded up to 4 and the chunk size of their present container.
std::uint64_t StoredSizeBound(SaveJob& job, int packageFd, std::uint64_t packageSize, const PlanItem& item) {
    const IndexRecord& r = RecordOf(job, item.entryNumber);
    // Pictures are written over the content and keep its length.
    const std::uint64_t content = PlannedContentLength(job, item, r);
    if (r.compressed == 0) return RoundUp64(content + 2048, 2048);
    std::uint32_t chunkSize = 128;
    std::uint8_t first[12];
    ContainerHeader header;
    // The first 12 stored bytes are read only when the record holds at least that many and they
    // lie inside the package. A failed read or a header that does not parse quietly keeps the
    // worst-case chunk size of 128 rather than failing.
    if (r.storedSize >= sizeof first && InBounds(packageSize, r.offset, sizeof first) &&
        job.files->ReadAt(packageFd, first, sizeof first, r.offset) &&
        ReadContainerHeader(first, r.storedSize, header))
        chunkSize = header.chunkSize;
    return ContainerSizeBound(RoundUp64(content, 4), chunkSize);
}

// If free space cannot be queried, that counts as a file failure. A real shortfall reports both
// the amount needed (margin included) and the amount free, in MiB.
Outcome CheckFreeSpace(SaveJob& job, std::uint64_t needed) {
    const auto free = job.files->FreeSpace(job.folder);
    if (!free) return FileFailure(WithSystemError(Msg::FsQueryFreeSpace), Msg::SaveNothingWritten);
    if (*free < needed + kSpaceMargin)
        return Outcome::Fail(Msg::SaveDiskFull, {MiB(needed + kSpaceMargin), MiB(*free), Msg::SaveNothingWritten});
    return Outcome::Ok();
}

std::vector<std::uint8_t> SerializeTable(const SaveJob& job) { return SerializeIndexRecords(job.table, job.indexTail); }

Outcome CheckIndexUnchanged(SaveJob& job, const std::vector<std::uint8_t>& expected,
                            std::vector<std::uint8_t>& onDisk) {
    if (!ReadFileWhole(*job.files, job.indexPath, onDisk))
        return FileFailure(WithSystemError(Message(Msg::FsRead, {"LINKDATA.IDX"})), Msg::SaveNothingWritten);
    if (onDisk != expected) return Outcome::Fail(Msg::SaveIndexChanged);
    return Outcome::Ok();
}

// itemFor searches the plan linearly, so items appear in the order their entry is first named:
// whole-entry slots first, then picture slots, then extra entries. An entry number of 0 marks an
// empty slot. Out-of-range numbers become kept lines and are never planned.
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
            job.kept.push_back(KeptLine(e, Message::Reason(Msg::EntryOutOfRange)));
            continue;
        }
        PlanItem& item = itemFor(e);
        // If two whole-entry slots named one entry, the lower slot would win, and the higher slot
        // would never be marked saved.
        if (item.entrySlot < 0) item.entrySlot = i;  // a second slot of one entry cannot occur
    }
    for (int i = 0; i < kStagingSlots; ++i) {
        const std::uint32_t e = job.pictures[static_cast<std::size_t>(i)].entryNumber;
        if (e == 0) continue;
        if (!inRange(e)) {
            job.kept.push_back(KeptLine(e, Message::Reason(Msg::EntryOutOfRange)));
            continue;
        }
        itemFor(e).pictureSlots.push_back(i);
    }
    // Sized here, before any item is planned, so that MarkSaved can index it and extras that are
    // not used stay unsaved.
    job.extraSaved.assign(job.extraEntries.size(), false);
    for (std::size_t i = 0; i < job.extraEntries.size(); ++i) {
        const std::uint32_t e = job.extraEntries[i].entryNumber;
        if (e == 0) continue;
        if (!inRange(e)) {
            job.kept.push_back(KeptLine(e, Message::Reason(Msg::EntryOutOfRange)));
            continue;
        }
        PlanItem& item = itemFor(e);
        // An extra entry is used only when its entry has no whole-entry slot and no earlier extra
        // entry. Otherwise its extraSaved flag stays false.
        if (item.entrySlot < 0 && item.extraIndex < 0) item.extraIndex = static_cast<int>(i);
    }
    return plan;
}

void MarkSaved(SaveJob& job, const PlanItem& item) {
    if (item.entrySlot >= 0) job.entrySaved[static_cast<std::size_t>(item.entrySlot)] = true;
    for (int p : item.pictureSlots) job.pictureSaved[static_cast<std::size_t>(p)] = true;
    if (item.extraIndex >= 0 && static_cast<std::size_t>(item.extraIndex) < job.extraSaved.size())
        job.extraSaved[static_cast<std::size_t>(item.extraIndex)] = true;
}

// This matches the content PrepareEntry starts from. Pictures do not enter into it, because
// applying them keeps the length.
std::uint64_t PlannedContentLength(const SaveJob& job, const PlanItem& item, const IndexRecord& record) {
    if (item.entrySlot >= 0) return job.entries[static_cast<std::size_t>(item.entrySlot)].bytes().size();
    if (item.extraIndex >= 0) return job.extraEntries[static_cast<std::size_t>(item.extraIndex)].bytes().size();
    return record.size;
}

// A record pointing outside the package only keeps this entry staged, so the save goes on with the
// others. A failing read instead aborts with a complete save-failure message. A storedSize of 0
// reads nothing.
Prepared ReadStoredBytes(SaveJob& job, int packageFd, std::uint64_t packageSize, const IndexRecord& record,
                         std::vector<std::uint8_t>& stored, Message& reason) {
    if (!InBounds(packageSize, record.offset, record.storedSize)) {
        reason = Message::Reason(Msg::EntryReadFailed);
        return Prepared::Kept;
    }
    stored.assign(record.storedSize, 0);
    if (!stored.empty() && !job.files->ReadAt(packageFd, stored.data(), stored.size(), record.offset)) {
        reason = FileFailure(WithSystemError(Message(Msg::FsRead, {FileName(job.packagePath)})), Msg::SaveNothingWritten)
                     .message;
        return Prepared::FileFailed;
    }
    return Prepared::Ok;
}

Prepared PrepareEntry(SaveJob& job, int packageFd, std::uint64_t packageSize, const PlanItem& item,
                      PreparedEntry& out, Message& reason, const std::function<void()>& beforePack) {
    // A copy of the record, so the offset, sizes and compression flag stay as they were when
    // preparation began.
    const IndexRecord record = RecordOf(job, item.entryNumber);
    std::vector<std::uint8_t> stored;  // the entry's present stored form, once read
    bool haveStored = false;
    // The stored form is read lazily and at most once after a successful read. It is shared
    // between loading the content and finding the chunk size.
    auto readStored = [&]() -> Prepared {
        if (haveStored) return Prepared::Ok;
        const Prepared r = ReadStoredBytes(job, packageFd, packageSize, record, stored, reason);
        haveStored = r == Prepared::Ok;
        return r;
    };

    // The content as it stands before this save: the staged bytes, or the
    // entry read from the package the way the reader reads it.
    std::vector<std::uint8_t> bytes;
    if (item.entrySlot >= 0) {
        bytes = job.entries[static_cast<std::size_t>(item.entrySlot)].bytes();
    } else if (item.extraIndex >= 0) {
        bytes = job.extraEntries[static_cast<std::size_t>(item.extraIndex)].bytes();
    } else if (!(record.size == 0 && record.storedSize == 0)) {
        if (const Prepared r = readStored(); r != Prepared::Ok) return r;
        // Entries the reader would not accept are kept: content of 4 bytes or fewer, a compression
        // flag above 1, or an uncompressed entry whose two sizes differ.
        if (record.size <= 4 || record.compressed > 1 || (record.compressed == 0 && record.size != record.storedSize)) {
            reason = Message::Reason(Msg::EntryReadFailed);
            return Prepared::Kept;
        }
        if (record.compressed == 0) {
            bytes = stored;
        } else if (const Outcome unpacked = UnpackContainer(stored, record.size, bytes); !unpacked) {
            reason = Message::Reason(unpacked.message);
            return Prepared::Kept;
        }
    }
    // The cap is 0xFFFFFFFF - 3 so that rounding up to a multiple of 4 still fits in 32 bits. For
    // example, 0xFFFFFFFC stays as it is, while 0xFFFFFFFD would round up past the limit.
    if (bytes.size() > 0xFFFFFFFFull - 3) {
        reason = Message(Msg::SaveTooLarge);
        return Prepared::Kept;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());

    // The pictures, one on top of the other.
    if (!item.pictureSlots.empty()) {
        // The encoder is chosen once per entry, and only when the entry has pictures staged.
        const auto encoder = ChooseEncoder(job.encoder);
        for (int p : item.pictureSlots) {
            const StagedPictureSlot& slot = job.pictures[static_cast<std::size_t>(p)];
            const std::string which = std::to_string(slot.subItemNumber);
            // The check and the picture table are redone for every slot, because each applied
            // picture rewrites `bytes` in place.
            if (!IsTexturePack(bytes.data(), size)) {
                reason = Message(Msg::SaveNotTexturePack, {which});
                return Prepared::Kept;
            }
            const PictureTable table = ReadPictureTable(bytes.data(), size);
            if (const Outcome applied = ApplyStagedPicture(*encoder, bytes, size, table.offsets, slot); !applied) {
                reason = Message(Msg::SavePictureReason, {which, Message::Reason(applied.message)});
                return Prepared::Kept;
            }
        }
    }

    out.size = size;
    // Uncompressed content is stored as it is. The zero filler up to 2048 is added by the caller
    // when it writes.
    if (record.compressed == 0) {
        out.stored = std::move(bytes);
        return Prepared::Ok;
    }
    // The new container keeps the chunk size of the present one.
    if (const Prepared r = readStored(); r != Prepared::Ok) return r;
    std::uint32_t chunkSize = 0;
    if (const Outcome found = ExistingChunkSize(stored, chunkSize); !found) {
        reason = Message::Reason(found.message);
        return Prepared::Kept;
    }
    // Releases the old stored form before packing, which lowers peak memory. beforePack therefore
    // runs with that memory already freed.
    std::vector<std::uint8_t>().swap(stored);
    if (beforePack) beforePack();
    // Empty content cannot become a container. This check comes only after beforePack has already
    // run.
    if (size == 0) {
        reason = Message(Msg::SaveEmptyContainer);
        return Prepared::Kept;
    }
    std::vector<std::uint8_t> container;
    if (const Outcome packed = PackForSave(bytes, chunkSize, container); !packed) {
        reason = Message::Reason(packed.message);
        return Prepared::Kept;
    }
    out.stored = std::move(container);
    return Prepared::Ok;
}

}  // namespace save_detail

}  // namespace vantrel
