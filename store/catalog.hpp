#pragma once
// The entry tree: one root for the opened file, one item per entry (or
// stream), and one child per picture or sound stream.
#include <cstdint>
#include <string>

#include "store/outcome.hpp"
#include "store/session.hpp"

namespace vantrel {

// Label suffix of an entry type code, or null for codes that get no item.
const char* EntryTypeSuffix(std::uint32_t code);

// "%.5d" of the number, the suffix, and "_" + name when a name is given.
std::string EntryLabel(std::uint32_t number, const char* suffix, const std::string* name);

// Section of the entry names for the open file: its name without the last
// four characters (LINKDATA0, BGMLINK).
std::string NameSection(const PackageSession& session);

// Fills session.catalog from the open type table (package data file) or the
// stream count (music link). Refuses damaged type records.
Outcome BuildCatalog(PackageSession& session);

// The tree pane's selection: entry number (1-based) and sub-item number (0 for
// the entry itself). Refused with the busy message while a save runs;
// otherwise sets the current numbers and loads the entry.
Outcome SelectItem(PackageSession& session, std::uint32_t entryNumber, std::uint32_t subItemNumber);

}  // namespace vantrel
