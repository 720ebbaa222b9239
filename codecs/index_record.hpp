#pragma once
// Records of LINKDATA.IDX: 32 bytes each, four fields of 64 bits of which the
// low 32 bits are used; bytes past the last whole record are kept as read.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vantrel {

struct IndexRecord {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t compressed = 0;
    std::array<std::uint32_t, 4> high{};  // high halves of the four fields, kept as read and written back
};

inline constexpr std::size_t kIndexRecordSize = 32;

IndexRecord DecodeIndexRecord(const std::uint8_t* p);
void EncodeIndexRecord(const IndexRecord& r, std::uint8_t* p);

// The whole records of index bytes, and the bytes past them.
void ParseIndex(std::span<const std::uint8_t> bytes, std::vector<IndexRecord>& table, std::vector<std::uint8_t>& tail);

// LINKDATA.IDX bytes: the records, then the tail as read.
std::vector<std::uint8_t> SerializeIndexRecords(const std::vector<IndexRecord>& table,
                                                const std::vector<std::uint8_t>& tail);

}  // namespace vantrel
