#pragma once
// Pending replacements: 32 whole-entry slots and 32 picture slots, held in
// memory until the next save.
#include <cstdint>
#include <span>

#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

// The slot a replacement of this entry (and picture) would take: its own slot
// when it is already staged, else the lowest free one; -1 when the table is full.
int ChooseEntrySlot(const PackageSession& session, std::uint32_t entryNumber);
int ChoosePictureSlot(const PackageSession& session, std::uint32_t entryNumber, std::uint32_t pictureNumber);

// Stage the bytes (the raster); once staged they never change. Refused with the "staging
// full" message when no slot is free, and with the busy message while a batch
// import writes into the package, changing nothing. On success Save and
// Undo become available.
Outcome StageWholeEntry(PackageSession& session, std::uint32_t entryNumber, std::span<const std::uint8_t> bytes);
Outcome StageWholeEntry(PackageSession& session, std::uint32_t entryNumber, std::vector<std::uint8_t>&& bytes);
Outcome StagePicture(PackageSession& session, std::uint32_t entryNumber, std::uint32_t pictureNumber,
                     PictureRaster raster);

// The first matching slot, or null.
const StagedEntrySlot* FindStagedEntry(const PackageSession& session, std::uint32_t entryNumber);
const StagedPictureSlot* FindStagedPicture(const PackageSession& session, std::uint32_t entryNumber,
                                           std::uint32_t pictureNumber);

// Undo for the current selection: the entry's whole-entry slot and the
// selected picture's slot are emptied. The view is not reloaded.
void UndoSelected(PackageSession& session);

// Empties every slot of both tables.
void DiscardStaged(PackageSession& session);

// Empties one slot (after its bytes reached the disk).
void EmptyEntrySlot(StagedEntrySlot& slot);
void EmptyPictureSlot(StagedPictureSlot& slot);

bool AnythingStaged(const PackageSession& session);

}  // namespace vantrel
