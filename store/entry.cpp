/*
 * Loads the entry selected in the tree into session.current and derives the command-enable flags
 * and status text from its content. OnEntrySelected makes the package writable and then calls
 * LoadCurrentEntry. The bytes come from one of three places: a stream of the music link, a pending
 * whole-entry replacement in staging, or the package file through the entry's index record. The
 * bytes are classified by their first word, and that kind, together with currentSubItemNumber,
 * decides which picture, model or sound flags turn on. ResetView clears the same flags and frees
 * the index and staged data before another open.
 */
#include "store/entry.hpp"

#include <sys/stat.h>

#include "formats/sound_bank.hpp"
#include "formats/texture_pack.hpp"
#include "store/bytes.hpp"
#include "store/catalog.hpp"
#include "store/container.hpp"
#include "store/file_io.hpp"
#include "store/messages.hpp"
#include "store/package.hpp"
#include "store/staging.hpp"

namespace vantrel {

namespace {

// Every load clears these four flags before it sets any, so a flag from the previous entry never
// survives a change of kind.
void ClearContentFlags(PackageSession& s) {
    s.pictureEnabled = false;
    s.modelEnabled = false;
    s.soundExportEnabled = false;
    s.soundImportEnabled = false;
}

// Reads stream `e` of the music link: the stream start from the offset table,
// then the payload length + 32 bytes from there.
Outcome LoadMusicStream(PackageSession& session, CurrentEntry& entry) {
    const Outcome damaged = Outcome::Fail(msg::kMusicLinkDamaged);
    const std::uint32_t e = session.currentEntryNumber;
    // Stream numbers are 1-based, like entry numbers, and must not exceed the count read when the
    // file was opened.
    if (e == 0 || e > session.openEntryCount) return Outcome::Fail(msg::kEntryOutOfRange);
    const auto fileSize = FileSize(session.packagePath);
    if (!fileSize) return Outcome::Fail(msg::kEntryReadFailed);
    std::uint8_t word[4];
    // The stream count sits at byte 20 and slot e of the offset table at 20 + 4*e, so stream 1
    // reads bytes 24 to 27.
    if (!ReadFileRange(session.packagePath, 20 + 4ull * e, 4, word)) return damaged;
    const std::uint32_t start = LoadLE32(word);
    if (!ReadFileRange(session.packagePath, static_cast<std::uint64_t>(start) + 4, 4, word)) return damaged;
    // The stored length leaves out 32 bytes that are read along with it: a length field of 500 at
    // start 4096 reads 532 bytes from 4096. The sum is kept in 64 bits so it cannot wrap before
    // the size and file-bounds check.
    const std::uint64_t length = static_cast<std::uint64_t>(LoadLE32(word)) + 32;
    if (length > 0xFFFFFFFFull || !InBounds(*fileSize, start, length)) return damaged;
    entry.bytes.resize(static_cast<std::size_t>(length));
    if (!ReadFileRange(session.packagePath, start, entry.bytes.size(), entry.bytes.data())) return damaged;
    entry.offset = start;
    entry.size = static_cast<std::uint32_t>(length);
    entry.compressed = 0;
    return Outcome::Ok();
}

}  // namespace

// Fewer than four bytes are always Other. The texture-pack test runs first and so takes precedence
// over the others. The model test masks off the low byte of the little-endian word, which is the
// first byte of the data, so any value there matches.
ContentKind ClassifyContent(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4) return ContentKind::Other;
    const std::uint32_t word = LoadLE32(bytes);
    if (IsTexturePack(bytes, size)) return ContentKind::TexturePack;
    if ((word & 0xFFFFFF00u) == 0x47314D00u) return ContentKind::Model;
    if (word == kSoundMagic) return ContentKind::SoundBank;
    return ContentKind::Other;
}

