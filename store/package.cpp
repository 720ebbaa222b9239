/*
 * Opens a package data file or the music link and keeps its lookup tables in the session.
 * OpenPackage checks the name, runs recovery of an interrupted save and then fills a fresh
 * session. For package data files, LoadPackageIndex reads every 32-byte record of LINKDATA.IDX and
 * the count word of all five type tables. From those counts it works out where each package starts
 * in the index. OpenTypeTable then loads the chosen package's type table, and BuildCatalog builds
 * the tree. The fresh fields move into the live session only after all steps succeed.
 * RecordForEntry maps an entry number to its record, and the serializers write the table back in
 * the same layout.
 */
#include "store/package.hpp"

#include <cstring>

#include "store/bytes.hpp"
#include "store/catalog.hpp"
#include "store/entry.hpp"
#include "store/file_io.hpp"
#include "store/journal.hpp"
#include "store/messages.hpp"
#include "store/staging.hpp"
#include "store/text.hpp"

namespace vantrel {

namespace {

// The position of each name is the value ClassifyPackageName returns: 0 to 4 is the package
// number, and 5 must equal kMusicLinkName.
constexpr const char* kAcceptedNames[] = {"LINKDATA0.BIN", "LINKDATA1.BIN", "LINKDATA2.BIN",
                                          "LINKDATA3.BIN", "LINKDATA4.BIN", "BGMLINK.G1L"};

}  // namespace

int ClassifyPackageName(const std::string& fileName) {
    const std::string upper = AsciiUpper(fileName);
    for (int i = 0; i < 6; ++i)
        if (upper == kAcceptedNames[i]) return i;
    return -1;
}

bool IsMusicLinkFile(const PackageSession& session) { return AsciiUpper(session.packageFileName) == "BGMLINK.G1L"; }

std::filesystem::path TypeTablePath(const std::filesystem::path& exeFolder, std::uint32_t k, int language) {
    const std::string name = "LINKDATA" + std::to_string(k) + ".DATAINFO";
    // A language of 1 picks the folder of the executable and every other value picks its CHT
    // subfolder; k = 2 gives LINKDATA2.DATAINFO.
    return language == 1 ? exeFolder / name : exeFolder / "CHT" / name;
}

// A record is 32 bytes: four value words, each followed by a word kept in high[], so encoding
// writes back exactly the bytes that were decoded.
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

std::vector<std::uint8_t> SerializeIndexRecords(const std::vector<IndexRecord>& table,
                                                const std::vector<std::uint8_t>& tail) {
    // The tail is copied after the records unchanged, so a table read from a file serializes back
    // to the same length.
    std::vector<std::uint8_t> bytes(table.size() * 32 + tail.size());
    for (std::size_t i = 0; i < table.size(); ++i) EncodeIndexRecord(table[i], &bytes[i * 32]);
    if (!tail.empty()) std::memcpy(bytes.data() + table.size() * 32, tail.data(), tail.size());
    return bytes;
}

std::vector<std::uint8_t> SerializeIndex(const PackageSession& session) {
    return SerializeIndexRecords(session.indexTable, session.indexTail);
}

Outcome LoadPackageIndex(PackageSession& session) {
    session.packageFolder = session.packagePath.parent_path();
    session.indexPath = session.packageFolder / "LINKDATA.IDX";
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(session.indexPath, bytes)) return Outcome::Fail(msg::kIndexUnreadable);
    // A file length that is not a multiple of 32 leaves up to 31 bytes over; 100 bytes give 3
    // records and a 4-byte tail kept in indexTail.
    const std::size_t records = bytes.size() / 32;
    std::vector<IndexRecord> table(records);
    for (std::size_t i = 0; i < records; ++i) table[i] = DecodeIndexRecord(&bytes[i * 32]);

