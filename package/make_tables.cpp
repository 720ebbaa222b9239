/*
 * Builds the five per-package type tables. It reads LINKDATA.IDX and the five package files, then
 * decides how many consecutive index records belong to each package. The counts come from the
 * existing tables when all five give one; otherwise they come from the only division of the
 * records that fits the files' sizes. Every assigned entry is read and classified in parallel. A
 * single-threaded pass then turns each shape into a code and sub-item count, keeping old values
 * where the content gives no answer, and tallies the report. WriteTypeTables serializes each table
 * to two language paths.
 */
#include "package/make_tables.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "base/bytes.hpp"
#include "base/file_io.hpp"
#include "package/package.hpp"
#include "base/parallel.hpp"

namespace vantrel {

namespace {

// PackageName(3) is "LINKDATA3.BIN"; k runs from 0 to 4.
std::string PackageName(std::uint32_t k) { return "LINKDATA" + std::to_string(k) + ".BIN"; }

// Number of divisions, capped at 2, by dynamic programming over the records:
// ways[k][i] counts the divisions of records [0, i) among packages 0..k-1.
struct Division {
    // Records in index order; package k's records follow package k-1's, so a division is five
    // consecutive segments.
    std::span<const IndexRecord> records;
    std::array<std::uint64_t, 5> sizes{};
    // A known count fixes its package's segment length, whatever the bounds tests say.
    std::array<std::optional<std::uint32_t>, 5> known;
    // When true, each segment of a non-empty package with no known count must begin with a record
    // at offset 0.
    bool firstAtZero = true;
    // Six rows, so that ways[5][n] counts divisions of all n records over the five packages.
    std::array<std::vector<std::uint64_t>, 6> ways;

    bool Inside(std::uint32_t k, std::size_t i) const {
        return InBounds(sizes[k], records[i].offset, records[i].storedSize);
    }
    bool Reaches(std::uint32_t k, std::size_t i) const {
        // Record i's end, rounded up to 2048, reaches the file's size. Offset 1000 with storedSize
        // 2000 ends at 3000, which rounds to 4096 and so reaches a 4096-byte file.
        return RoundUp64(static_cast<std::uint64_t>(records[i].offset) + records[i].storedSize, 2048) >= sizes[k];
    }
    // Whether a non-empty segment may start at record i (past the last record
    // none can).
    bool Starts(std::size_t i) const {
        return i < records.size() && (!firstAtZero || records[i].offset == 0);
    }

    // The range of segment starts i for a segment [i, j) of package k: i in
    // [lo, hi], and Starts(i) when the package file is not empty.
    struct Range {
        // lo > hi marks "no valid start".
        std::size_t lo = 1, hi = 0;  // empty
    };
    std::vector<Range> Ranges(std::uint32_t k) const {
        const std::size_t n = records.size();
        std::vector<Range> out(n + 1);
        std::ptrdiff_t lastBad = -1, lastReach = -1;
        // lastBad and lastReach track, among records before j, the last one outside package k and
        // the last one reaching its end.
        for (std::size_t j = 0; j <= n; ++j) {
            if (j > 0) {
                if (!Inside(k, j - 1)) lastBad = static_cast<std::ptrdiff_t>(j - 1);
                if (Reaches(k, j - 1)) lastReach = static_cast<std::ptrdiff_t>(j - 1);
            }
            Range r;
            // A known count c allows the single start j - c, and none when c > j.
            if (known[k]) {
                if (*known[k] <= j) r.lo = r.hi = j - *known[k];
            } else if (sizes[k] == 0) {
                r.lo = static_cast<std::size_t>(lastBad + 1);
                r.hi = j;
            } else if (lastReach > lastBad) {
                r.lo = static_cast<std::size_t>(lastBad + 1);
                r.hi = static_cast<std::size_t>(lastReach);
            }
            out[j] = r;
        }
        return out;
    }
    // The offset-0 start test applies only to non-empty packages with unknown count.
    bool Counts(std::uint32_t k, std::size_t i) const { return known[k] || sizes[k] == 0 || Starts(i); }

    std::uint64_t Run() {
        const std::size_t n = records.size();
        ways[0].assign(n + 1, 0);
        ways[0][0] = 1;
        for (std::uint32_t k = 0; k < 5; ++k) {
            const auto ranges = Ranges(k);
            std::vector<std::uint64_t> prefix(n + 2, 0);
            // Prefix sums over the allowed starts, so a range's total is prefix[hi + 1] -
            // prefix[lo]. Entries are capped at 2, so the sums stay small.
            for (std::size_t i = 0; i <= n; ++i) prefix[i + 1] = prefix[i] + (Counts(k, i) ? ways[k][i] : 0);
            ways[k + 1].assign(n + 1, 0);
            for (std::size_t j = 0; j <= n; ++j) {
                const Range r = ranges[j];
                if (r.lo > r.hi) continue;
                // Only 0, 1 or "more than one" matter, hence the cap.
                ways[k + 1][j] = std::min<std::uint64_t>(prefix[r.hi + 1] - prefix[r.lo], 2);
            }
        }
        return ways[5][n];
    }