Outcome LoadCurrentEntry(PackageSession& session) {
    // The old entry is cleared at once and the new one is built in a local and moved in only at
    // the end, so no earlier entry stays visible after a failure.
    session.current = CurrentEntry{};
    CurrentEntry entry;
    Outcome read = Outcome::Ok();
    if (IsMusicLinkFile(session)) {
        read = LoadMusicStream(session, entry);
    } else {
        const IndexRecord* record = RecordForEntry(session, session.currentEntryNumber);
        if (record == nullptr) {
            // A null record means either no index is loaded or the number is outside this package,
            // and the message tells the two apart.
            read = Outcome::Fail(session.indexLoaded ? msg::kEntryOutOfRange : msg::kNoPackageOpen);
        } else {
            entry.offset = record->offset;
            entry.size = record->size;
            entry.storedSize = record->storedSize;
            entry.compressed = record->compressed;
            // A staged whole-entry replacement takes precedence over the package bytes and enables
            // undo; its length replaces the size, while offset and compression still come from the
            // index record.
            if (const StagedEntrySlot* slot = FindStagedEntry(session, session.currentEntryNumber)) {
                session.undoEnabled = true;
                entry.bytes = slot->bytes;
                entry.size = slot->length();
            } else if (record->size == 0 && record->storedSize == 0) {
                // An empty entry: nothing to read.
            } else {
                // Entries with a nonzero size or stored size are read through the index record.
                read = ReadStoredEntry(session.packagePath, *record, entry.bytes);
            }
        }
    }
    // After a failed read, loaded stays false and every content flag is off, so no command can act
    // on stale bytes.
    if (!read) {
        // An entry that cannot be read is shown as an empty entry of no kind.
        entry.bytes.clear();
        entry.size = 0;
        entry.kind = ContentKind::Other;
        session.current = std::move(entry);
        ClearContentFlags(session);
        session.pictureSizeText = kNotPictureText;
        return read;
    }
    entry.loaded = true;
    entry.kind = ClassifyContent(entry.bytes.data(), entry.size);
    const std::uint32_t sub = session.currentSubItemNumber;
    ClearContentFlags(session);
    session.pictureSizeText = kNotPictureText;
    switch (entry.kind) {
        case ContentKind::TexturePack: {
            PictureTable table = ReadPictureTable(entry.bytes.data(), entry.size);
            entry.subItemCount = table.count;
            entry.subItemOffsets = std::move(table.offsets);
            // Sub-item 0 is the pack itself; any other number selects one picture.
            if (sub != 0) {
                session.pictureEnabled = true;
                const auto header = LocatePicture(entry.bytes.data(), entry.size, entry.subItemOffsets, sub);
                if (header) {
                    // For a pack, only staging of this picture decides undo, replacing the value
                    // the entry-level check set above.
                    session.undoEnabled = FindStagedPicture(session, session.currentEntryNumber, sub) != nullptr;
                    // A 256 by 128 picture shows "256*128"; a sub-item number that LocatePicture
                    // cannot find shows "0*0" but keeps the picture commands enabled.
                    session.pictureSizeText = std::to_string(header->width) + "*" + std::to_string(header->height);
                } else {
                    session.pictureSizeText = "0*0";
                }
            } else {
                session.undoEnabled = false;
                session.pictureSizeText = kPackRootText;
            }
            break;
        }
        case ContentKind::Model:
            session.modelEnabled = true;
            break;
        case ContentKind::SoundBank: {
            entry.subItemOffsets = ScanSoundBank(entry.bytes.data(), entry.size);
            entry.subItemCount = static_cast<std::uint32_t>(entry.subItemOffsets.size());
            // A stream number beyond the streams found names no stream.
            if (sub != 0 && sub <= entry.subItemCount) {
                // Export works for any sound bank, but import is offered only inside the music
                // link.
                session.soundExportEnabled = true;
                session.soundImportEnabled = IsMusicLinkFile(session);
            }
            break;
        }
        case ContentKind::Other:
            break;
    }
    session.current = std::move(entry);
    return Outcome::Ok();
}

Outcome OnEntrySelected(PackageSession& session) {
    // The package is written in place by the save: make it writable.
    struct stat st {};
    // Only the owner-write bit is added, and the other permission bits are kept through the 07777
    // mask; a failed stat or chmod is ignored and the load goes on.
    if (::stat(session.packagePath.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
        ::chmod(session.packagePath.c_str(), (st.st_mode & 07777) | S_IWUSR);
    session.dataEnabled = true;
    return LoadCurrentEntry(session);
}

// ReleasePackageIndex does nothing when no index is loaded, so this can run before the first open.
void ResetView(PackageSession& session) {
    session.saveEnabled = false;
    session.undoEnabled = false;
    session.dataEnabled = false;
    ClearContentFlags(session);
    session.pictureSizeText.clear();
    ReleasePackageIndex(session);
    DiscardStaged(session);
}

std::string EntryTitle(const PackageSession& session) {
    return NameSection(session) + ": 数据包 " + std::to_string(session.currentEntryNumber) + "/" +
           std::to_string(session.openEntryCount);
}

// The frame total is current.subItemCount, which LoadCurrentEntry fills only for texture packs and
// sound banks and leaves 0 otherwise.
std::string PictureTitle(const PackageSession& session) {
    return EntryTitle(session) + "  帧 " + std::to_string(session.currentSubItemNumber) + "/" +
           std::to_string(session.current.subItemCount);
}

}  // namespace vantrel
