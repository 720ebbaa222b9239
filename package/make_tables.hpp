#pragma once
// Making type tables (LINKDATA0..4.DATAINFO) for a game folder by looking at
// every entry: texture pack with its picture count, model, sound bank with
// its stream count, empty entry, anything else. Pure over the index records,
// the package files and the type tables at hand; no editing session.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "base/outcome.hpp"
#include "codecs/index_record.hpp"
#include "package/verify.hpp"

namespace vantrel {

struct MadeTypeRecord {
    std::uint32_t code = 0;
    std::uint32_t subItems = 0;  // written for codes 1 and 3
};

struct MakeTablesInput {
    std::filesystem::path gameFolder;  // LINKDATA.IDX and LINKDATA0..4.BIN
    // The type tables at hand, as read (none where there is no table). Their
    // counts say which index records belong to which package; their codes are
    // kept where the content agrees with them.
    std::array<std::optional<std::vector<std::uint8_t>>, 5> existing;
};

struct MakeTablesReport {
    std::array<std::vector<MadeTypeRecord>, 5> tables;
    bool countsFromTables = false;          // false: the packages were told apart by their files
    std::array<std::uint32_t, 6> shapes{};  // entries by EntryShape
    std::uint64_t pictures = 0;
    std::uint64_t streams = 0;
    std::uint32_t changed = 0;  // records that differ from the table at hand (or all, without one)
};

// Called after each entry, from any of the threads (never two at once).
using MakeTablesProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;

// Looks at every entry of the five packages and makes their tables. Refused
// when the index or a package file cannot be read, when the tables' counts
// exceed the index, or when the packages cannot be told apart by their files.
Outcome MakeTypeTables(const MakeTablesInput& input, MakeTablesReport& report, unsigned threads = 0,
                       const MakeTablesProgress& progress = {});

// Which records belong to which package, from the package files alone: the
// index holds package 0's records first, then package 1's and so on; each
// package's records lie inside its file, one of them reaches the file's last
// 2048-byte block, and (where that decides it) its first record starts at
// offset 0. `known` fixes the count of a package that has a table. Nothing
// when no division or more than one fits.
std::optional<std::array<std::uint32_t, 5>> PackageCountsFromFiles(
    std::span<const IndexRecord> records, const std::array<std::uint64_t, 5>& fileSizes,
    const std::array<std::optional<std::uint32_t>, 5>& known = {});

// A type table's bytes: the count, one offset per entry, then the records
// in entry order (code, and the sub-item count for codes 1 and 3).
std::vector<std::uint8_t> SerializeTypeTable(const std::vector<MadeTypeRecord>& records);

// Writes LINKDATA0..4.DATAINFO into `folder` and the same into folder/CHT.
Outcome WriteTypeTables(const MakeTablesReport& report, const std::filesystem::path& folder);

}  // namespace vantrel
