#pragma once
// Opening packages: accepted file names, the shared index LINKDATA.IDX, the
// type tables shipped beside the executable, the music link's stream table,
// and the map from entry numbers to index records.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "store/outcome.hpp"
#include "store/session.hpp"

namespace vantrel {

// Upper bound on the sub-items (pictures, streams) one type record may list;
// a larger count marks a damaged type table.
inline constexpr std::uint32_t kMaxSubItems = 65536;

// Which file a chosen name is: 0..4 for LINKDATA0.BIN..LINKDATA4.BIN, 5 for
// BGMLINK.G1L, -1 for any other name. Letter case does not matter.
int ClassifyPackageName(const std::string& fileName);
inline constexpr int kMusicLinkName = 5;

// True when the open file is the music link.
bool IsMusicLinkFile(const PackageSession& session);

// The type table of package k for a language setting (1: beside the
// executable, 0: in its CHT folder).
std::filesystem::path TypeTablePath(const std::filesystem::path& exeFolder, std::uint32_t k, int language);

// The whole open: classifies the name, loads the index and the five type-table
// counts (package data files) or the stream count (music link), and builds the
// catalog. Works on a fresh state and installs it only when everything was
// read, discarding the previous package and its staged replacements; on any
// refusal the session is left as it was. A missing file of an accepted name
// gives a refusal with an empty message (the editor says nothing then).
Outcome OpenPackage(PackageSession& session, const std::filesystem::path& chosen);

// Pieces of the open, usable on their own.
Outcome LoadPackageIndex(PackageSession& session);
Outcome OpenTypeTable(PackageSession& session, std::uint32_t k);
Outcome ReadMusicStreamCount(PackageSession& session);

struct TypeRecord {
    std::uint32_t code = 0;
    std::uint32_t subItemCount = 0;  // codes 1 and 3 only
};
// The type record of the entry at 0-based position j of the open package;
// nothing when it lies outside the type table.
std::optional<TypeRecord> ReadEntryTypeRecord(const PackageSession& session, std::uint32_t j);

// The index record of entry e (1-based) of the open package, or null when e is
// not an entry of it.
IndexRecord* RecordForEntry(PackageSession& session, std::uint32_t e);
const IndexRecord* RecordForEntry(const PackageSession& session, std::uint32_t e);

// Frees the index and the type table of a package-data-file open.
void ReleasePackageIndex(PackageSession& session);

// LINKDATA.IDX bytes for the in-memory table (records, then any tail as read).
std::vector<std::uint8_t> SerializeIndex(const PackageSession& session);
std::vector<std::uint8_t> SerializeIndexRecords(const std::vector<IndexRecord>& table,
                                                const std::vector<std::uint8_t>& tail);

// The record at `pos` of index bytes and back.
IndexRecord DecodeIndexRecord(const std::uint8_t* p);
void EncodeIndexRecord(const IndexRecord& r, std::uint8_t* p);

}  // namespace vantrel