    std::array<std::uint32_t, 5> counts{};
    // All five counts are read, whichever package is being opened, because each package's first
    // index position depends on the counts of the packages before it.
    for (std::uint32_t k = 0; k < 5; ++k) {
        session.typeTablePath = TypeTablePath(session.exeFolder, k, session.language);
        std::uint8_t word[4];
        if (!ReadFileRange(session.typeTablePath, 0, 4, word))
            return Outcome::Fail(std::string(msg::kTypeTableUnreadable) + PathText(session.typeTablePath) + "\n ");
        counts[k] = LoadLE32(word);
    }
    // Session fields change only after every type table was read, so a failure leaves the table
    // state unchanged; typeTablePath still names the table that failed, for the message.
    session.indexTable = std::move(table);
    session.indexTail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(records * 32), bytes.end());
    session.entryCounts = counts;
    std::uint32_t sum = 0;
    // Running sums give each package's first position: counts 100, 200 and 50 give firstIndex 0,
    // 100 and 300.
    for (std::uint32_t k = 0; k < 5; ++k) {
        session.firstIndex[k] = sum;
        sum += counts[k];
    }
    session.indexLoaded = true;
    return Outcome::Ok();
}

Outcome OpenTypeTable(PackageSession& session, std::uint32_t k) {
    session.packageNumber = k;
    session.typeTablePath = TypeTablePath(session.exeFolder, k, session.language);
    const std::string where = PathText(session.typeTablePath) + "\n ";
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(session.typeTablePath, bytes)) return Outcome::Fail(msg::kTypeTableUnreadable + where);
    if (bytes.size() < 4) return Outcome::Fail(msg::kTypeTableDamaged + where);
    const std::uint32_t count = LoadLE32(bytes.data());
    // The count is checked against the file size before count + 1 words are read, so the offset
    // loop stays inside the bytes.
    if (!InBounds(bytes.size(), 4, 4ull * count)) return Outcome::Fail(msg::kTypeTableDamaged + where);
    // The entries of this package must all have records in the index.
    if (static_cast<std::uint64_t>(session.firstIndex[k]) + count > session.indexTable.size())
        return Outcome::Fail(msg::kIndexTooShort);
    std::vector<std::uint32_t> offsets(static_cast<std::size_t>(count) + 1);
    // Word 0 is the count itself, so offsets[i + 1] holds the position of entry i's type record,
    // which is why ReadEntryTypeRecord indexes with j + 1.
    for (std::size_t i = 0; i <= count; ++i) offsets[i] = LoadLE32(bytes.data() + 4 * i);
    session.typeTableOffsets = std::move(offsets);
    session.typeTableBytes = std::move(bytes);
    session.openEntryCount = count;
    return Outcome::Ok();
}

std::optional<TypeRecord> ReadEntryTypeRecord(const PackageSession& session, std::uint32_t j) {
    // The comparison is done in 64 bits so that j at its maximum cannot wrap to 0.
    if (static_cast<std::uint64_t>(j) + 1 >= session.typeTableOffsets.size()) return std::nullopt;
    const std::uint32_t pos = session.typeTableOffsets[j + 1];
    const auto& bytes = session.typeTableBytes;
    TypeRecord record;
    // The position comes from the file, so it is read with the buffer size passed along; a failed
    // read gives nothing.
    if (!ReadLE32(bytes.data(), bytes.size(), pos, record.code)) return std::nullopt;
    // Only picture packs (1) and sound entries (3) carry a second word, their sub-item count;
    // other codes keep 0.
    if (record.code == 1 || record.code == 3) {
        if (!ReadLE32(bytes.data(), bytes.size(), static_cast<std::uint64_t>(pos) + 4, record.subItemCount))
            return std::nullopt;
    }
    return record;
}

Outcome ReadMusicStreamCount(PackageSession& session) {
    const auto size = FileSize(session.packagePath);
    std::uint8_t word[4];
    // The stream count is the word at byte 20, and the offset table follows it from byte 24.
    if (!size || !ReadFileRange(session.packagePath, 20, 4, word)) return Outcome::Fail(msg::kMusicLinkDamaged);
    const std::uint32_t count = LoadLE32(word);
    // The offset table must lie inside the file.
    if (!InBounds(*size, 24, 4ull * count)) return Outcome::Fail(msg::kMusicLinkDamaged);
    session.openEntryCount = count;
    return Outcome::Ok();
}

IndexRecord* RecordForEntry(PackageSession& session, std::uint32_t e) {
    // The non-const overload reuses the const lookup; casting away const is sound here because the
    // session passed in was not const.
    return const_cast<IndexRecord*>(RecordForEntry(static_cast<const PackageSession&>(session), e));
}

