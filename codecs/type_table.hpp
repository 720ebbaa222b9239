#pragma once
// Type tables (LINKDATA0.DATAINFO ...): an entry count, one offset per entry,
// and at each offset the entry's type code, followed by a sub-item count for
// picture packs (code 1) and sound banks (code 3).
#include <cstdint>
#include <optional>
#include <span>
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

// Upper bound on the sub-items (pictures, streams) one type record may list;
// a larger count marks a damaged type table.
inline constexpr std::uint32_t kMaxSubItems = 65536;

struct TypeRecord {
    std::uint32_t code = 0;
    std::uint32_t subItemCount = 0;  // codes 1 and 3 only
};

// The count word followed by one offset per entry: false when the table is
// shorter than 4 bytes or than its offsets. `offsets` receives the count, then
// the offsets.
bool ParseTypeTable(std::span<const std::uint8_t> bytes, std::vector<std::uint32_t>& offsets);

// The record of the entry at 0-based position j; nothing when it lies outside
// the table.
std::optional<TypeRecord> ReadTypeRecord(std::span<const std::uint8_t> bytes, const std::vector<std::uint32_t>& offsets,
                                         std::uint32_t j);

}  // namespace vantrel
