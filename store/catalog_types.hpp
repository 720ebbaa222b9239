#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// Entry type codes of the type tables.
enum class EntryType : std::uint32_t {
    Unknown = 0,
    PicturePack = 1,
    Model = 2,
    Sound = 3,
    Motion = 4,
    Misc = 5,
    Music = 6,
    Empty = 255,
};

// One item of the entry tree. `value` is the item's data: the 0-based entry
// position for entry items, the 1-based sub-item number for children.
struct CatalogItem {
    std::string label;  // UTF-8
    std::uint32_t value = 0;
    bool expanded = false;
    std::vector<CatalogItem> children;
};

struct EntryCatalog {
    CatalogItem root;  // label: the opened file's name; children: entries or streams
    bool built = false;
};

}  // namespace vantrel
