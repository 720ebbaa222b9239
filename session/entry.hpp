#pragma once
// Opening a package into the session, loading the selected entry into its
// CurrentEntry, classifying it and setting the command-enable flags that
// follow from it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/message_catalog.hpp"
#include "base/outcome.hpp"
#include "codecs/raster.hpp"
#include "session/session.hpp"

namespace vantrel {

// The whole open: opens the package with the session's tables (found by the
// rule of session/settings.hpp) and builds the catalog. Works on a fresh
// state and installs it only when everything was read, discarding the
// previous package and its staged replacements; on any refusal the session is
// left as it was. A missing file of an accepted name gives a refusal with an
// empty message (the editor says nothing then).
Outcome OpenPackage(PackageSession& session, const std::filesystem::path& chosen);

// The index record of entry e (1-based) of the open package, or null.
const IndexRecord* RecordForEntry(const PackageSession& session, std::uint32_t e);

// Loads entry currentEntryNumber of the open file (or of the staging area when
// a whole-entry replacement is pending), classifies it and sets the flags. A
// read that fails leaves an empty entry of kind Other and returns the message.
Outcome LoadCurrentEntry(PackageSession& session);

// A selection in the tree: makes the package file writable for the later save,
// enables the data commands and loads the entry.
Outcome OnEntrySelected(PackageSession& session);

// The reset before another package is opened: flags off, package released,
// staged replacements discarded.
void ResetView(PackageSession& session);

// Picture p (1-based) of the loaded texture pack; nothing when the entry is
// not a texture pack or the picture does not exist or does not fit.
std::optional<PictureRaster> DecodePicture(const CurrentEntry& entry, std::uint32_t p);

// The selection and everything a load sets, kept to be put back when an
// operation that loaded another entry is refused afterwards.
struct SelectionState {
    std::uint32_t currentEntryNumber = 0;
    std::uint32_t currentSubItemNumber = 0;
    CurrentEntry current;
    CommandFlags flags;
    std::string pictureSizeText;
};
SelectionState TakeSelection(PackageSession& session);
void RestoreSelection(PackageSession& session, SelectionState state);

// Window titles: "LINKDATA0: 数据包 12/3456" and, for a picture,
// "LINKDATA0: 数据包 12/3456  帧 2/5" (in English "LINKDATA0: entry 12/3456
// picture 2/5"); the title when nothing is open.
std::string EntryTitle(const PackageSession& session, UiLanguage language = UiLanguage::Chinese);
std::string PictureTitle(const PackageSession& session, UiLanguage language = UiLanguage::Chinese);
inline constexpr const char* kAppTitle = "雾岚纪资源工具1.5";

// Status-bar texts.
inline constexpr const char* kPackRootText = "数据包根项";
inline constexpr const char* kNotPictureText = "非图片或工具尚未支持";

}  // namespace vantrel
