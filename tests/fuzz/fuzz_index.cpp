// Opening a package: LINKDATA.IDX, the type tables and an interrupted save's
// journal, then loading entries. A refused open explains itself; an accepted
// one gives a record to every entry it lists, and every entry either loads
// with its recorded size or is refused. A journal that decodes survives
// encoding unchanged.
#include <fstream>

#include "session/entry.hpp"
#include "base/file_io.hpp"
#include "package/journal.hpp"
#include "package/package.hpp"
#include "base/message_catalog.hpp"
#include "session/settings.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace vantrel;

namespace {

void Write(const std::filesystem::path& path, const fuzz::Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Which package is opened, the index, the five type tables, the journal,
    // then the package data file.
    fuzz::Reader in(data, size);
    const std::uint32_t k = in.Word() % 5;
    const fuzz::Bytes index = in.Field();
    std::vector<fuzz::Bytes> tables;
    for (int t = 0; t < 5; ++t) tables.push_back(in.Field());
    const fuzz::Bytes journalBytes = in.Field();
    const fuzz::Bytes package = in.Rest();

    if (const auto journal = DecodeJournal(journalBytes)) {
        const auto again = DecodeJournal(EncodeJournal(*journal));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->kind == journal->kind && again->package == journal->package &&
                   again->packageLength == journal->packageLength && again->indexLength == journal->indexLength &&
                   again->indexChecksum == journal->indexChecksum && again->newPackage == journal->newPackage &&
                   again->newIndex == journal->newIndex);
    }

    fuzz::EmptyScratchFolder();
    const std::filesystem::path game = fuzz::ScratchFolder() / "game";
    const std::filesystem::path tools = fuzz::ScratchFolder() / "tools";
    const std::filesystem::path packagePath = game / ("LINKDATA" + std::to_string(k) + ".BIN");
    Write(game / "LINKDATA.IDX", index);
    Write(packagePath, package);
    if (!journalBytes.empty()) Write(game / kJournalName, journalBytes);
    for (std::uint32_t t = 0; t < 5; ++t) Write(TypeTablePath(tools, t, 1), tables[t]);

    PackageSession session;
    SetToolsFolder(session, tools);
    session.settings.language = 1;
    const Outcome opened = OpenPackage(session, packagePath);
    if (std::getenv("VANTREL_FUZZ_VERBOSE")) std::fprintf(stderr, "open: %s (%u entries)\n", opened.ok ? "ok" : MessageText(opened.message).c_str(), session.openEntryCount());
    if (!opened) return 0;
    for (std::uint32_t e = 1; e <= session.openEntryCount() && e <= 64; ++e) {
        const IndexRecord* record = RecordForEntry(session, e);
        FUZZ_CHECK(record != nullptr);
        session.currentEntryNumber = e;
        session.currentSubItemNumber = 0;
        const Outcome loaded = LoadCurrentEntry(session);
        if (!loaded) {
            FUZZ_CHECK(!session.current.loaded);
            continue;
        }
        FUZZ_CHECK(session.current.size == record->size);
        FUZZ_CHECK(session.current.bytes.size() >= session.current.size);
    }
    FUZZ_CHECK(RecordForEntry(session, session.openEntryCount() + 1) == nullptr);
    return 0;
}
