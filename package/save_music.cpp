// BGMLINK.G1L: each staged stream goes in at its place and the streams behind
// it move by the change of length, as the file has always been saved in
// place. The edits are worked out on a description of the file (pieces of
// the old file and of memory) and the result is written into a new file that
// replaces the old one at once; its bytes are exactly those the in-place
// writes would leave, including that the file is never shortened.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/bytes.hpp"
#include "package/journal.hpp"
#include "base/messages.hpp"
#include "package/save_internal.hpp"

namespace vantrel::save_detail {

namespace {

// A file as a run of pieces: bytes of the old file, of a memory buffer, or zeros.
class PieceFile {
public:
    struct Piece {
        std::uint64_t length = 0;
        int source = 0;  // -1 zeros, 0 the old file, k > 0 buffer k - 1
        std::uint64_t start = 0;
    };

    explicit PieceFile(std::uint64_t oldSize) : size_(oldSize) {
        if (oldSize > 0) pieces_.push_back({oldSize, 0, 0});
    }
    std::uint64_t Size() const { return size_; }
    const std::vector<Piece>& Pieces() const { return pieces_; }
    const std::vector<std::uint8_t>& Buffer(int source) const { return *buffers_[static_cast<std::size_t>(source - 1)]; }

    std::vector<Piece> Slice(std::uint64_t pos, std::uint64_t length) const {
        std::vector<Piece> out;
        std::uint64_t at = 0;
        for (const Piece& p : pieces_) {
            const std::uint64_t from = std::max(pos, at), to = std::min(pos + length, at + p.length);
            if (from < to) out.push_back({to - from, p.source, p.source < 0 ? 0 : p.start + (from - at)});
            at += p.length;
        }
        return out;
    }

    // The write of `length` bytes made of `src` at `pos`; writing past the end
    // extends the file (with zeros up to `pos`).
    void Write(std::uint64_t pos, const std::vector<Piece>& src, std::uint64_t length) {
        std::vector<Piece> next = Slice(0, std::min(pos, size_));
        if (pos > size_) next.push_back({pos - size_, -1, 0});
        next.insert(next.end(), src.begin(), src.end());
        if (pos + length < size_) {
            const auto rest = Slice(pos + length, size_ - (pos + length));
            next.insert(next.end(), rest.begin(), rest.end());
        }
        size_ = std::max(size_, pos + length);
        pieces_ = std::move(next);
    }

    void Write(std::uint64_t pos, std::vector<std::uint8_t> bytes) {
        const std::uint64_t length = bytes.size();
        if (length == 0) {
            Write(pos, {}, 0);
            return;
        }
        buffers_.push_back(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)));
        Write(pos, {{length, static_cast<int>(buffers_.size()), 0}}, length);
    }

    // Reads bytes that lie inside the file.
    bool Read(FileSystem& files, int oldFd, std::uint64_t pos, std::uint8_t* out, std::size_t length) const {
        for (const Piece& p : Slice(pos, length)) {
            if (p.source < 0) {
                std::fill(out, out + p.length, 0);
            } else if (p.source == 0) {
                if (!files.ReadAt(oldFd, out, static_cast<std::size_t>(p.length), p.start)) return false;
            } else {
                const auto& b = Buffer(p.source);
                std::copy(b.begin() + static_cast<std::ptrdiff_t>(p.start),
                          b.begin() + static_cast<std::ptrdiff_t>(p.start + p.length), out);
            }
            out += p.length;
        }
        return true;
    }

private:
    std::uint64_t size_ = 0;
    std::vector<Piece> pieces_;
    std::vector<std::shared_ptr<std::vector<std::uint8_t>>> buffers_;
};

enum class Step { Done, Damaged, ReadFailed };

// One slot of the in-place save, applied to the description.
Step ApplyStream(FileSystem& files, int oldFd, PieceFile& file, std::uint32_t e,
                 const std::vector<std::uint8_t>& bytes) {
    auto word = [&](std::uint64_t pos, std::uint32_t& out) -> Step {
        if (!InBounds(file.Size(), pos, 4)) return Step::Damaged;
        std::uint8_t b[4];
        if (!file.Read(files, oldFd, pos, b, 4)) return Step::ReadFailed;
        out = LoadLE32(b);
        return Step::Done;
    };
    std::uint32_t n = 0;
    if (Step s = word(20, n); s != Step::Done) return s;
    if (e == 0 || e > n || !InBounds(file.Size(), 24, 4ull * n)) return Step::Damaged;
    std::vector<std::uint8_t> tableBytes(4ull * n);
    if (!file.Read(files, oldFd, 24, tableBytes.data(), tableBytes.size())) return Step::ReadFailed;
    std::vector<std::uint32_t> table(n);
    for (std::uint32_t i = 0; i < n; ++i) table[i] = LoadLE32(tableBytes.data() + 4ull * i);
    const std::uint64_t start = table[e - 1];
    if (start > file.Size()) return Step::Damaged;
    const auto length = static_cast<std::uint32_t>(bytes.size());

    if (e < n) {
        // The stream's present extent runs to where the next one starts: the
        // payload length + 32 whenever the streams lie back to back, and
        // still right after a shorter stream left stale bytes behind it.
        const std::uint64_t tailStart = table[e];
        if (tailStart > file.Size() || tailStart < start) return Step::Damaged;
        const std::uint32_t current = table[e] - table[e - 1];
        const std::uint32_t delta = length - current;  // 32-bit arithmetic, as the offsets are
        const std::uint64_t tailLength = file.Size() - tailStart;
        const auto tail = file.Slice(tailStart, tailLength);
        for (std::uint32_t k = e; k < n; ++k) table[k] += delta;
        file.Write(start, bytes);
        file.Write(start + length, tail, tailLength);
        for (std::uint32_t i = 0; i < n; ++i) StoreLE32(tableBytes.data() + 4ull * i, table[i]);
        file.Write(24, std::move(tableBytes));
    } else {
        file.Write(start, bytes);
    }
    return Step::Done;
}

}  // namespace

