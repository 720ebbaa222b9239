#pragma once
// The entry tree: one root for the opened file, one item per entry (or
// stream), and one child per picture or sound stream. The catalog keeps the
// entries with their sub-item counts; the children's items and labels are made
// on demand (SubItemLabel), so its memory follows the entry count, whatever a
// type table claims.
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/type_table.hpp"

namespace vantrel {

struct CatalogEntry {
    std::string label;               // UTF-8
    std::uint32_t value = 0;         // 0-based entry position (the item's data)
    std::uint32_t subItemCount = 0;  // children: sub-items 1..subItemCount
    const char* childSuffix = nullptr;  // "_图片", "_声音", "_音乐" (or English); null: no children
    bool expanded = false;

    std::uint32_t childCount() const { return childSuffix != nullptr ? subItemCount : 0; }
};

struct EntryCatalog {
    std::string rootLabel;  // the opened file's name
    bool rootExpanded = true;
    std::vector<CatalogEntry> entries;
    bool built = false;
};

}  // namespace vantrel
