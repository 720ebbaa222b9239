#pragma once
// Checking a package: every entry is read (compressed ones inflated, in
// either container byte order) and checked against the package file, the
// type table and its own content with the same bounds the loaders use
// (texture packs, models, sound banks). Pure over the paths, index records
// and type-table bytes given; no editing session involved.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.hpp"
#include "codecs/index_record.hpp"

namespace vantrel {

struct VerifyInput {
    std::filesystem::path packagePath;
    std::span<const IndexRecord> records;     // the package's records, entry 1 first
    std::span<const std::uint8_t> typeTable;  // the package's type table as read; empty: not consulted
};

struct VerifyFinding {
    std::uint32_t entryNumber = 0;  // 0: the package as a whole
    bool damaged = true;            // false: a remark, nothing the editor cannot cope with
    Message message;                // what was found
};

// What an entry holds, as the check and the type-table maker tell it.
enum class EntryShape : std::uint8_t { Empty, TexturePack, Model, SoundBank, Other, Unreadable };

struct VerifyReport {
    std::uint32_t entries = 0;
    std::uint32_t damagedEntries = 0;  // entries (or the package) with at least one damage finding
    std::uint32_t remarks = 0;
    std::uint64_t storedBytes = 0;   // read from the package file
    std::uint64_t contentBytes = 0;  // after inflating
    std::array<std::uint32_t, 6> shapes{};  // entries by EntryShape
    std::vector<VerifyFinding> findings;    // in entry order, the package's own first
    bool Clean() const { return damagedEntries == 0; }
};

// Called after each entry, from any of the threads (never two at once).
using VerifyProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;

// Checks a package data file. `threads` 0: all cores (one entry per thread).
VerifyReport VerifyPackage(const VerifyInput& input, unsigned threads = 0, const VerifyProgress& progress = {});

// Checks the music link's stream table and stream headers.
VerifyReport VerifyMusicLink(const std::filesystem::path& path);

// The shape of an unpacked entry and, for texture packs and sound banks, the
// number of pictures or streams it holds; damage found inside it goes to
// `damage` (empty when the content is sound).
struct ContentShape {
    EntryShape shape = EntryShape::Other;
    std::uint32_t subItems = 0;
};
ContentShape CheckEntryContent(std::span<const std::uint8_t> content, std::vector<Message>& damage);

// The type record of 0-based entry j of a type table as read: false when the
// offset word or the record lies outside the table. `subItems` is read for
// codes 1 and 3 only (0 otherwise).
bool ReadTypeRecordAt(std::span<const std::uint8_t> table, std::uint32_t j, std::uint32_t& code,
                      std::uint32_t& subItems);

// Reads and unpacks the stored entry of `record` from an open package file
// (a POSIX descriptor of `fileSize` bytes) into `content`, using `work` for
// the stored bytes. Damage goes to `damage`; false when the content could not
// be had. A size of 0 gives empty content.
bool ReadEntryForCheck(int fd, std::uint64_t fileSize, const IndexRecord& record, std::vector<std::uint8_t>& work,
                       std::vector<std::uint8_t>& content, std::vector<Message>& damage);

}  // namespace vantrel
