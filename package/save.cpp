/*
 * Prepares and dispatches the saving of an opened package. DescribePackage copies everything a
 * save needs from the shared Package into the SaveJob, including its own copy of the index table
 * and tail. RunSave then takes the music-link path, a full repack or an append. PackForSave builds
 * a chunked container for new content, and ExistingChunkSize reads the chunk size from an entry's
 * stored container. ReleaseRetiredFiles, also run by the job's destructor, closes the retired
 * descriptor and drops the job's package reference.
 */
#include "package/save.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "base/bytes.hpp"
#include "base/text.hpp"
#include "codecs/container.hpp"
#include "package/save_internal.hpp"

namespace vantrel {

using namespace save_detail;

std::string EntryNumberText(std::uint32_t entryNumber) {
    char text[16];
    // Pads to five digits, so 42 becomes "00042". Larger numbers print in full, since 16 bytes
    // hold any 32-bit value.
    std::snprintf(text, sizeof text, "%05u", entryNumber);
    return text;
}

Outcome ExistingChunkSize(std::span<const std::uint8_t> stored, std::uint32_t& chunkSize) {
    ContainerHeader header;
    if (!ReadContainerHeader(stored, header)) return Outcome::Fail(Msg::EntryDamaged);
    chunkSize = header.chunkSize;
    return Outcome::Ok();
}

Outcome PackForSave(std::span<const std::uint8_t> content, std::uint32_t chunkSize, std::vector<std::uint8_t>& out) {
    const Outcome failed = Outcome::Fail(Msg::SaveContainerFailed);
    // The cap keeps the rounding to a multiple of 4 inside 32 bits. For example, 5 bytes become 8,
    // with the 3 added bytes zeroed.
    if (content.empty() || content.size() > 0xFFFFFFFCu) return failed;
    const std::uint32_t length = RoundUp(static_cast<std::uint32_t>(content.size()), 4);
    std::vector<std::uint8_t> source(content.begin(), content.end());
    source.resize(length, 0);
    // Room for the worst case too: chunks that do not compress grow by zlib's
    // own overhead and their length word, each rounded up to 128.
    std::uint64_t room = ContainerCapacityFor(length, chunkSize);
    if (chunkSize >= 128) {
        // The chunk count rounds up. For example, a length of 200000 with chunks of 65536 gives 3
        // full chunks plus 1 partial chunk, so 4.
        const std::uint64_t chunks = length / chunkSize + (length % chunkSize != 0 ? 1 : 0);
        const std::uint64_t worst = RoundUp64(12 + 4 * chunks, 128) +
                                    chunks * RoundUp64(::compressBound(chunkSize) + 4ull, 128) + 2048;
        room = std::max(room, worst);
    }
    if (room == 0 || room > 0xFFFFFFFFull) return failed;
    std::vector<std::uint8_t> output(static_cast<std::size_t>(room));
    std::uint32_t capacity = static_cast<std::uint32_t>(room);
    // Capacity goes in as the buffer size and comes back as the bytes written, which the output is
    // then trimmed to.
    if (WriteChunkedContainer(source.data(), length, chunkSize, output.data(), &capacity) != kContainerWritten)
        return failed;
    output.resize(capacity);
    out = std::move(output);
    return Outcome::Ok();
}

Outcome DescribePackage(const PackageRef& package, SaveJob& job) {
    if (!package) return Outcome::Fail(Msg::NoPackageOpen);
    job.package = package;
    job.musicLink = package->isMusicLink();
    job.packagePath = package->path;
    job.folder = package->folder;
    job.entryCount = package->entryCount;
    if (!job.musicLink) {
        if (package->packageNumber > 4) return Outcome::Fail(Msg::NoPackageOpen);
        job.indexPath = package->indexPath;
        job.firstRecord = package->firstIndex[package->packageNumber];
        // The package's records must all lie inside the index before the table is copied for the
        // save.
        if (static_cast<std::uint64_t>(job.firstRecord) + job.entryCount > package->indexTable.size())
            return Outcome::Fail(Msg::IndexTooShort);
        job.table = package->indexTable;
        job.indexTail = package->indexTail;
    }
    return Outcome::Ok();
}

SaveJob::~SaveJob() { ReleaseRetiredFiles(*this); }

void ReleaseRetiredFiles(SaveJob& job) {
    if (job.retiredFd >= 0) {
        // Falls back to the system file system when the job has none set.
        FileSystem& files = job.files != nullptr ? *job.files : FileSystem::System();
        files.Close(job.retiredFd);
        job.retiredFd = -1;
    }
    job.package.reset();
}

Outcome RunSave(SaveJob& job) {
    // The music link is checked first, so the job's mode has no effect on it.
    if (job.musicLink) return RunMusicLink(job);
    if (job.mode == SaveMode::Full) return RunRepack(job);
    return RunAppend(job);
}

}  // namespace vantrel
