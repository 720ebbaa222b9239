#pragma once
// Shared plumbing of the save tests.
#include <map>
#include <string>
#include <vector>

#include "package/journal.hpp"
#include "package/save.hpp"
#include "session/staging.hpp"
#include "package/verify.hpp"
#include "tests/support.hpp"

namespace vantrel::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Noise(std::size_t n, std::uint64_t seed) {
    Bytes b(n);
    sample::Rng(seed).Fill(b.data(), n);
    return b;
}

// The content of entry e as the editor loads it (staged bytes included).
inline Bytes EntryContent(PackageSession& s, std::uint32_t e) {
    s.currentEntryNumber = e;
    s.currentSubItemNumber = 0;
    const Outcome o = LoadCurrentEntry(s);
    EXPECT_TRUE(o.ok) << "entry " << e << ": " << MessageText(o.message);
    return Bytes(s.current.bytes.begin(), s.current.bytes.begin() + s.current.size);
}

// The package check of package k (or of the music link, k = 5) through a
// fresh open.
inline VerifyReport VerifyFolder(const SampleFolder& folder, int k) {
    PackageSession s;
    folder.Open(s, k);
    if (k == 5) return VerifyMusicLink(folder.MusicLink());
    VerifyInput input;
    const Package& p = *s.package;
    input.packagePath = p.path;
    input.records = std::span<const IndexRecord>(p.indexTable).subspan(p.firstIndex[p.packageNumber], p.entryCount);
    input.typeTable = p.typeTableBytes;
    return VerifyPackage(input);
}

inline std::string FindingsText(const VerifyReport& report) {
    std::string text;
    for (const auto& f : report.findings)
        text += std::to_string(f.entryNumber) + (f.damaged ? " damaged: " : " remark: ") + MessageText(f.message) + "\n";
    return text;
}

inline void ExpectVerifiesClean(const SampleFolder& folder, int k) {
    const VerifyReport report = VerifyFolder(folder, k);
    EXPECT_TRUE(report.Clean()) << "package " << k << ":\n" << FindingsText(report);
}

// Every entry of package k (or every stream of the music link, k = 5), read
// through a fresh open. Whatever a save left behind must also pass the check.
inline std::vector<Bytes> AllContents(const SampleFolder& folder, int k) {
    ExpectVerifiesClean(folder, k);
    PackageSession s;
    folder.Open(s, k);
    std::vector<Bytes> all;
    for (std::uint32_t e = 1; e <= s.openEntryCount(); ++e) all.push_back(EntryContent(s, e));
    return all;
}

// Files a save leaves only while it runs.
inline std::vector<std::string> SaveLeftovers(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& f : fs::directory_iterator(folder)) {
        const std::string name = f.path().filename().string();
        if (IsSaveTemporaryName(name) || name == kJournalName) found.push_back(name);
    }
    return found;
}

// Counts the save's file operations; fails the Nth, and with `freeze` every
// one after it too (the disk as a crash at that moment leaves it).
class CountingFiles : public FileSystem {
public:
    explicit CountingFiles(int failAt = 0, bool freeze = false) : failAt_(failAt), freeze_(freeze) {}
    int Count() const { return count_; }
    std::vector<std::string> operations;

protected:
    bool ShouldFail(const char* operation) override {
        ++count_;
        operations.push_back(operation);
        return failAt_ > 0 && (count_ == failAt_ || (freeze_ && count_ > failAt_));
    }

private:
    int failAt_;
    bool freeze_;
    int count_ = 0;
};

inline PictureRaster Raster(std::uint32_t w, std::uint32_t h, std::uint64_t seed) {
    return PictureRaster{w, h, Noise(static_cast<std::size_t>(w) * h * 4, seed)};
}

inline SaveOptions Mode(SaveMode mode) {
    SaveOptions o;
    o.mode = mode;
    return o;
}

}  // namespace vantrel::test