Outcome RunMusicLink(SaveJob& job) {
    FileSystem& files = *job.files;
    const std::string name = FileName(job.packagePath);
    const Msg untouched = Msg::SaveNothingWritten;
    bool any = false;
    for (const auto& slot : job.entries) any = any || slot.entryNumber != 0;
    if (!any) return Outcome::Ok();

    const std::filesystem::path newPath = job.packagePath.string() + kNewSuffix;
    int oldFd = files.OpenRead(job.packagePath);
    int newFd = -1;
    auto abandon = [&](Outcome failure) {
        files.Close(oldFd);
        files.Close(newFd);
        files.Remove(newPath);
        job.entrySaved = {};
        job.kept.clear();
        return failure;
    };
    auto failed = [&](const Message& what) { return abandon(FileFailure(WithSystemError(what), untouched)); };
    if (oldFd < 0) return failed(Message(Msg::FsOpen, {name}));
    const auto oldSize = files.Size(oldFd);
    if (!oldSize) return failed(Message(Msg::FsRead, {name}));

    PieceFile file(*oldSize);
    bool changed = false;
    for (int i = 0; i < kStagingSlots; ++i) {
        const auto& slot = job.entries[static_cast<std::size_t>(i)];
        if (slot.entryNumber == 0) continue;
        Report(job, Message(Msg::ProgressWriteSound, {EntryNumberText(slot.entryNumber)}), 0, 0);
        const Step step = slot.bytes().size() > 0xFFFFFFFFull
                              ? Step::Damaged
                              : ApplyStream(files, oldFd, file, slot.entryNumber, slot.bytes());
        if (step == Step::ReadFailed) return failed(Message(Msg::FsRead, {name}));
        if (step == Step::Damaged) {
            job.kept.push_back(KeptLine(slot.entryNumber, Msg::MusicLinkDamaged));
            continue;
        }
        job.entrySaved[static_cast<std::size_t>(i)] = true;
        changed = true;
    }
    if (!changed) {
        files.Close(oldFd);
        return Outcome::Ok();
    }

    if (Outcome space = CheckFreeSpace(job, file.Size()); !space) return abandon(space);
    Report(job, Message(Msg::ProgressWriteFile, {name}), 0, 0);
    newFd = files.Create(newPath, FileMode(job.packagePath));
    if (newFd < 0) return failed(Message(Msg::FsCreateTemp, {FileName(newPath)}));
    static const std::uint8_t zeros[4096] = {};
    std::uint64_t position = 0;
    for (const auto& piece : file.Pieces()) {
        bool ok = true;
        if (piece.source == 0) {
            ok = files.CopyRange(oldFd, piece.start, newFd, position, piece.length);
        } else if (piece.source > 0) {
            const auto& b = file.Buffer(piece.source);
            ok = files.WriteAt(newFd, b.data() + piece.start, static_cast<std::size_t>(piece.length), position);
        } else {
            for (std::uint64_t done = 0; ok && done < piece.length; done += sizeof zeros)
                ok = files.WriteAt(newFd, zeros,
                                   static_cast<std::size_t>(std::min<std::uint64_t>(sizeof zeros, piece.length - done)),
                                   position + done);
        }
        if (!ok) return failed(Message(Msg::FsWriteTemp, {FileName(newPath)}));
        position += piece.length;
    }
    if (!files.Sync(newFd)) return failed(Message(Msg::FsWriteTemp, {FileName(newPath)}));
    const bool closed = files.Close(newFd);
    newFd = -1;
    if (!closed) return failed(Message(Msg::FsWriteTemp, {FileName(newPath)}));
    if (!files.Rename(newPath, job.packagePath)) return failed(Message(Msg::FsReplace, {name}));
    job.fileReplaced = true;
    files.Close(oldFd);
    files.SyncFolder(job.folder);
    return Outcome::Ok();
}

}  // namespace vantrel::save_detail
