#pragma once
// Loading the selected entry into the session's CurrentEntry, classifying it
// and setting the command-enable flags that follow from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/outcome.hpp"
#include "store/session.hpp"

namespace vantrel {

// What the first four bytes say the content is.
ContentKind ClassifyContent(const std::uint8_t* bytes, std::size_t size);

// Loads entry currentEntryNumber of the open file (or of the staging area when
// a whole-entry replacement is pending), classifies it and sets the flags. A
// read that fails leaves an empty entry of kind Other and returns the message.
Outcome LoadCurrentEntry(PackageSession& session);

// A selection in the tree: makes the package file writable for the later save,
// enables the data commands and loads the entry.
Outcome OnEntrySelected(PackageSession& session);

// The reset before another package is opened: flags off, index released,
// staged replacements discarded.
void ResetView(PackageSession& session);

// Window titles: "LINKDATA0: 数据包 12/3456" and, for a picture,
// "LINKDATA0: 数据包 12/3456  帧 2/5"; the title when nothing is open.
std::string EntryTitle(const PackageSession& session);
std::string PictureTitle(const PackageSession& session);
inline constexpr const char* kAppTitle = "雾岚纪资源工具1.5";

// Status-bar texts.
inline constexpr const char* kPackRootText = "数据包根项";
inline constexpr const char* kNotPictureText = "非图片或工具尚未支持";

}  // namespace vantrel
