// Batch import: numbered BMP files replace the pictures of texture packs,
// written into the package as the batch goes (in place, through an undo log,
// for packs stored as they are) or at its end (one save of the rebuilt packs
// stored compressed).
#include <new>

#include "base/file_io.hpp"
#include "batch/batch.hpp"
#include "codecs/content.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/texture_pack.hpp"
#include "package/in_place.hpp"
#include "package/journal.hpp"
#include "package/picture_apply.hpp"
#include "session/entry.hpp"
#include "session/picture_import.hpp"
#include "session/staging.hpp"

namespace vantrel {

namespace {

// A null flag means the batch cannot be stopped; the flag is read before each entry and before
// each picture, so an abort takes effect at the next picture and keeps everything done before it.
bool Aborted(const BatchControl& control) { return control.abort != nullptr && control.abort->load(); }

}  // namespace

Outcome BeginBatchImport(PackageSession& session, const BatchImportRequest& request, const BatchControl& control,
                         BatchImportJob& job) {
    if (!session.isOpen()) return Outcome::Fail(Msg::NoPackageOpen);
    if (session.isMusicLink()) return Outcome::Fail(Msg::BatchNotForMusicLink);
    // Export only checks batchRunning, but import refuses whenever the session is busy, since it
    // writes into the package itself.
    if (session.busy) return Outcome::Fail(Msg::Busy);
    if (AnythingStaged(session)) return Outcome::Fail(Msg::BatchStagedPending);
    const std::uint32_t count = session.openEntryCount();
    // A copy, so clamping toEntry below leaves the caller's request untouched.
    BatchImportRequest r = request;
    if (r.naming == BatchImportNaming::Rule) {
        if (r.startEntry < 1 || r.startEntry > count) return Outcome::Fail(Msg::EntryOutOfRange);
        if (r.lastNumber < r.firstNumber) return Outcome::Fail(Msg::BatchFileNumbersReversed);
    } else {
        if (r.fromEntry < 1 || r.fromEntry > count) return Outcome::Fail(Msg::EntryOutOfRange);
        if (r.toEntry < r.fromEntry) return Outcome::Fail(Msg::BatchRangeReversed);
        // Only the ExportNames range is clamped to the package's end; the Rule naming has no end
        // entry and walks until the file numbers run out or the package ends.
        r.toEntry = std::min(r.toEntry, count);
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(r.folder, ec)) return Outcome::Fail(Msg::BatchBadFolder);
    FileSystem& files = control.files != nullptr ? *control.files : FileSystem::System();
    // The folder is ours until Finish: no save of another process meanwhile,
    // and no recovery rolling back the batch while it runs.
    if (!job.lock.TryLock(session.package->folder)) return Outcome::Fail(Msg::Busy);
    // The recovery runs while the lock is held; if it refuses, the lock is released, so a refused
    // Begin leaves nothing held.
    if (Outcome recovered = RecoverInterruptedSaveLocked(session.package->folder, files); !recovered) {
        job.lock.Release();
        return recovered;
    }
    job.package = session.package;
    job.request = std::move(r);
    job.control = control;
    job.encoder = session.settings.encoder;
    // packMode 1 selects a full save and any other value an appending one; the mode matters only
    // if compressed packs need the closing save.
    job.mode = session.settings.packMode == 1 ? SaveMode::Full : SaveMode::Append;
    job.result = {};
    // Both flags stay set until FinishBatchImport clears them, whatever RunBatchImport returns.
    session.busy = true;
    session.batchRunning = true;
    return Outcome::Ok();
}

// Walks the entries one after the other on one thread, and each texture pack picture by picture. A
// changed picture is encoded into a working copy of the entry. Packs stored as they are get the
// changed pixel ranges patched in place through the undo-log writer. Compressed packs are queued
// whole in job.save.extraEntries for one save after the walk.
Outcome RunBatchImport(BatchImportJob& job) {
    const BatchControl& control = job.control;
    FileSystem& files = control.files != nullptr ? *control.files : FileSystem::System();
    const Package& package = *job.package;
    const BatchImportRequest& request = job.request;
    BatchImportResult& result = job.result;
    result = {};
    const bool byRule = request.naming == BatchImportNaming::Rule;
    const std::uint32_t first = byRule ? request.startEntry : request.fromEntry;
    const std::uint32_t last = byRule ? package.entryCount : request.toEntry;
    // For example, startEntry 3 in a package of 10 entries gives 8 entries in the progress
    // reports.
    const std::uint32_t entriesTotal = last - first + 1;
    // Kept 64-bit so that taking lastNumber 4294967295 and incrementing gives 4294967296 instead
    // of wrapping to 0, and the number > lastNumber test then stops the walk.
    std::uint64_t number = request.firstNumber;
    const auto encoder = ChooseEncoder(job.encoder);
    InPlaceWriter writer;
    // Runs parallel to job.save.extraEntries: entry i counts the pictures replaced in the i-th
    // queued pack, and is added to result.replaced only if the save stored that pack.
    std::vector<std::uint32_t> pendingReplaced;  // per rebuilt compressed pack

    // Undoes every in-place patch made so far, including those of earlier packs, and zeroes the
    // counts that described them. If the rollback itself fails, its message is reported instead of
    // the original reason.
    auto fail = [&](const Message& reason) {
        const Outcome undone = writer.RollBack();
        result.replaced = 0;
        result.packsInPlace = 0;
        return Outcome::Fail(Msg::BatchImportFailed, {undone ? reason : undone.message});
    };

    // No loop condition: the walk leaves on an abort, when the file numbers run out, or once entry
    // `last` has been reported, so e is never incremented past last.
    for (std::uint32_t e = first;; ++e) {
        if (Aborted(control)) {
            result.aborted = true;
            break;
        }
        const std::uint32_t done = e - first;
        const IndexRecord* record = RecordForEntry(package, e);
        std::vector<std::uint8_t> bytes;
        std::uint32_t pictures = 0, worked = 0;
        bool numbersLeft = true;
        try {
            // An entry with no index record, one that cannot be read, or one that is not a texture
            // pack is still counted as walked, with zero pictures.
            if (record != nullptr && ReadEntry(package, e, bytes) &&
                ClassifyContent(bytes.data(), bytes.size()) == ContentKind::TexturePack) {
                const PictureTable table = ReadPictureTable(bytes.data(), bytes.size());
                pictures = table.count;
                // Copied from bytes only when the first picture differs, so a pack whose files all
                // match costs no copy and gives no change.
                std::vector<std::uint8_t> work;  // the entry with the new pictures, once one differs
                std::vector<PictureHeader> changed;
                std::uint32_t replacedHere = 0;
                for (std::uint32_t p = 1; p <= table.count; ++p) {
                    if (Aborted(control)) break;
                    std::string name;
                    if (byRule) {
                        if (number > request.lastNumber) {
                            numbersLeft = false;
                            break;
                        }
                        name = BatchImportFileName(request, number++);
                    } else {
                        name = BatchExportFileName(e, p);
                    }
                    // Counts every picture that took a name, skipped ones included; once the
                    // numbers run out, the rest of the pack is not counted.
                    worked += 1;
                    const auto header = LocatePicture(bytes.data(), bytes.size(), table.offsets, p);
                    PictureRaster raster;
                    // The file is read against the present picture's width and height; a missing
                    // file or one of another size counts as skipped.
                    if (!header || !ReadPictureFile(request.folder / name, header->width, header->height, raster)) {
                        result.skipped += 1;
                    } else if (const auto present = DecodePicture(bytes.data(), bytes.size(), *header);
                               present && present->pixels == raster.pixels) {
                        result.unchanged += 1;
                    } else {
                        if (work.empty()) work = bytes;
                        StagedPictureSlot slot;
                        slot.entryNumber = e;
                        slot.subItemNumber = p;
                        slot.picture = std::make_shared<const PictureRaster>(std::move(raster));
                        // Encoding uses the original picture table; a picture that fails is only
                        // counted, with the first message kept, and the batch goes on.
                        if (Outcome applied = ApplyStagedPicture(*encoder, work, work.size(), table.offsets, slot);
                            !applied) {
                            if (result.failed == 0) result.firstFailure = applied.message;
                            result.failed += 1;
                        } else {
                            // The original header is kept because its pixelOffset and size choose
                            // the byte range cut out of work for the in-place patch.
                            changed.push_back(*header);
                            replacedHere += 1;
                        }
                    }
                    if (control.progress) control.progress(BatchProgress{e, worked, pictures, done, entriesTotal});
                }
                if (!changed.empty()) {
                    if (record->compressed == 0) {
                        std::vector<InPlacePatch> patches;
                        for (const PictureHeader& h : changed) {
                            // Format 1 takes width × height × 4 bytes, so 64×32 gives 8192; other
                            // formats take their mip chain size. The product is formed in 64 bits.
                            const std::uint64_t length =
                                h.formatCode == 1 ? static_cast<std::uint64_t>(h.width) * h.height * 4 : MipChainSize(h);
                            const auto from = work.begin() + static_cast<std::ptrdiff_t>(h.pixelOffset);
                            // The file position of the patch is the entry's offset in the package
                            // plus the pixel offset inside the entry.
                            patches.push_back(InPlacePatch{record->offset + h.pixelOffset,
                                                           std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(length))});
                        }
                        // The writer is begun lazily at the first pack patched in place, so a
                        // batch that patches nothing in place begins no log.
                        if (!writer.Active())
                            if (Outcome begun = writer.Begin(files, package.path); !begun) return fail(begun.message);
                        if (Outcome applied = writer.Apply(patches); !applied) return fail(applied.message);
                        // The pictures are counted only after the patches are applied; a failed
                        // Apply rolls everything back through fail.
                        result.packsInPlace += 1;
                        result.replaced += replacedHere;
                    } else {
                        StagedEntrySlot slot;
                        slot.entryNumber = e;
                        slot.payload = std::make_shared<const std::vector<std::uint8_t>>(std::move(work));
                        job.save.extraEntries.push_back(std::move(slot));
                        pendingReplaced.push_back(replacedHere);
                    }
                }
            }
        } catch (const std::bad_alloc&) {
            // Unlike export, which passes over an entry too large to hold, running out of memory
            // here ends the whole batch and rolls back the in-place changes.
            return fail(Msg::OutOfMemory);
        }
        result.entriesWalked += 1;
        if (control.progress) control.progress(BatchProgress{e, worked, pictures, done + 1, entriesTotal});
        if (!numbersLeft || e == last) break;
    }
    // Also reached after an abort, so the pictures patched before it are committed.
    if (Outcome committed = writer.Commit(); !committed) return fail(committed.message);

