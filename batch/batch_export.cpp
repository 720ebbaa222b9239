// Batch export: the entries of the range are worked on by several threads,
// each taking the next entry in turn; what they find is reported in entry
// order as the entries before it are done.
#include <mutex>
#include <new>

#include "base/file_io.hpp"
#include "base/parallel.hpp"
#include "batch/batch.hpp"
#include "codecs/bmp.hpp"
#include "codecs/content.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/texture_pack.hpp"

namespace vantrel {

namespace {

bool Aborted(const BatchControl& control) { return control.abort != nullptr && control.abort->load(); }

// Writes the file under a temporary name beside it and renames it into place.
bool WriteWhole(FileSystem& files, const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path temp = path.string() + ".vantrel-part";
    const int fd = files.Create(temp, 0644);
    if (fd < 0) return false;
    bool ok = files.WriteAt(fd, bytes.data(), bytes.size(), 0);
    if (!files.Close(fd)) ok = false;
    if (ok) ok = files.Rename(temp, path);
    if (!ok) files.Remove(temp);
    return ok;
}

// What one entry gave, kept until it is reported.
struct EntryOutcome {
    bool done = false;
    bool texturePack = false;
    std::uint32_t pictures = 0;  // of the pack
    std::uint32_t worked = 0;    // pictures written or failed before an abort
    std::uint32_t written = 0;
    std::uint32_t failed = 0;
    std::filesystem::path firstFailure;
};

}  // namespace

Outcome BeginBatchExport(const PackageSession& session, const BatchExportRequest& request,
                         const BatchControl& control, BatchExportJob& job) {
    if (!session.isOpen()) return Outcome::Fail(Msg::NoPackageOpen);
    if (session.isMusicLink()) return Outcome::Fail(Msg::BatchNotForMusicLink);
    // A batch import rewrites pictures meanwhile.
    if (session.batchRunning) return Outcome::Fail(Msg::Busy);
    const std::uint32_t count = session.openEntryCount();
    if (request.firstEntry < 1 || request.firstEntry > count) return Outcome::Fail(Msg::EntryOutOfRange);
    if (request.lastEntry < request.firstEntry) return Outcome::Fail(Msg::BatchRangeReversed);
    std::error_code ec;
    if (!std::filesystem::is_directory(request.folder, ec)) return Outcome::Fail(Msg::BatchBadFolder);
    job.package = session.package;
    job.request = request;
    job.request.lastEntry = std::min(request.lastEntry, count);
    job.control = control;
    job.result = {};
    return Outcome::Ok();
}

Outcome RunBatchExport(BatchExportJob& job) {
    const BatchControl& control = job.control;
    FileSystem& files = control.files != nullptr ? *control.files : FileSystem::System();
    const Package& package = *job.package;
    const std::uint32_t first = job.request.firstEntry;
    const std::size_t count = static_cast<std::size_t>(job.request.lastEntry) - first + 1;
    const auto entriesTotal = static_cast<std::uint32_t>(count);
    std::vector<EntryOutcome> outcomes(count);
    std::mutex reportMutex;
    std::size_t nextReport = 0;
    BatchExportResult& result = job.result;
    result = {};

    // Reports every finished entry that has no unfinished one before it.
    auto reportReady = [&](std::size_t i, EntryOutcome&& outcome) {
        std::lock_guard<std::mutex> hold(reportMutex);
        outcomes[i] = std::move(outcome);
        outcomes[i].done = true;
        while (nextReport < count && outcomes[nextReport].done) {
            EntryOutcome& o = outcomes[nextReport];
            const auto e = static_cast<std::uint32_t>(first + nextReport);
            const auto done = static_cast<std::uint32_t>(nextReport);
            if (control.progress)
                for (std::uint32_t p = 1; p <= o.worked; ++p)
                    control.progress(BatchProgress{e, p, o.pictures, done, entriesTotal});
            result.entriesWalked += 1;
            if (o.texturePack) result.texturePacks += 1;
            result.picturesWritten += o.written;
            if (o.failed > 0 && result.picturesFailed == 0) result.firstFailure = o.firstFailure;
            result.picturesFailed += o.failed;
            if (control.progress) control.progress(BatchProgress{e, o.worked, o.pictures, done + 1, entriesTotal});
            o = EntryOutcome{};  // let go of the path
            o.done = true;
            ++nextReport;
        }
    };

    auto exportEntry = [&](std::size_t i) {
        EntryOutcome o;
        const auto e = static_cast<std::uint32_t>(first + i);
        std::vector<std::uint8_t> bytes;
        try {
            // An entry that cannot be read is passed over like any entry that
            // is not a texture pack. The entries are the parallel unit: each
            // is read on one thread.
            if (!Aborted(control) && ReadEntry(package, e, bytes, 1) &&
                ClassifyContent(bytes.data(), bytes.size()) == ContentKind::TexturePack) {
                o.texturePack = true;
                const PictureTable table = ReadPictureTable(bytes.data(), bytes.size());
                o.pictures = table.count;
                for (std::uint32_t p = 1; p <= table.count && !Aborted(control); ++p) {
                    const std::filesystem::path target = job.request.folder / BatchExportFileName(e, p);
                    bool ok = false;
                    try {
                        const auto raster = DecodePicture(bytes.data(), bytes.size(), table.offsets, p);
                        if (raster) {
                            const auto bmp = RasterBmpBytes(*raster);
                            ok = bmp && WriteWhole(files, target, *bmp);
                        }
                    } catch (const std::bad_alloc&) {
                        ok = false;
                    }
                    o.worked += 1;
                    if (ok) {
                        o.written += 1;
                    } else {
                        if (o.failed == 0) o.firstFailure = target;
                        o.failed += 1;
                    }
                }
            }
        } catch (const std::bad_alloc&) {
            // Too large to hold: passed over.
        }
        reportReady(i, std::move(o));
    };

    unsigned threads = control.threads == 0 ? HardwareThreads() : control.threads;
    if (threads > count) threads = static_cast<unsigned>(count);
    std::atomic<std::size_t> next{0};
    ParallelFor(threads, threads, [&](std::size_t) {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) exportEntry(i);
    });
    result.aborted = Aborted(control);
    if (result.picturesFailed > 0)
        return Outcome::Fail(Msg::BatchExportFailures,
                             {std::to_string(result.picturesFailed), PathText(result.firstFailure)});
    return Outcome::Ok();
}

Outcome BatchExport(const PackageSession& session, const BatchExportRequest& request, const BatchControl& control,
                    BatchExportResult& result) {
    BatchExportJob job;
    if (Outcome begun = BeginBatchExport(session, request, control, job); !begun) return begun;
    const Outcome ran = RunBatchExport(job);
    result = job.result;
    return ran;
}

}  // namespace vantrel
