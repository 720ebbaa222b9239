/*
 * Keeps pending replacements in two fixed tables of kStagingSlots slots on the session, one for
 * whole entries and one for single pictures; a slot whose entryNumber is 0 is empty. Staging picks
 * a slot with ChooseEntrySlot or ChoosePictureSlot, stores the data behind a shared pointer to
 * const, and turns Save and Undo on. FindStaged* look slots up, and UndoSelected and DiscardStaged
 * empty them. Staging the same key again reuses its slot instead of taking a second one.
 */
#include "session/staging.hpp"

#include "base/messages.hpp"

namespace vantrel {

int ChooseEntrySlot(const PackageSession& session, std::uint32_t entryNumber) {
    int freeSlot = -1;
    for (int i = 0; i < kStagingSlots; ++i) {
        const auto& slot = session.staging.entries[static_cast<std::size_t>(i)];
        // A match returns at once, even after a free slot has been seen, so restaging an entry
        // overwrites its own slot rather than filling the free one.
        if (slot.entryNumber == entryNumber) return i;
        // Only the lowest free index is kept: with slots 0 and 2 empty and no match, the result is
        // 0.
        if (slot.entryNumber == 0 && freeSlot < 0) freeSlot = i;
    }
    return freeSlot;
}

int ChoosePictureSlot(const PackageSession& session, std::uint32_t entryNumber, std::uint32_t pictureNumber) {
    int freeSlot = -1;
    for (int i = 0; i < kStagingSlots; ++i) {
        const auto& slot = session.staging.pictures[static_cast<std::size_t>(i)];
        if (slot.entryNumber == entryNumber && slot.subItemNumber == pictureNumber) return i;
        if (slot.entryNumber == 0 && freeSlot < 0) freeSlot = i;
    }
    return freeSlot;
}

Outcome StageWholeEntry(PackageSession& session, std::uint32_t entryNumber, std::span<const std::uint8_t> bytes) {
    return StageWholeEntry(session, entryNumber, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

Outcome StageWholeEntry(PackageSession& session, std::uint32_t entryNumber, std::vector<std::uint8_t>&& bytes) {
    if (session.batchRunning) return Outcome::Fail(Msg::Busy);
    // Entry number 0 is the empty-slot marker and would match the first free slot, so it is
    // refused as though the table were full.
    const int index = entryNumber == 0 ? -1 : ChooseEntrySlot(session, entryNumber);
    if (index < 0) return Outcome::Fail(Msg::StagingFull);
    auto& slot = session.staging.entries[static_cast<std::size_t>(index)];
    // A new pointer replaces the old one; anyone still holding the old shared pointer keeps seeing
    // the old bytes.
    slot.payload = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    slot.entryNumber = entryNumber;
    session.flags.saveEnabled = true;
    session.flags.undoEnabled = true;
    return Outcome::Ok();
}

Outcome StagePicture(PackageSession& session, std::uint32_t entryNumber, std::uint32_t pictureNumber,
                     PictureRaster raster) {
    if (session.batchRunning) return Outcome::Fail(Msg::Busy);
    // Entry number 0 is refused for the same reason as in StageWholeEntry; picture slots are keyed
    // by entry and picture together.
    const int index = entryNumber == 0 ? -1 : ChoosePictureSlot(session, entryNumber, pictureNumber);
    if (index < 0) return Outcome::Fail(Msg::StagingFull);
    auto& slot = session.staging.pictures[static_cast<std::size_t>(index)];
    slot.picture = std::make_shared<const PictureRaster>(std::move(raster));
    slot.entryNumber = entryNumber;
    slot.subItemNumber = pictureNumber;
    session.flags.saveEnabled = true;
    session.flags.undoEnabled = true;
    return Outcome::Ok();
}

const StagedEntrySlot* FindStagedEntry(const PackageSession& session, std::uint32_t entryNumber) {
    // Without this guard, entry 0 would match the first empty slot.
    if (entryNumber == 0) return nullptr;
    for (const auto& slot : session.staging.entries)
        if (slot.entryNumber == entryNumber) return &slot;
    return nullptr;
}

const StagedPictureSlot* FindStagedPicture(const PackageSession& session, std::uint32_t entryNumber,
                                           std::uint32_t pictureNumber) {
    if (entryNumber == 0) return nullptr;
    for (const auto& slot : session.staging.pictures)
        if (slot.entryNumber == entryNumber && slot.subItemNumber == pictureNumber) return &slot;
    return nullptr;
}

void EmptyEntrySlot(StagedEntrySlot& slot) {
    slot.entryNumber = 0;
    slot.payload.reset();
}

void EmptyPictureSlot(StagedPictureSlot& slot) {
    slot.entryNumber = 0;
    slot.subItemNumber = 0;
    slot.picture.reset();
}

void UndoSelected(PackageSession& session) {
    bool emptied = false;
    for (auto& slot : session.staging.entries) {
        // The nonzero test stops a current entry number of 0 from matching, and so emptying, the
        // free slots.
        if (slot.entryNumber != 0 && slot.entryNumber == session.currentEntryNumber) {
            EmptyEntrySlot(slot);
            emptied = true;
        }
    }
    for (auto& slot : session.staging.pictures) {
        // A picture slot must also match the selected picture; other staged pictures of the same
        // entry stay staged.
        if (slot.entryNumber != 0 && slot.entryNumber == session.currentEntryNumber &&
            slot.subItemNumber == session.currentSubItemNumber) {
            EmptyPictureSlot(slot);
            emptied = true;
        }
    }
    if (emptied) {
        // Replacements of other entries stay savable.
        session.flags.saveEnabled = AnythingStaged(session);
        // Undo is switched off even when other slots remain, because it only applies to the
        // current selection.
        session.flags.undoEnabled = false;
    }
}

void DiscardStaged(PackageSession& session) {
    // The Save and Undo flags are left as they are here.
    for (auto& slot : session.staging.entries) EmptyEntrySlot(slot);
    for (auto& slot : session.staging.pictures) EmptyPictureSlot(slot);
}

bool AnythingStaged(const PackageSession& session) {
    for (const auto& slot : session.staging.entries)
        if (slot.entryNumber != 0) return true;
    for (const auto& slot : session.staging.pictures)
        if (slot.entryNumber != 0) return true;
    return false;
}

}  // namespace vantrel
