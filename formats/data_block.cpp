/*
 * Exports an entry's raw bytes and imports a file as a whole entry. ImportTarget lets an importer
 * switch the session to another entry and switch back: Select saves the loaded entry with its
 * enable flags and size text and loads the target, and Restore puts the saved state back.
 * ImportDataBlock runs Select, then ReadImportFile (file readable, staging slot free, bytes read),
 * then StageWholeEntry. The session's entry takes the new bytes only after staging succeeds. Any
 * failure after Select goes through Restore.
 */
#include "formats/data_block.hpp"

#include <fstream>
#include <limits>

#include "store/entry.hpp"
#include "store/file_io.hpp"
#include "store/messages.hpp"
#include "store/staging.hpp"
#include "store/text.hpp"

namespace vantrel {

Outcome ExportDataBlock(const PackageSession& session, const std::filesystem::path& path) {
    if (!session.current.loaded) return Outcome::Fail(msg::kExportFailed);
    const auto& entry = session.current;
    // Only the first entry.size bytes of the buffer are written.
    if (!WriteWholeFile(path, std::span<const std::uint8_t>(entry.bytes.data(), entry.size)))
        return Outcome::Fail(msg::kExportFailed);
    return Outcome::Ok();
}

std::filesystem::path WithDefaultExtension(const std::filesystem::path& chosen, const std::string& extension) {
    // LowerExtension yields the extension lowercased, so `extension` is passed lowercase and
    // without its dot.
    if (LowerExtension(chosen) == extension) return chosen;
    std::filesystem::path result = chosen;
    // Appended with += rather than replace_extension, so an existing extension is kept in front of
    // the new one.
    result += "." + extension;
    return result;
}

Outcome ImportTarget::Select(PackageSession& session, std::uint32_t entryNumber, std::uint32_t subItemNumber) {
    // When the target is already loaded, nothing is saved and switched_ stays false. A later
    // Restore then does nothing, and the loaded entry stays as it is. The sub-item number is not
    // compared.
    if (session.current.loaded && session.currentEntryNumber == entryNumber) return Outcome::Ok();
    switched_ = true;
    entryNumber_ = session.currentEntryNumber;
    subItemNumber_ = session.currentSubItemNumber;
    // The entry is moved out, so session.current holds nothing usable until LoadCurrentEntry
    // refills it or Restore moves it back.
    entry_ = std::move(session.current);
    pictureEnabled_ = session.pictureEnabled;
    modelEnabled_ = session.modelEnabled;
    soundExportEnabled_ = session.soundExportEnabled;
    soundImportEnabled_ = session.soundImportEnabled;
    undoEnabled_ = session.undoEnabled;
    pictureSizeText_ = session.pictureSizeText;
    // The target's numbers are set before loading, for LoadCurrentEntry to work on.
    session.currentEntryNumber = entryNumber;
    session.currentSubItemNumber = subItemNumber;
    const Outcome loaded = LoadCurrentEntry(session);
    // A failed load restores at once, so the caller needs Restore only for refusals after a
    // successful Select.
    if (!loaded) Restore(session);
    return loaded;
}

void ImportTarget::Restore(PackageSession& session) {
    // Undoes only a switch made by Select, and only once: clearing switched_ makes a second call a
    // no-op.
    if (!switched_) return;
    switched_ = false;
    session.currentEntryNumber = entryNumber_;
    session.currentSubItemNumber = subItemNumber_;
    session.current = std::move(entry_);
    session.pictureEnabled = pictureEnabled_;
    session.modelEnabled = modelEnabled_;
    session.soundExportEnabled = soundExportEnabled_;
    session.soundImportEnabled = soundImportEnabled_;
    session.undoEnabled = undoEnabled_;
    session.pictureSizeText = std::move(pictureSizeText_);
}

Outcome ReadImportFile(const PackageSession& session, std::uint32_t entryNumber, const std::filesystem::path& path,
                       std::vector<std::uint8_t>& bytes) {
    // Opening first: an unreadable file is reported before a full table.
    if (!FileSize(path) || !std::ifstream(path, std::ios::binary).is_open())
        return Outcome::Fail(msg::kFileReadFailed);
    // Entry 0 is refused with the staging-full message. A negative slot means no staging slot is
    // free for this entry.
    if (entryNumber == 0 || ChooseEntrySlot(session, entryNumber) < 0) return Outcome::Fail(msg::kStagingFull);
    // The whole file is read only after a free slot is known.
    if (!ReadWholeFile(path, bytes)) return Outcome::Fail(msg::kFileReadFailed);
    return Outcome::Ok();
}

Outcome ImportDataBlock(PackageSession& session, std::uint32_t entryNumber, const std::filesystem::path& path) {
    ImportTarget target;
    // From here on every refusal must Restore, because Select may have swapped in the target
    // entry.
    if (Outcome selected = target.Select(session, entryNumber, 0); !selected) return selected;
    std::vector<std::uint8_t> block;
    Outcome outcome = ReadImportFile(session, entryNumber, path, block);
    // Entry sizes are 32-bit.
    if (outcome && block.size() > std::numeric_limits<std::uint32_t>::max()) outcome = Outcome::Fail(msg::kImportFailed);
    if (outcome) outcome = StageWholeEntry(session, entryNumber, block);
    if (!outcome) {
        target.Restore(session);
        return outcome;
    }
    // The size check above keeps this cast from truncating. The entry changes only after staging,
    // so it shows what was staged.
    session.current.size = static_cast<std::uint32_t>(block.size());
    session.current.bytes = std::move(block);
    return Outcome::Ok();
}

}  // namespace vantrel
