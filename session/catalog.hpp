#pragma once
// Building the entry tree and turning a selection in it into the current
// numbers.
#include <string>

#include "base/message_catalog.hpp"
#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

// Label suffix of an entry type code, or null for codes that get no item:
// "_图包" and the like, or in English the kind's name ("_texture pack").
const char* EntryTypeSuffix(std::uint32_t code, UiLanguage language = UiLanguage::Chinese);

// Label suffix of the children of an entry of type code 1 (pictures), 3
// (sound streams) or 6 (the one child of a stream of the music link); null
// for codes without children.
const char* SubItemSuffix(std::uint32_t code, UiLanguage language = UiLanguage::Chinese);

// "%.5d" of the number, the suffix, and "_" + name when a name is given.
std::string EntryLabel(std::uint32_t number, const char* suffix, const std::string* name);

// "%.4d" of the sub-item number (1-based) and the entry's child suffix.
std::string SubItemLabel(const CatalogEntry& entry, std::uint32_t subItemNumber);

// Section of the entry names for a file: its name without the last four
// characters (LINKDATA0, BGMLINK).
std::string NameSection(const std::string& packageFileName);

// The catalog of a package from its type table (package data file) or stream
// count (music link), labelled with the names kept in the settings file.
// Refuses damaged type records. The user's names go into the labels as they
// are; the kinds are named in `language`.
Outcome BuildCatalog(const Package& package, const fs::path& settingsPath, EntryCatalog& out,
                     UiLanguage language = UiLanguage::Chinese);

// The tree pane's selection: entry number (1-based) and sub-item number (0 for
// the entry itself). Refused with the busy message while a save runs;
// otherwise sets the current numbers and loads the entry.
Outcome SelectItem(PackageSession& session, std::uint32_t entryNumber, std::uint32_t subItemNumber);

}  // namespace vantrel