    std::array<std::uint32_t, 5> Backtrack() const {
        std::array<std::uint32_t, 5> counts{};
        std::size_t j = records.size();
        // Walks from the last package back to the first, taking the first allowed start with
        // nonzero ways. When Run gave 1, exactly one such start exists at each step.
        for (std::uint32_t k = 5; k-- > 0;) {
            const Range r = Ranges(k)[j];
            std::size_t start = j;
            for (std::size_t i = r.lo; i <= r.hi && r.lo <= r.hi; ++i)
                if (Counts(k, i) && ways[k][i] > 0) {
                    start = i;
                    break;
                }
            counts[k] = static_cast<std::uint32_t>(j - start);
            j = start;
        }
        return counts;
    }
};

std::uint32_t CodeFor(const ContentShape& shape, bool hasExisting, std::uint32_t existingCode) {
    switch (shape.shape) {
        case EntryShape::TexturePack: return 1;
        case EntryShape::Model: return 2;
        case EntryShape::SoundBank: return 3;
        case EntryShape::Empty: return 255;
        // Unreadable content gives no answer, so any existing code stays; without one the code is
        // 0.
        case EntryShape::Unreadable: return hasExisting ? existingCode : 0;
        default:
            // Anything else keeps a code that names no kind of content.
            if (hasExisting && existingCode != 1 && existingCode != 2 && existingCode != 3 && existingCode != 255)
                return existingCode;
            return 0;
    }
}

}  // namespace

std::optional<std::array<std::uint32_t, 5>> PackageCountsFromFiles(
    std::span<const IndexRecord> records, const std::array<std::uint64_t, 5>& fileSizes,
    const std::array<std::optional<std::uint32_t>, 5>& known) {
    // The stricter offset-0 test is tried first, and the looser one only when the first finds no
    // division or more than one. Only a unique division is returned.
    for (const bool firstAtZero : {true, false}) {
        Division d{records, fileSizes, known, firstAtZero, {}};
        if (d.Run() == 1) return d.Backtrack();
    }
    return std::nullopt;
}

// Layout is count, then one offset per record, then the records. For codes 2 and 1 (5 sub-items):
// offsets 12 and 16, 4 + 8 bytes of records, 24 bytes in all.
std::vector<std::uint8_t> SerializeTypeTable(const std::vector<MadeTypeRecord>& records) {
    const auto count = static_cast<std::uint32_t>(records.size());
    std::vector<std::uint8_t> out(4 + 4ull * count);
    StoreLE32(out.data(), count);
    for (std::uint32_t j = 0; j < count; ++j) {
        // Each offset is the table's size just before its record is appended, that is, the
        // record's byte position.
        StoreLE32(out.data() + 4 + 4ull * j, static_cast<std::uint32_t>(out.size()));
        const MadeTypeRecord& r = records[j];
        const bool withCount = r.code == 1 || r.code == 3;
        const std::size_t at = out.size();
        out.resize(at + (withCount ? 8 : 4));
        StoreLE32(out.data() + at, r.code);
        if (withCount) StoreLE32(out.data() + at + 4, r.subItems);
    }
    return out;
}

Outcome WriteTypeTables(const MakeTablesReport& report, const std::filesystem::path& folder) {
    std::error_code ec;
    // Errors here are ignored; a missing folder shows up as a failed write below.
    std::filesystem::create_directories(folder / "CHT", ec);
    for (std::uint32_t k = 0; k < 5; ++k) {
        const std::vector<std::uint8_t> bytes = SerializeTypeTable(report.tables[k]);
        // The same bytes go to both language paths, 1 then 0. A failure stops the loop, and tables
        // already replaced stay replaced.
        for (int language : {1, 0}) {
            const std::filesystem::path path = TypeTablePath(folder, k, language);
            if (!ReplaceFileAtomically(path, bytes))
                return Outcome::Fail(Msg::TablesWriteFailed, {PathText(path)});
        }
    }
    return Outcome::Ok();
}

Outcome MakeTypeTables(const MakeTablesInput& input, MakeTablesReport& report, unsigned threads,
                       const MakeTablesProgress& progress) {
    report = MakeTablesReport{};
    std::vector<std::uint8_t> indexBytes;
    if (!ReadWholeFile(input.gameFolder / "LINKDATA.IDX", indexBytes)) return Outcome::Fail(Msg::IndexUnreadable);
    // 32 bytes per record; a trailing partial record is ignored.
    std::vector<IndexRecord> records(indexBytes.size() / 32);
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = DecodeIndexRecord(&indexBytes[i * 32]);

    std::array<std::uint64_t, 5> sizes{};
    for (std::uint32_t k = 0; k < 5; ++k) {
        const auto size = FileSize(input.gameFolder / PackageName(k));
        if (!size)
            return Outcome::Fail(Msg::TablesPackageUnreadable, {PathText(input.gameFolder / PackageName(k))});
        sizes[k] = *size;
    }

    // Which records belong to which package.
    std::array<std::optional<std::uint32_t>, 5> known;
    bool allKnown = true;
    for (std::uint32_t k = 0; k < 5; ++k) {
        const auto& table = input.existing[k];
        // An existing table's first u32 is its record count; a table shorter than 4 bytes gives
        // none.
        if (table && table->size() >= 4) known[k] = LoadLE32(table->data());
        allKnown = allKnown && known[k].has_value();
    }
    std::array<std::uint32_t, 5> counts{};
    if (allKnown) {
        std::uint64_t sum = 0;
        for (std::uint32_t k = 0; k < 5; ++k) sum += counts[k] = *known[k];
        // Records past the sum get no table entry, and a sum above the record count is refused.
        if (sum > records.size()) return Outcome::Fail(Msg::TablesCountsTooLarge);
        report.countsFromTables = true;
    } else {
        // Counts that are known still fix their packages' segments inside the division search.
        const auto divided = PackageCountsFromFiles(records, sizes, known);
        if (!divided) return Outcome::Fail(Msg::TablesAmbiguous);
        counts = *divided;
    }

    std::array<int, 5> fds{-1, -1, -1, -1, -1};
    auto closeAll = [&] {
        for (int& fd : fds)
            if (fd >= 0) ::close(fd), fd = -1;
    };
    for (std::uint32_t k = 0; k < 5; ++k) {
        fds[k] = ::open((input.gameFolder / PackageName(k)).c_str(), O_RDONLY | O_CLOEXEC);
        if (fds[k] < 0) {
            closeAll();
            return Outcome::Fail(Msg::TablesPackageUnreadable, {PathText(input.gameFolder / PackageName(k))});
        }
    }

    struct Item {
        std::uint32_t package = 0;
        std::uint32_t position = 0;  // 0-based within the package
        std::size_t record = 0;
    };
    std::vector<Item> items;
    std::size_t first = 0;
    for (std::uint32_t k = 0; k < 5; ++k) {
        report.tables[k].resize(counts[k]);
        // Package k's records start at the sum of earlier counts: with counts {3, 2, ...}, package
        // 1's position 0 is record 3.
        for (std::uint32_t j = 0; j < counts[k]; ++j) items.push_back({k, j, first + j});
        first += counts[k];
    }
    std::vector<ContentShape> shapes(items.size());
    std::atomic<std::uint32_t> done{0};
    std::mutex progressMutex;
    const auto total = static_cast<std::uint32_t>(items.size());
    ParallelFor(items.size(), threads, [&](std::size_t n) {
        // Buffers are reused across items on a thread and dropped past 64 MiB, so one large entry
        // does not keep that memory.
        thread_local std::vector<std::uint8_t> work, content;
        const Item& item = items[n];
        std::vector<Message> damage;
        // A read failure makes the entry Unreadable. Each task writes only shapes[n], so no lock
        // is needed.
        if (ReadEntryForCheck(fds[item.package], sizes[item.package], records[item.record], work, content, damage))
            shapes[n] = CheckEntryContent(content, damage);
        else
            shapes[n].shape = EntryShape::Unreadable;
        if (work.capacity() > (64u << 20)) std::vector<std::uint8_t>().swap(work);
        if (content.capacity() > (64u << 20)) std::vector<std::uint8_t>().swap(content);
        // The count is taken before the lock, so callbacks may see counts out of order, though
        // each of 1..total arrives once and never concurrently.
        const std::uint32_t count = done.fetch_add(1) + 1;
        if (progress) {
            std::lock_guard hold(progressMutex);
            progress(count, total);
        }
    });
    closeAll();

    for (std::size_t n = 0; n < items.size(); ++n) {
        const Item& item = items[n];
        const ContentShape& shape = shapes[n];
        std::uint32_t oldCode = 0, oldSub = 0;
        const auto& table = input.existing[item.package];
        // hasExisting is false without a table or when ReadTypeRecordAt fails, and oldCode and
        // oldSub then stay 0.
        const bool hasExisting = table && ReadTypeRecordAt(*table, item.position, oldCode, oldSub);
        MadeTypeRecord r;
        r.code = CodeFor(shape, hasExisting, oldCode);
        // Only codes 1 and 3 carry a count, capped at kMaxSubItems; unreadable content keeps the
        // old count.
        if (r.code == 1 || r.code == 3)
            r.subItems = shape.shape == EntryShape::Unreadable ? std::min(oldSub, kMaxSubItems)
                                                               : std::min(shape.subItems, kMaxSubItems);
        report.tables[item.package][item.position] = r;
        report.shapes[static_cast<std::size_t>(shape.shape)] += 1;
        // Unreadable entries add nothing here, even when they keep code 1 or 3.
        if (shape.shape == EntryShape::TexturePack) report.pictures += r.subItems;
        if (shape.shape == EntryShape::SoundBank) report.streams += r.subItems;
        // Unchanged needs an existing record with the same code and, for codes 1 and 3, the same
        // count; a new record always counts as changed.
        const bool same = hasExisting && oldCode == r.code && ((r.code != 1 && r.code != 3) || oldSub == r.subItems);
        if (!same) report.changed += 1;
    }
    return Outcome::Ok();
}

}  // namespace vantrel
