/*
 * Exports one stream of a sound bank entry to a file, and imports a file over one stream.
 * ScanSoundBank locates the streams, numbered from 1. A stream's length is its 32-bit payload
 * field plus kStreamHeaderSize. ImportSound works only on the music link file and swaps in the
 * target entry with ImportTarget. It overwrites the stream from its start with the file, growing
 * the entry if needed, and stages the whole entry. Only then does it update the session's entry.
 * Each refusal after Select restores the entry loaded before.
 */
#include "formats/sound_stream.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "formats/data_block.hpp"
#include "formats/sound_bank.hpp"
#include "store/bytes.hpp"
#include "store/entry.hpp"
#include "store/file_io.hpp"
#include "store/messages.hpp"
#include "store/package.hpp"
#include "store/staging.hpp"

namespace vantrel {

std::optional<std::uint64_t> StreamLength(const std::uint8_t* bytes, std::size_t size, std::uint64_t position) {
    std::uint32_t payload = 0;
    // Needs the 8-byte stream header in bounds, and reads the payload length from its second 4
    // bytes.
    if (!InBounds(size, position, 8) || !ReadLE32(bytes, size, position + 4, payload)) return std::nullopt;
    // Summed in 64 bits so it cannot wrap; e.g. payload 1000 gives 1000 + kStreamHeaderSize.
    return std::uint64_t{payload} + kStreamHeaderSize;
}

Outcome WriteSoundStream(const std::uint8_t* bytes, std::size_t size, std::uint32_t streamNumber,
                         const std::filesystem::path& path) {
    const std::vector<std::uint32_t> streams = ScanSoundBank(bytes, size);
    if (streamNumber == 0 || streamNumber > streams.size()) return Outcome::Fail(msg::kStreamOutOfRange);
    const std::uint64_t start = streams[streamNumber - 1];
    const auto length = StreamLength(bytes, size, start);
    // The whole stream, header and payload, must lie inside the bank before any byte is written.
    if (!length || !InBounds(size, start, *length)) return Outcome::Fail(msg::kStreamDamaged);
    if (!WriteWholeFile(path, std::span<const std::uint8_t>(bytes + start, static_cast<std::size_t>(*length))))
        return Outcome::Fail(msg::kExportFailed);
    return Outcome::Ok();
}

Outcome ExportSoundStream(const PackageSession& session, std::uint32_t streamNumber,
                          const std::filesystem::path& path) {
    const CurrentEntry& entry = session.current;
    // Classified from the bytes themselves, up to entry.size.
    if (!entry.loaded || ClassifyContent(entry.bytes.data(), entry.size) != ContentKind::SoundBank)
        return Outcome::Fail(msg::kNotSoundBank);
    return WriteSoundStream(entry.bytes.data(), entry.size, streamNumber, path);
}

Outcome ImportSound(PackageSession& session, std::uint32_t entryNumber, std::uint32_t streamNumber,
                    const std::filesystem::path& path) {
    if (session.opened == OpenedFile::None) return Outcome::Fail(msg::kNoPackageOpen);
    if (!IsMusicLinkFile(session)) return Outcome::Fail(msg::kSoundImportMusicLinkOnly);
    ImportTarget target;
    if (Outcome selected = target.Select(session, entryNumber, streamNumber); !selected) return selected;
    // Every refusal after Select goes through here, which puts back the previously loaded entry.
    const auto refuse = [&](Outcome outcome) {
        target.Restore(session);
        return outcome;
    };
    CurrentEntry& entry = session.current;
    if (ClassifyContent(entry.bytes.data(), entry.size) != ContentKind::SoundBank)
        return refuse(Outcome::Fail(msg::kNotSoundBank));
    const std::vector<std::uint32_t> streams = ScanSoundBank(entry.bytes.data(), entry.size);
    if (streamNumber == 0 || streamNumber > streams.size()) return refuse(Outcome::Fail(msg::kStreamOutOfRange));
    const std::size_t start = streams[streamNumber - 1];

    std::vector<std::uint8_t> stream;
    if (Outcome read = ReadImportFile(session, entryNumber, path, stream); !read) return refuse(read);
    // Entry lengths are 32-bit.
    if (stream.size() > std::numeric_limits<std::uint32_t>::max() - start)
        return refuse(Outcome::Fail(msg::kImportFailed));
    std::vector<std::uint8_t> updated(entry.bytes.begin(), entry.bytes.begin() + entry.size);
    // The entry only ever grows. A file shorter than the old stream overwrites its start and
    // leaves the rest, e.g. a 300-byte file over a 500-byte stream keeps its last 200 old bytes.
    if (start + stream.size() > updated.size()) updated.resize(start + stream.size());
    std::copy(stream.begin(), stream.end(), updated.begin() + static_cast<std::ptrdiff_t>(start));
    if (Outcome staged = StageWholeEntry(session, entryNumber, updated); !staged) return refuse(staged);
    // Updated only after staging succeeds, so the session shows what was staged.
    entry.size = static_cast<std::uint32_t>(updated.size());
    entry.bytes = std::move(updated);
    return Outcome::Ok();
}

}  // namespace vantrel
