/*
 * Converts index records between their 32-byte stored form and IndexRecord, and splits or rebuilds
 * whole index bytes as records plus a trailing remainder. Since high halves and the tail are kept,
 * serializing parsed bytes returns the same bytes.
 */
#include "codecs/index_record.hpp"

#include <cstring>

#include "base/bytes.hpp"

namespace vantrel {

// Each field is a low word followed by its high word, so the low words sit at 0, 8, 16 and 24.
IndexRecord DecodeIndexRecord(const std::uint8_t* p) {
    IndexRecord r;
    r.offset = LoadLE32(p + 0);
    r.high[0] = LoadLE32(p + 4);
    r.size = LoadLE32(p + 8);
    r.high[1] = LoadLE32(p + 12);
    r.storedSize = LoadLE32(p + 16);
    r.high[2] = LoadLE32(p + 20);
    r.compressed = LoadLE32(p + 24);
    r.high[3] = LoadLE32(p + 28);
    return r;
}

void EncodeIndexRecord(const IndexRecord& r, std::uint8_t* p) {
    StoreLE32(p + 0, r.offset);
    StoreLE32(p + 4, r.high[0]);
    StoreLE32(p + 8, r.size);
    StoreLE32(p + 12, r.high[1]);
    StoreLE32(p + 16, r.storedSize);
    StoreLE32(p + 20, r.high[2]);
    StoreLE32(p + 24, r.compressed);
    StoreLE32(p + 28, r.high[3]);
}

void ParseIndex(std::span<const std::uint8_t> bytes, std::vector<IndexRecord>& table, std::vector<std::uint8_t>& tail) {
    // Integer division drops a partial record: 70 bytes give 2 records and a 6-byte tail.
    const std::size_t records = bytes.size() / kIndexRecordSize;
    table.resize(records);
    for (std::size_t i = 0; i < records; ++i) table[i] = DecodeIndexRecord(bytes.data() + i * kIndexRecordSize);
    tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(records * kIndexRecordSize), bytes.end());
}

std::vector<std::uint8_t> SerializeIndexRecords(const std::vector<IndexRecord>& table,
                                                const std::vector<std::uint8_t>& tail) {
    // The buffer is sized exactly for the records plus the tail, so each encode writes inside it.
    std::vector<std::uint8_t> bytes(table.size() * kIndexRecordSize + tail.size());
    for (std::size_t i = 0; i < table.size(); ++i) EncodeIndexRecord(table[i], &bytes[i * kIndexRecordSize]);
    if (!tail.empty()) std::memcpy(bytes.data() + table.size() * kIndexRecordSize, tail.data(), tail.size());
    return bytes;
}

}  // namespace vantrel
