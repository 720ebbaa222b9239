/*
 * Reads a type table into a vector whose first slot is the entry count and whose later slots are
 * the entry offsets, then reads one entry's record through that vector, taking a second word only
 * for codes 1 and 3.
 */
#include "codecs/type_table.hpp"

#include "base/bytes.hpp"

namespace vantrel {

bool ParseTypeTable(std::span<const std::uint8_t> bytes, std::vector<std::uint32_t>& offsets) {
    if (bytes.size() < 4) return false;
    const std::uint32_t count = LoadLE32(bytes.data());
    if (!InBounds(bytes.size(), 4, 4ull * count)) return false;
    offsets.resize(static_cast<std::size_t>(count) + 1);
    for (std::size_t i = 0; i <= count; ++i) offsets[i] = LoadLE32(bytes.data() + 4 * i);
    return true;
}

std::optional<TypeRecord> ReadTypeRecord(std::span<const std::uint8_t> bytes, const std::vector<std::uint32_t>& offsets,
                                         std::uint32_t j) {
    // Slot j+1 holds entry j because slot 0 holds the count; widening j keeps j+1 from wrapping
    // when j is the largest 32-bit value.
    if (static_cast<std::uint64_t>(j) + 1 >= offsets.size()) return std::nullopt;
    const std::uint32_t pos = offsets[j + 1];
    TypeRecord record;
    if (!ReadLE32(bytes.data(), bytes.size(), pos, record.code)) return std::nullopt;
    if (record.code == 1 || record.code == 3) {
        if (!ReadLE32(bytes.data(), bytes.size(), static_cast<std::uint64_t>(pos) + 4, record.subItemCount))
            return std::nullopt;
    }
    return record;
}

}  // namespace vantrel
