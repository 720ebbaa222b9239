/*
 * Exports one stream of a sound bank to a file, and splices a new stream into an entry of the open
 * music link. Both functions take a 1-based stream number and find where each stream starts by
 * running ScanSoundBank over the entry's current bytes. ImportSound first selects its target
 * through ImportTarget, and every refusal after that point goes through refuse, which restores the
 * earlier selection. The CurrentEntry's bytes and size change only after StageWholeEntry has
 * accepted the new bytes.
 */
#include "session/sound_stream.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "session/data_block.hpp"
#include "codecs/content.hpp"
#include "codecs/sound_bank.hpp"
#include "base/bytes.hpp"
#include "session/entry.hpp"
#include "base/file_io.hpp"
#include "base/messages.hpp"
#include "package/package.hpp"
#include "session/staging.hpp"

namespace vantrel {

Outcome WriteSoundStream(const std::uint8_t* bytes, std::size_t size, std::uint32_t streamNumber,
                         const std::filesystem::path& path) {
    const std::vector<std::uint32_t> streams = ScanSoundBank(bytes, size);
    // Stream numbers are 1-based, so 0 and any number past the count found are refused before the
    // vector is indexed.
    if (streamNumber == 0 || streamNumber > streams.size()) return Outcome::Fail(Msg::StreamOutOfRange);
    const std::uint64_t start = streams[streamNumber - 1];
    const auto length = StreamLength(bytes, size, start);
    // Nothing is written unless the stream's length can be read and start plus that length stays
    // within size.
    if (!length || !InBounds(size, start, *length)) return Outcome::Fail(Msg::StreamDamaged);
    if (!WriteWholeFile(path, std::span<const std::uint8_t>(bytes + start, static_cast<std::size_t>(*length))))
        return Outcome::Fail(Msg::ExportFailed);
    return Outcome::Ok();
}

Outcome ExportSoundStream(const PackageSession& session, std::uint32_t streamNumber,
                          const std::filesystem::path& path) {
    const CurrentEntry& entry = session.current;
    // An entry that is not loaded is refused without its bytes being classified.
    if (!entry.loaded || ClassifyContent(entry.bytes.data(), entry.size) != ContentKind::SoundBank)
        return Outcome::Fail(Msg::NotSoundBank);
    return WriteSoundStream(entry.bytes.data(), entry.size, streamNumber, path);
}

Outcome ImportSound(PackageSession& session, std::uint32_t entryNumber, std::uint32_t streamNumber,
                    const std::filesystem::path& path) {
    // A batch import is writing into the package.
    if (session.batchRunning) return Outcome::Fail(Msg::Busy);
    if (!session.isOpen()) return Outcome::Fail(Msg::NoPackageOpen);
    if (!session.isMusicLink()) return Outcome::Fail(Msg::SoundImportMusicLinkOnly);
    ImportTarget target;
    if (Outcome selected = target.Select(session, entryNumber, streamNumber); !selected) return selected;
    // Every failure after Select must return through refuse, so that the selection and
    // CurrentEntry go back to what they were before the call.
    const auto refuse = [&](Outcome outcome) {
        target.Restore(session);
        return outcome;
    };
    CurrentEntry& entry = session.current;
    if (ClassifyContent(entry.bytes.data(), entry.size) != ContentKind::SoundBank)
        return refuse(Outcome::Fail(Msg::NotSoundBank));
    const std::vector<std::uint32_t> streams = ScanSoundBank(entry.bytes.data(), entry.size);
    if (streamNumber == 0 || streamNumber > streams.size()) return refuse(Outcome::Fail(Msg::StreamOutOfRange));
    const std::size_t start = streams[streamNumber - 1];

    std::vector<std::uint8_t> stream;
    if (Outcome read = ReadImportFile(session, entryNumber, path, stream); !read) return refuse(read);
    // The file must hold one complete stream before any of its bytes reach the entry.
    if (!IsWholeStream(stream.data(), stream.size())) return refuse(Outcome::Fail(Msg::NotSoundStream));
    // The old stream runs to the next one found, or to the end of the entry.
    const std::size_t oldEnd = streamNumber < streams.size() ? streams[streamNumber] : entry.size;
    // Entry lengths are 32-bit.
    if (stream.size() > std::numeric_limits<std::uint32_t>::max() - start - (entry.size - oldEnd))
        return refuse(Outcome::Fail(Msg::ImportFailed));
    // The new stream takes the old one's place at its own length.
    std::vector<std::uint8_t> updated(entry.bytes.begin(), entry.bytes.begin() + static_cast<std::ptrdiff_t>(start));
    // The result is the bytes before the old stream, then the new stream, then everything from
    // oldEnd on. For example, with streams at 0x100 and 0x300 in a 0x500-byte entry, replacing
    // stream 1 by 0x80 bytes keeps 0x100 bytes, adds 0x80, then keeps 0x200: 0x380 in all.
    updated.insert(updated.end(), stream.begin(), stream.end());
    updated.insert(updated.end(), entry.bytes.begin() + static_cast<std::ptrdiff_t>(oldEnd),
                   entry.bytes.begin() + entry.size);
    // Staging happens before the CurrentEntry is touched, so a full table or a busy batch leaves
    // the entry's bytes as they were.
    if (Outcome staged = StageWholeEntry(session, entryNumber, updated); !staged) return refuse(staged);
    // The narrowing cast is safe only because the check above kept the total within 32 bits.
    entry.size = static_cast<std::uint32_t>(updated.size());
    entry.bytes = std::move(updated);
    return Outcome::Ok();
}

}  // namespace vantrel
