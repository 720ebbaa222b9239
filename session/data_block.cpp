/*
 * Exports raw entry content and imports whole entries, with the steps every whole-entry import
 * shares. ImportTarget loads the target entry and keeps the previous selection, so a later refusal
 * can put it back. ReadImportFile checks the file and the staging slot before reading.
 * ImportDataBlock chains these steps, stages the bytes and installs them in the CurrentEntry.
 */
#include "session/data_block.hpp"

#include <fstream>
#include <limits>

#include "codecs/sound_bank.hpp"
#include "session/entry.hpp"
#include "base/file_io.hpp"
#include "base/messages.hpp"
#include "session/staging.hpp"
#include "base/text.hpp"

namespace vantrel {

Outcome ExportDataBlock(const PackageSession& session, const std::filesystem::path& path) {
    if (!session.current.loaded) return Outcome::Fail(Msg::ExportFailed);
    const auto& entry = session.current;
    // Only the first entry.size bytes of the buffer are written.
    if (!WriteWholeFile(path, std::span<const std::uint8_t>(entry.bytes.data(), entry.size)))
        return Outcome::Fail(Msg::ExportFailed);
    return Outcome::Ok();
}

std::filesystem::path WithDefaultExtension(const std::filesystem::path& chosen, const std::string& extension) {
    if (LowerExtension(chosen) == extension) return chosen;
    std::filesystem::path result = chosen;
    result += "." + extension;
    return result;
}

Outcome ImportTarget::Select(PackageSession& session, std::uint32_t entryNumber, std::uint32_t subItemNumber) {
    // When the entry is already loaded nothing is saved and switched_ stays false, so a later
    // Restore does nothing.
    if (session.current.loaded && session.currentEntryNumber == entryNumber) return Outcome::Ok();
    switched_ = true;
    // TakeSelection moves the CurrentEntry out, so it must run before LoadCurrentEntry replaces
    // it.
    saved_ = TakeSelection(session);
    session.currentEntryNumber = entryNumber;
    session.currentSubItemNumber = subItemNumber;
    const Outcome loaded = LoadCurrentEntry(session);
    // Restore clears switched_, so a Restore by the caller after this failure is a no-op.
    if (!loaded) Restore(session);
    return loaded;
}

void ImportTarget::Restore(PackageSession& session) {
    if (!switched_) return;
    switched_ = false;
    RestoreSelection(session, std::move(saved_));
}

Outcome ReadImportFile(const PackageSession& session, std::uint32_t entryNumber, const std::filesystem::path& path,
                       std::vector<std::uint8_t>& bytes) {
    // Opening first: an unreadable file is reported before a full table.
    if (!FileSize(path) || !std::ifstream(path, std::ios::binary).is_open())
        return Outcome::Fail(Msg::FileReadFailed, {PathText(path)});
    // Entry number 0 gets the same staging-full message; both checks come before any byte is read.
    if (entryNumber == 0 || ChooseEntrySlot(session, entryNumber) < 0) return Outcome::Fail(Msg::StagingFull);
    if (!ReadWholeFile(path, bytes)) return Outcome::Fail(Msg::FileReadFailed, {PathText(path)});
    return Outcome::Ok();
}

Outcome ImportDataBlock(PackageSession& session, std::uint32_t entryNumber, const std::filesystem::path& path) {
    // A batch import is writing into the package.
    if (session.batchRunning) return Outcome::Fail(Msg::Busy);
    ImportTarget target;
    // Sub-item 0: the entry is loaded with no picture or stream selected.
    if (Outcome selected = target.Select(session, entryNumber, 0); !selected) return selected;
    std::vector<std::uint8_t> block;
    Outcome outcome = ReadImportFile(session, entryNumber, path, block);
    // Entry sizes are 32-bit.
    if (outcome && block.size() > std::numeric_limits<std::uint32_t>::max()) outcome = Outcome::Fail(Msg::ImportFailed);
    // A stream of the music link can only be replaced by a whole stream: the
    // file is saved by the streams' lengths.
    if (outcome && session.isMusicLink() && !IsWholeStream(block.data(), block.size()))
        outcome = Outcome::Fail(Msg::NotSoundStream);
    if (outcome) outcome = StageWholeEntry(session, entryNumber, std::span<const std::uint8_t>(block));
    if (!outcome) {
        target.Restore(session);
        return outcome;
    }
    // The size is taken from block before block is moved into the CurrentEntry.
    session.current.size = static_cast<std::uint32_t>(block.size());
    session.current.bytes = std::move(block);
    return Outcome::Ok();
}

}  // namespace vantrel