const IndexRecord* RecordForEntry(const PackageSession& session, std::uint32_t e) {
    // The packageNumber check keeps the index into firstIndex within its five elements.
    if (!session.indexLoaded || e == 0 || e > session.openEntryCount || session.packageNumber > 4) return nullptr;
    // With firstIndex 100 for the open package, entry 1 maps to position 100 and entry e to 99 +
    // e.
    const std::uint64_t pos = static_cast<std::uint64_t>(session.firstIndex[session.packageNumber]) + e - 1;
    if (pos >= session.indexTable.size()) return nullptr;
    return &session.indexTable[static_cast<std::size_t>(pos)];
}

void ReleasePackageIndex(PackageSession& session) {
    if (!session.indexLoaded) return;
    session.indexTable.clear();
    session.indexTable.shrink_to_fit();
    session.indexTail.clear();
    session.typeTableOffsets.clear();
    session.typeTableOffsets.shrink_to_fit();
    session.typeTableBytes.clear();
    session.typeTableBytes.shrink_to_fit();
    session.indexLoaded = false;
}

Outcome OpenPackage(PackageSession& session, const std::filesystem::path& chosen) {
    if (session.busy.load()) return Outcome::Fail(msg::kBusy);
    const std::string fileName = PathText(chosen.filename());
    const int which = ClassifyPackageName(fileName);
    if (which < 0) return Outcome::Fail(msg::kNameRefused);
    // A save that was cut short in this folder is completed or undone first.
    if (Outcome recovered = RecoverInterruptedSave(chosen.has_parent_path() ? chosen.parent_path() : ".");
        !recovered)
        return recovered;
    // The empty message tells the editor to stay silent about a missing file.
    if (!FileSize(chosen)) return Outcome::Fail("");

    // Everything is read into a fresh state first; the session only takes it
    // over once the open has fully succeeded.
    PackageSession fresh;
    fresh.exeFolder = session.exeFolder;
    fresh.settingsPath = session.settingsPath.empty() ? session.exeFolder / "vantrel.ini" : session.settingsPath;
    fresh.language = session.language;
    fresh.packagePath = chosen;
    fresh.packageFileName = fileName;
    if (which == kMusicLinkName) {
        fresh.opened = OpenedFile::MusicLink;
        // The music link keeps the previous packageNumber, since it has no type table of its own.
        fresh.packageNumber = session.packageNumber;
    } else {
        fresh.opened = OpenedFile::Package;
        if (Outcome o = LoadPackageIndex(fresh); !o) return o;
        if (Outcome o = OpenTypeTable(fresh, static_cast<std::uint32_t>(which)); !o) return o;
    }
    if (Outcome o = BuildCatalog(fresh); !o) return o;

    // ResetView runs only now, so the old index and staged replacements are discarded only after
    // the new file opened fully.
    ResetView(session);
    session.packagePath = std::move(fresh.packagePath);
    session.packageFileName = std::move(fresh.packageFileName);
    session.opened = fresh.opened;
    session.packageNumber = fresh.packageNumber;
    session.openEntryCount = fresh.openEntryCount;
    session.catalog = std::move(fresh.catalog);
    session.currentEntryNumber = 0;
    session.currentSubItemNumber = 0;
    session.current = CurrentEntry{};
    // The index fields are installed only for package data files; after a music-link open they
    // stay released by ResetView, and indexLoaded stays false.
    if (which != kMusicLinkName) {
        session.packageFolder = std::move(fresh.packageFolder);
        session.indexPath = std::move(fresh.indexPath);
        session.typeTablePath = std::move(fresh.typeTablePath);
        session.indexTable = std::move(fresh.indexTable);
        session.indexTail = std::move(fresh.indexTail);
        session.entryCounts = fresh.entryCounts;
        session.firstIndex = fresh.firstIndex;
        session.typeTableOffsets = std::move(fresh.typeTableOffsets);
        session.typeTableBytes = std::move(fresh.typeTableBytes);
        session.indexLoaded = true;
    }
    return Outcome::Ok();
}

}  // namespace vantrel
