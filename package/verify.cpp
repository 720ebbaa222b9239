/*
 * Checks a package and a music link without changing them. VerifyPackage opens the package once
 * and checks every entry in parallel. For each entry, ReadEntryForCheck reads it and inflates it
 * when needed, CheckEntryContent walks its structure, and the type-table record is compared
 * through ReadTypeRecordAt and CodeAgrees. Each entry's findings go into its own slot of a results
 * vector. After the threads finish, a single-threaded pass flags stored ranges that overlap, and
 * the results are gathered into the report in entry order. VerifyMusicLink separately walks a
 * table of stream offsets and checks each stream header against the file size.
 */
#include "package/verify.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "codecs/model_geometry.hpp"
#include "codecs/sound_bank.hpp"
#include "codecs/texture_pack.hpp"
#include "base/bytes.hpp"
#include "base/message_catalog.hpp"
#include "codecs/container.hpp"
#include "package/package.hpp"
#include "base/parallel.hpp"

namespace vantrel {

namespace {

// A deflate stream yields at most 1032 bytes per input byte; a record whose
// size is beyond what its stored bytes can inflate to is refused before the
// destination is allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// At most this many numbers are spelled out in a finding; a longer list ends with a note that
// carries the full count.
constexpr std::size_t kListedNumbers = 8;

// Loops because pread may return fewer bytes than asked. EINTR is retried, and a return of 0 (end
// of file) counts as failure, so a file shorter than the record claims fails the read instead of
// leaving the buffer partly filled.
bool ReadAtFd(int fd, std::uint8_t* buffer, std::size_t count, std::uint64_t offset) {
    while (count > 0) {
        const ssize_t got = ::pread(fd, buffer, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// "1, 2, 5" or "1, 2, 3, … (共 40 个)".
Message NumberList(const std::vector<std::uint32_t>& numbers) {
    // With 3 numbers the result is the plain joined text. With 40 numbers the first eight are
    // joined and wrapped in Msg::List, together with a CheckMoreNumbers message carrying "40".
    std::string text;
    for (std::size_t i = 0; i < numbers.size() && i < kListedNumbers; ++i)
        text += (i ? ", " : "") + std::to_string(numbers[i]);
    if (numbers.size() <= kListedNumbers) return text;
    return Message(Msg::List, {text, Message(Msg::CheckMoreNumbers, {std::to_string(numbers.size())})});
}

// Entry numbers as the editor shows them: at least five digits.
std::string EntryNumberLabel(std::uint32_t n) {
    std::string text = std::to_string(n);
    // Pads with zeros on the left to five digits: 42 becomes "00042", while 123456 is returned
    // unchanged.
    return text.size() < 5 ? std::string(5 - text.size(), '0') + text : text;
}

// Codes 1 and 3 carry their sub-item count in the text; any code not listed is shown by its
// number.
Message CodeText(std::uint32_t code, std::uint32_t subItems) {
    switch (code) {
        case 0: return Msg::KindUnknown;
        case 1: return Message(Msg::KindTexturePack, {std::to_string(subItems)});
        case 2: return Msg::KindModel;
        case 3: return Message(Msg::KindSoundBank, {std::to_string(subItems)});
        case 4: return Msg::KindMotion;
        case 5: return Msg::KindMisc;
        case 6: return Msg::KindMusic;
        case 255: return Msg::KindEmptyFile;
        default: return Message(Msg::KindCode, {std::to_string(code)});
    }
}

// Gives the same wording as CodeText for the matching kinds, so a disagreement finding reads as a
// like-for-like pair.
Message ShapeText(const ContentShape& c) {
    switch (c.shape) {
        case EntryShape::Empty: return Msg::KindEmptyEntry;
        case EntryShape::TexturePack: return Message(Msg::KindTexturePack, {std::to_string(c.subItems)});
        case EntryShape::Model: return Msg::KindModel;
        case EntryShape::SoundBank: return Message(Msg::KindSoundBank, {std::to_string(c.subItems)});
        default: return Msg::KindOther;
    }
}

VerifyFinding Finding(std::uint32_t entryNumber, bool damaged, Message message) {
    VerifyFinding f;
    f.entryNumber = entryNumber;
    f.damaged = damaged;
    f.message = std::move(message);
    return f;
}

// Whether a type code says what the content is (codes that name no kind of
// content agree with anything that is not a pack, model, sound bank or empty).
bool CodeAgrees(std::uint32_t code, std::uint32_t subItems, const ContentShape& c) {
    // A texture pack with 3 pictures agrees only with code 1 and sub-items 3; code 1 with
    // sub-items 2 disagrees. The default case (Unreadable) agrees with anything.
    switch (c.shape) {
        case EntryShape::TexturePack: return code == 1 && subItems == c.subItems;
        case EntryShape::Model: return code == 2;
        case EntryShape::SoundBank: return code == 3 && subItems == c.subItems;
        case EntryShape::Empty: return code == 255;
        case EntryShape::Other: return code != 1 && code != 2 && code != 3 && code != 255;
        default: return true;
    }
}

}  // namespace

bool ReadTypeRecordAt(std::span<const std::uint8_t> table, std::uint32_t j, std::uint32_t& code,
                      std::uint32_t& subItems) {
    // The table begins with a count word, followed by one 4-byte offset per entry starting at byte
    // 4. The word at 4 + 4j points to the record, whose code sits at that offset and whose
    // sub-item count sits 4 bytes after it. For j = 2, the offset word is read at byte 12.
    std::uint32_t pos = 0;
    subItems = 0;
    if (!ReadLE32(table.data(), table.size(), 4 + 4ull * j, pos)) return false;
    if (!ReadLE32(table.data(), table.size(), pos, code)) return false;
    if (code == 1 || code == 3) return ReadLE32(table.data(), table.size(), pos + 4ull, subItems);
    return true;
}

// Kinds are tried in a fixed order: empty, texture pack, model magic, sound bank. Content that
// matches none of them is Other and gets no damage, because nothing about it can be checked.
ContentShape CheckEntryContent(std::span<const std::uint8_t> content, std::vector<Message>& damage) {
    const std::uint8_t* bytes = content.data();
    const std::size_t size = content.size();
    ContentShape result;
    if (size == 0) {
        result.shape = EntryShape::Empty;
        return result;
    }
    if (IsTexturePack(bytes, size)) {
        result.shape = EntryShape::TexturePack;
        std::uint32_t declared = 0;
        // The declared picture count is the word at byte 16; if it cannot be read, the header is
        // too short and the pack is not examined further.
        if (!ReadLE32(bytes, size, 16, declared)) {
            damage.push_back(Msg::CheckPackHeader);
            return result;
        }
        const PictureTable table = ReadPictureTable(bytes, size);
        // A nonzero declared count with no readable pictures means the table itself is broken. A
        // declared count of 0 with an empty table is accepted.
        if (declared != 0 && table.count == 0) {
            damage.push_back(Msg::CheckPictureTable);
            return result;
        }
        result.subItems = table.count;
        std::vector<std::uint32_t> bad;
        // Pictures are numbered from 1, and every one that cannot be located is listed rather than
        // stopping at the first.
        for (std::uint32_t p = 1; p <= table.count; ++p)
            if (!LocatePicture(bytes, size, table, p)) bad.push_back(p);
        if (!bad.empty()) damage.push_back(Message(Msg::CheckPicture, {NumberList(bad)}));
        return result;
    }
    const std::uint32_t word = size >= 4 ? LoadLE32(bytes) : 0;
    // Only the upper three bytes of the first word are compared, so the low byte may hold any
    // value.
    if (size >= 4 && (word & 0xFFFFFF00u) == 0x47314D00u) {
        result.shape = EntryShape::Model;
        const auto sections = LocateGeometrySections(bytes, size);
        if (!sections) {
            damage.push_back(Msg::CheckModelChunks);
            return result;
        }
        const auto vertices = ReadVertexBuffers(bytes, size, *sections);
        if (!vertices) {
            damage.push_back(Msg::CheckModelVertices);
            return result;
        }
        // Index buffers are checked against the number of vertex buffers just read, so they are
        // only reached once the vertices have been parsed.
        if (!ReadIndexBuffers(bytes, size, *sections, vertices->size())) damage.push_back(Msg::CheckModelIndices);
        return result;
    }
    if (size >= 4 && word == kSoundMagic) {
        result.shape = EntryShape::SoundBank;
        const std::vector<std::uint32_t> streams = ScanSoundBank(bytes, size);
        result.subItems = static_cast<std::uint32_t>(streams.size());
        std::vector<std::uint32_t> bad;
        for (std::size_t i = 0; i < streams.size(); ++i) {
            // A stream's extent is its length word plus the fixed header size; widening to 64 bits
            // keeps the sum from wrapping before the bounds test.
            const std::uint64_t length = static_cast<std::uint64_t>(LoadLE32(bytes + streams[i] + 4)) + kStreamHeaderSize;
            if (!InBounds(size, streams[i], length)) bad.push_back(static_cast<std::uint32_t>(i + 1));
        }
        if (!bad.empty()) damage.push_back(Message(Msg::CheckStream, {NumberList(bad)}));
        return result;
    }
    return result;
}

bool ReadEntryForCheck(int fd, std::uint64_t fileSize, const IndexRecord& record, std::vector<std::uint8_t>& work,
                       std::vector<std::uint8_t>& content, std::vector<Message>& damage) {
    content.clear();
    // The bounds test comes first, so no later read can reach past the end of the file.
    if (!InBounds(fileSize, record.offset, record.storedSize)) {
        damage.push_back(Msg::CheckOutsideFile);
        return false;
    }
    // Only flags 0 (raw) and 1 (compressed) are understood; any other value is reported with its
    // number.
    if (record.compressed > 1) {
        damage.push_back(Message(Msg::CheckCompressedFlag, {std::to_string(record.compressed)}));
        return false;
    }
    if (record.compressed == 0) {
        // A raw entry must store exactly its content size; any difference is damage rather than
        // being trimmed or padded.
        if (record.size != record.storedSize) {
            damage.push_back(Msg::CheckRawSizes);
            return false;
        }
        content.resize(record.size);
        if (record.size > 0 && !ReadAtFd(fd, content.data(), content.size(), record.offset)) {
            damage.push_back(Msg::CheckReadFailed);
            return false;
        }
        return true;
    }
    // A compressed entry with size 0 yields empty content and success, and its stored bytes are
    // never read.
    if (record.size == 0) return true;  // nothing to unpack, whatever is stored
    // Example: 10 stored bytes allow at most 10 × 1032 + 4 = 10324 content bytes, so a record
    // claiming 20000 is refused before any allocation.
    if (static_cast<std::uint64_t>(record.size) > kMaxInflateRatio * record.storedSize + 4) {
        damage.push_back(Msg::CheckTooLarge);
        return false;
    }
    work.resize(record.storedSize);
    if (!ReadAtFd(fd, work.data(), work.size(), record.offset)) {
        damage.push_back(Msg::CheckReadFailed);
        return false;
    }
    if (!UnpackContainer(work, record.size, content, 1)) {
        damage.push_back(Msg::CheckInflate);
        return false;
    }
    return true;
}

VerifyReport VerifyPackage(const VerifyInput& input, unsigned threads, const VerifyProgress& progress) {
    VerifyReport report;
    const auto count = static_cast<std::uint32_t>(input.records.size());
    report.entries = count;
    // A type table whose count word is missing or differs from the record count becomes a
    // package-wide finding (entry 0), which counts as one damaged entry.
    if (!input.typeTable.empty()) {
        std::uint32_t tableCount = 0;
        if (!ReadLE32(input.typeTable.data(), input.typeTable.size(), 0, tableCount) || tableCount != count) {
            report.findings.push_back(Finding(0, true, Msg::CheckTypeCount));
            report.damagedEntries = 1;
        }
    }
    // One descriptor is shared by all threads; pread takes an explicit offset, so the threads
    // never contend over a file position.
    const int fd = ::open(input.packagePath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        report.findings.push_back(Finding(0, true, Msg::CheckReadFailed));
        report.damagedEntries += 1;
        return report;
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);

    struct EntryResult {
        std::vector<Message> damage;
        std::vector<Message> remarks;
        EntryShape shape = EntryShape::Other;
        std::uint64_t stored = 0;
        std::uint64_t content = 0;
    };
    // Each entry writes only its own slot, so the threads need no lock for results; only the
    // progress callback is serialised.
    std::vector<EntryResult> results(count);
    std::atomic<std::uint32_t> done{0};
    std::mutex progressMutex;
    // One entry per call; each thread keeps its own buffers, and the
    // container of an entry is inflated on the thread that read it.
    ParallelFor(count, threads, [&](std::size_t i) {
        // The buffers live for the thread, so their capacity is reused from one entry to the next
        // on that thread.
        thread_local std::vector<std::uint8_t> work, content;
        EntryResult& r = results[i];
        const IndexRecord& record = input.records[i];
        // Bytes and shape are recorded only for readable entries, so unreadable ones add nothing
        // to the byte totals.
        if (ReadEntryForCheck(fd, fileSize, record, work, content, r.damage)) {
            r.stored = record.storedSize;
            r.content = content.size();
            const ContentShape shape = CheckEntryContent(content, r.damage);
            r.shape = shape.shape;
            // Sizes 1 to 4 get a remark only, not damage.
            if (record.size > 0 && record.size <= 4) r.remarks.push_back(Msg::CheckTinyEntry);
            std::uint32_t code = 0, subItems = 0;
            if (!input.typeTable.empty()) {
                // A sub-item count above kMaxSubItems is damage. The code is compared with the
                // content only when the entry has no damage so far, so a broken entry does not
                // also get a disagreement remark.
                if (!ReadTypeRecordAt(input.typeTable, static_cast<std::uint32_t>(i), code, subItems))
                    r.damage.push_back(Msg::CheckTypeRecord);
                else if ((code == 1 || code == 3) && subItems > kMaxSubItems)
                    r.damage.push_back(Msg::CheckSubItems);
                else if (r.damage.empty() && !CodeAgrees(code, subItems, shape))
                    r.remarks.push_back(Message(Msg::CheckTypeDisagrees, {CodeText(code, subItems), ShapeText(shape)}));
            }
        } else {
            r.shape = EntryShape::Unreadable;
        }
        // Large buffers are not kept for the next entry.
        if (work.capacity() > (64u << 20)) std::vector<std::uint8_t>().swap(work);
        if (content.capacity() > (64u << 20)) std::vector<std::uint8_t>().swap(content);
        // The counter is taken before the lock, so successive callbacks can see the counts out of
        // order even though they never run at the same time.
        const std::uint32_t n = done.fetch_add(1) + 1;
        if (progress) {
            std::lock_guard hold(progressMutex);
            progress(n, count);
        }
    });
    ::close(fd);

    // Stored bytes shared by two entries: the package file allows it, but it
    // is worth a look (a save never writes it).
    std::vector<std::uint32_t> byOffset;
    // Only entries with stored bytes that lie inside the file take part in the overlap scan.
    for (std::uint32_t i = 0; i < count; ++i)
        if (input.records[i].storedSize > 0 && InBounds(fileSize, input.records[i].offset, input.records[i].storedSize))
            byOffset.push_back(i);
    // Sorts by offset, with ties broken by entry index, so that among equal offsets the earlier
    // entry becomes the one later entries are reported against.
    std::sort(byOffset.begin(), byOffset.end(), [&](std::uint32_t a, std::uint32_t b) {
        return input.records[a].offset != input.records[b].offset ? input.records[a].offset < input.records[b].offset
                                                                  : a < b;
    });
    // reach is the furthest end seen so far, and reacher is the 0-based entry that owns it.
    // Example: entry A at 0 with 100 bytes, then entry B at 50 with 10 bytes, gives 100 > 50, so B
    // is remarked naming A; B's end of 60 does not move reach.
    std::uint64_t reach = 0;
    std::uint32_t reacher = 0;
    for (const std::uint32_t i : byOffset) {
        const IndexRecord& r = input.records[i];
        if (reach > r.offset) results[i].remarks.push_back(Message(Msg::CheckOverlap, {EntryNumberLabel(reacher + 1)}));
        if (static_cast<std::uint64_t>(r.offset) + r.storedSize > reach) {
            reach = static_cast<std::uint64_t>(r.offset) + r.storedSize;
            reacher = i;
        }
    }

    // Merging in entry order keeps any entry-0 finding from the type-count check first, and lists
    // each entry's damage before its remarks.
    for (std::uint32_t i = 0; i < count; ++i) {
        EntryResult& r = results[i];
        // Every entry lands in exactly one shape bucket, with Unreadable counting the entries
        // whose read failed.
        report.shapes[static_cast<std::size_t>(r.shape)] += 1;
        report.storedBytes += r.stored;
        report.contentBytes += r.content;
        if (!r.damage.empty()) report.damagedEntries += 1;
        report.remarks += static_cast<std::uint32_t>(r.remarks.size());
        for (auto& what : r.damage) report.findings.push_back(Finding(i + 1, true, std::move(what)));
        for (auto& what : r.remarks) report.findings.push_back(Finding(i + 1, false, std::move(what)));
    }
    return report;
}

VerifyReport VerifyMusicLink(const std::filesystem::path& path) {
    VerifyReport report;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        report.findings.push_back(Finding(0, true, Msg::CheckReadFailed));
        report.damagedEntries = 1;
        return report;
    }
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);
    std::uint8_t word[4];
    std::uint32_t count = 0;
    // The count is assigned only after the word at byte 20 has been read; short-circuit order
    // guarantees that the table test never uses an unread value.
    if (!InBounds(fileSize, 20, 4) || !ReadAtFd(fd, word, 4, 20) || !InBounds(fileSize, 24, 4ull * (count = LoadLE32(word)))) {
        ::close(fd);
        report.findings.push_back(Finding(0, true, Msg::CheckMusicTable));
        report.damagedEntries = 1;
        return report;
    }
    // count is bounded by the previous test, so the table cannot be larger than the file.
    std::vector<std::uint8_t> table(4ull * count);
    if (count > 0 && !ReadAtFd(fd, table.data(), table.size(), 24)) {
        ::close(fd);
        report.findings.push_back(Finding(0, true, Msg::CheckReadFailed));
        report.damagedEntries = 1;
        return report;
    }
    report.entries = count;
    for (std::uint32_t e = 1; e <= count; ++e) {
        const std::uint64_t start = LoadLE32(table.data() + 4ull * (e - 1));
        std::uint8_t header[8];
        // Each stream needs its whole header inside the file, the sound magic at its start, and
        // its declared length plus header inside the file.
        const bool ok = InBounds(fileSize, start, kStreamHeaderSize) && ReadAtFd(fd, header, 8, start) &&
                        LoadLE32(header) == kSoundMagic &&
                        InBounds(fileSize, start, static_cast<std::uint64_t>(LoadLE32(header + 4)) + kStreamHeaderSize);
        if (!ok) {
            report.findings.push_back(Finding(e, true, Msg::CheckMusicStream));
            report.damagedEntries += 1;
            report.shapes[static_cast<std::size_t>(EntryShape::Unreadable)] += 1;
            continue;
        }
        report.shapes[static_cast<std::size_t>(EntryShape::SoundBank)] += 1;
        // The same extent is added to both totals, since streams here are never inflated.
        report.storedBytes += LoadLE32(header + 4) + kStreamHeaderSize;
        report.contentBytes += LoadLE32(header + 4) + kStreamHeaderSize;
    }
    ::close(fd);
    return report;
}

}  // namespace vantrel
