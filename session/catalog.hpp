#pragma once
// Building the entry tree and turning a selection in it into the current
// numbers.
#include <string>

#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

// Label suffix of an entry type code, or null for codes that get no item.
const char* EntryTypeSuffix(std::uint32_t code);

// "%.5d" of the number, the suffix, and "_" + name when a name is given.
std::string EntryLabel(std::uint32_t number, const char* suffix, const std::string* name);

// "%.4d" of the sub-item number (1-based) and the entry's child suffix.
std::string SubItemLabel(const CatalogEntry& entry, std::uint32_t subItemNumber);

// Section of the entry names for a file: its name without the last four
// characters (LINKDATA0, BGMLINK).
std::string NameSection(const std::string& packageFileName);

// The catalog of a package from its type table (package data file) or stream
// count (music link), labelled with the names kept in the settings file.
// Refuses damaged type records.
Outcome BuildCatalog(const Package& package, const fs::path& settingsPath, EntryCatalog& out);

// The tree pane's selection: entry number (1-based) and sub-item number (0 for
// the entry itself). Refused with the busy message while a save runs;
// otherwise sets the current numbers and loads the entry.
Outcome SelectItem(PackageSession& session, std::uint32_t entryNumber, std::uint32_t subItemNumber);

}  // namespace vantrel
