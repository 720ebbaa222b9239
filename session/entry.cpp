/*
 * Opens package files into a PackageSession and loads the selected entry into the session's
 * CurrentEntry. OpenPackage checks the name, locates the type tables, opens the file and builds
 * the catalog. Only after all of that does ResetView clear the old state and the new package get
 * installed. A selection goes through OnEntrySelected to LoadCurrentEntry, which reads staged
 * bytes or the package, classifies the content and recomputes the content flags and status text.
 * TakeSelection and RestoreSelection save and put back everything a load changes, so imports can
 * undo a load they caused.
 */
#include "session/entry.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "base/file_io.hpp"
#include "base/text.hpp"
#include "codecs/content.hpp"
#include "codecs/pixel_decode.hpp"
#include "codecs/sound_bank.hpp"
#include "codecs/texture_pack.hpp"
#include "package/journal.hpp"
#include "session/catalog.hpp"
#include "session/settings.hpp"
#include "session/staging.hpp"

namespace vantrel {

namespace {

// Only the four content commands are cleared; the data, undo and save flags are left to the
// callers.
void ClearContentFlags(CommandFlags& f) {
    f.pictureEnabled = false;
    f.modelEnabled = false;
    f.soundExportEnabled = false;
    f.soundImportEnabled = false;
}

}  // namespace

Outcome OpenPackage(PackageSession& session, const std::filesystem::path& chosen) {
    if (session.busy) return Outcome::Fail(Msg::Busy);
    OpenRequest request;
    request.chosen = chosen;
    request.language = session.settings.language;
    // 0 when no package is open yet.
    request.previousPackageNumber = session.package ? session.package->packageNumber : 0;
    const std::string fileName = PathText(chosen.filename());
    const int which = ClassifyPackageName(fileName);
    // A negative class means a file name the editor does not open.
    if (which < 0) return Outcome::Fail(Msg::NameRefused);
    // A bare file name is looked up relative to the current folder.
    const fs::path packageFolder = chosen.has_parent_path() ? chosen.parent_path() : fs::path(".");
    if (!FileSize(chosen)) {
        // A save cut short may still have to put the file back.
        if (Outcome recovered = RecoverInterruptedSave(packageFolder); !recovered) return recovered;
        if (!FileSize(chosen)) return Outcome::Silent();
    }
    // Only packages other than the music link need the type tables.
    if (which != kMusicLinkName) {
        TableSearch search;
        search.explicitFolder = session.settings.tablesFolder;
        search.exeFolder = session.settings.exeFolder;
        // The configured folder is used when it holds the tables; otherwise FindTypeTables
        // searches and fills request.tablesFolder.
        if (!HasTypeTables(search.explicitFolder, request.language)) {
            if (Outcome found = FindTypeTables(search, packageFolder, request.language, request.tablesFolder); !found)
                return found;
        } else {
            request.tablesFolder = search.explicitFolder;
        }
    }
    PackageRef package;
    if (Outcome o = OpenPackageFile(request, package); !o) return o;
    EntryCatalog catalog;
    // The catalog is built into a local with the default language, so a failure here leaves the
    // session untouched.
    if (Outcome o = BuildCatalog(*package, session.settings.settingsPath, catalog); !o) return o;

    // Nothing in the session changes before this point. ResetView releases the old package and
    // discards its staged replacements only once the new one has opened.
    ResetView(session);
    session.package = std::move(package);
    session.catalog = std::move(catalog);
    session.currentEntryNumber = 0;
    session.currentSubItemNumber = 0;
    session.current = CurrentEntry{};
    return Outcome::Ok();
}

const IndexRecord* RecordForEntry(const PackageSession& session, std::uint32_t e) {
    return session.package ? RecordForEntry(*session.package, e) : nullptr;
}

Outcome LoadCurrentEntry(PackageSession& session) {
    // Cleared first so that no earlier entry survives a failed load.
    session.current = CurrentEntry{};
    CurrentEntry entry;
    Outcome read = Outcome::Ok();
    const std::uint32_t e = session.currentEntryNumber;
    if (!session.package) {
        read = Outcome::Fail(Msg::NoPackageOpen);
    } else if (session.package->isMusicLink()) {
        std::uint32_t start = 0, length = 0;
        // For the music link, offset and size come from the stream's position rather than from an
        // index record.
        read = LocateMusicStream(*session.package, e, start, length);
        if (read) read = ReadEntry(*session.package, e, entry.bytes);
        entry.offset = start;
        entry.size = length;
    } else if (const IndexRecord* record = RecordForEntry(*session.package, e); record == nullptr) {
        read = Outcome::Fail(Msg::EntryOutOfRange);
    } else {
        entry.offset = record->offset;
        entry.size = record->size;
        entry.storedSize = record->storedSize;
        entry.compressed = record->compressed;
        // A pending whole-entry replacement takes precedence over the package bytes and enables
        // Undo.
        if (const StagedEntrySlot* slot = FindStagedEntry(session, e)) {
            session.flags.undoEnabled = true;
            entry.bytes = slot->bytes();
            entry.size = slot->length();
        } else {
            read = ReadEntry(*session.package, e, entry.bytes);
        }
    }
    if (!read) {
        // An entry that cannot be read is shown as an empty entry of no kind.
        entry.bytes.clear();
        entry.size = 0;
        entry.kind = ContentKind::Other;
        session.current = std::move(entry);
        ClearContentFlags(session.flags);
        session.pictureSizeText = kNotPictureText;
        return read;
    }
    entry.loaded = true;
    // Classification looks at the first entry.size bytes only.
    entry.kind = ClassifyContent(entry.bytes.data(), entry.size);
    const std::uint32_t sub = session.currentSubItemNumber;
    CommandFlags& flags = session.flags;
    ClearContentFlags(flags);
    session.pictureSizeText = kNotPictureText;
    switch (entry.kind) {
        case ContentKind::TexturePack: {
            PictureTable table = ReadPictureTable(entry.bytes.data(), entry.size);
            entry.subItemCount = table.count;
            entry.subItemOffsets = std::move(table.offsets);
            if (sub != 0) {
                flags.pictureEnabled = true;
                const auto header = LocatePicture(entry.bytes.data(), entry.size, entry.subItemOffsets, sub);
                if (header) {
                    // Undo here follows only the staged picture, overriding any Undo that a staged
                    // whole entry set above.
                    flags.undoEnabled = FindStagedPicture(session, e, sub) != nullptr;
                    // For example a 256 by 128 picture shows "256*128"; a picture that cannot be
                    // located shows "0*0".
                    session.pictureSizeText = std::to_string(header->width) + "*" + std::to_string(header->height);
                } else {
                    session.pictureSizeText = "0*0";
                }
            } else {
                flags.undoEnabled = false;
                session.pictureSizeText = kPackRootText;
            }
            break;
        }
        case ContentKind::Model:
            flags.modelEnabled = true;
            break;
        case ContentKind::SoundBank: {
            entry.subItemOffsets = ScanSoundBank(entry.bytes.data(), entry.size);
            entry.subItemCount = static_cast<std::uint32_t>(entry.subItemOffsets.size());
            // A stream number beyond the streams found names no stream.
            if (sub != 0 && sub <= entry.subItemCount) {
                flags.soundExportEnabled = true;
                // Stream import is offered only in the music link; sound banks elsewhere allow
                // export only.
                flags.soundImportEnabled = session.isMusicLink();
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
    if (session.package) {
        const fs::path& path = session.package->path;
        struct stat st {};
        // Only the owner's write bit is added; the 07777 mask keeps the other permission, setuid,
        // setgid and sticky bits unchanged.
        if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
            ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    }
    // The data commands are enabled even when the load below fails.
    session.flags.dataEnabled = true;
    return LoadCurrentEntry(session);
}

void ResetView(PackageSession& session) {
    session.flags = CommandFlags{};
    session.pictureSizeText.clear();
    session.package.reset();
    session.catalog = EntryCatalog{};
    DiscardStaged(session);
}

std::optional<PictureRaster> DecodePicture(const CurrentEntry& entry, std::uint32_t p) {
    if (!entry.loaded || entry.kind != ContentKind::TexturePack) return std::nullopt;
    // Bounded by the buffer's real length so the decoder never reads past the vector.
    const std::size_t size = std::min<std::size_t>(entry.size, entry.bytes.size());
    return DecodePicture(entry.bytes.data(), size, entry.subItemOffsets, p);
}

SelectionState TakeSelection(PackageSession& session) {
    SelectionState s;
    s.currentEntryNumber = session.currentEntryNumber;
    s.currentSubItemNumber = session.currentSubItemNumber;
    // The CurrentEntry is moved, not copied, so the session's entry must be replaced by a load or
    // RestoreSelection before further use.
    s.current = std::move(session.current);
    s.flags = session.flags;
    s.pictureSizeText = session.pictureSizeText;
    return s;
}

void RestoreSelection(PackageSession& session, SelectionState state) {
    session.currentEntryNumber = state.currentEntryNumber;
    session.currentSubItemNumber = state.currentSubItemNumber;
    session.current = std::move(state.current);
    // Save stays as the staging area says.
    const bool save = session.flags.saveEnabled;
    session.flags = state.flags;
    session.flags.saveEnabled = save;
    session.pictureSizeText = std::move(state.pictureSizeText);
}

std::string EntryTitle(const PackageSession& session, UiLanguage language) {
    // With no package open the section is empty and the title starts with ": ".
    const std::string section = session.package ? NameSection(session.package->fileName) : std::string();
    return section + (language == UiLanguage::Chinese ? ": 数据包 " : ": entry ") +
           std::to_string(session.currentEntryNumber) + "/" + std::to_string(session.openEntryCount());
}

std::string PictureTitle(const PackageSession& session, UiLanguage language) {
    return EntryTitle(session, language) + (language == UiLanguage::Chinese ? "  帧 " : "  picture ") +
           std::to_string(session.currentSubItemNumber) + "/" + std::to_string(session.current.subItemCount);
}

}  // namespace vantrel