    // The compressed packs, rebuilt, in one save.
    if (job.save.extraEntries.empty()) {
        if (result.failed > 0) return Outcome::Fail(Msg::BatchImportFailed, {result.firstFailure});
        return Outcome::Ok();
    }
    // If this refuses, no save runs, but the in-place changes already committed stay.
    if (Outcome described = DescribePackage(job.package, job.save); !described) return described;
    job.save.mode = job.mode;
    job.save.files = &files;
    job.save.encoder = job.encoder;
    job.save.progress = control.saveProgress;
    // The folder lock moves into the save job for RunSave; FinishBatchImport releases both
    // holders.
    job.save.lock = std::move(job.lock);
    const Outcome saved = RunSave(job.save);
    job.saveRan = true;
    // extraSaved may be shorter than the queued list, so each index is checked; only packs the
    // save stored count as rebuilt and replaced.
    for (std::size_t i = 0; i < job.save.extraEntries.size(); ++i) {
        if (i < job.save.extraSaved.size() && job.save.extraSaved[i]) {
            result.packsRebuilt += 1;
            result.replaced += pendingReplaced[i];
        }
    }
    result.kept = job.save.kept;
    // The save's refusal comes first, then packs the save kept, then pictures that failed to
    // encode.
    if (!saved) return saved;
    if (!result.kept.empty()) return Outcome::Fail(Msg::SaveEntriesKept, {Message(Msg::List, result.kept)});
    if (result.failed > 0) return Outcome::Fail(Msg::BatchImportFailed, {result.firstFailure});
    return Outcome::Ok();
}

// Must follow every successful Begin, whatever Run returned: only this releases the folder and
// clears both session flags. If the reopen fails, the session keeps the package it had.
Outcome FinishBatchImport(PackageSession& session, BatchImportJob& job, const Outcome& ran) {
    if (job.saveRan) {
        PackageRef saved;
        // The new table is passed only if the save wrote one.
        if (ReopenAfterSave(*job.package, job.save.tableWritten ? &job.save.table : nullptr, saved))
            session.package = saved;
    }
    job.save.lock.Release();
    job.lock.Release();
    session.busy = false;
    session.batchRunning = false;
    // The loaded entry may have changed on disk.
    if (session.currentEntryNumber != 0) LoadCurrentEntry(session);
    return ran;
}

Outcome BatchImport(PackageSession& session, const BatchImportRequest& request, const BatchControl& control,
                    BatchImportResult& result) {
    BatchImportJob job;
    if (Outcome begun = BeginBatchImport(session, request, control, job); !begun) return begun;
    const Outcome ran = RunBatchImport(job);
    result = job.result;
    // Finish runs even when the run refused, so the lock and the busy flags are always given back.
    return FinishBatchImport(session, job, ran);
}

}  // namespace vantrel
