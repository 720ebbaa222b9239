// verify: reads every entry of a package and reports what is damaged.
#include <iostream>

#include "cli/common.hpp"
#include "cli/progress_bar.hpp"
#include "package/package.hpp"
#include "package/save.hpp"
#include "package/verify.hpp"

namespace vantrel::cli {

namespace {

// A finding with entry number 0 concerns the package as a whole; damaged findings and remarks get
// different message texts.
void PrintReport(const PackageSession& session, const VerifyReport& report) {
    for (const VerifyFinding& f : report.findings) {
        const Message where = f.entryNumber == 0 ? Message(Msg::VerifyPackage)
                                                 : Message(Msg::VerifyEntry, {EntryNumberText(f.entryNumber)});
        std::cout << Say(Message(f.damaged ? Msg::VerifyDamage : Msg::VerifyRemark, {where, f.message})) << "\n";
    }
    const auto& k = report.shapes;
    auto n = [&](EntryShape s) { return Message(std::to_string(k[static_cast<std::size_t>(s)])); };
    std::cout << Say(Message(Msg::VerifySummary,
                             {session.package->fileName, std::to_string(report.entries), std::to_string(report.storedBytes),
                              std::to_string(report.contentBytes), n(EntryShape::TexturePack), n(EntryShape::Model),
                              n(EntryShape::SoundBank), n(EntryShape::Empty), n(EntryShape::Other),
                              n(EntryShape::Unreadable)}))
              << "\n";
    // A clean report still shows its remark count when there is one.
    if (report.Clean())
        std::cout << Say(report.remarks ? Message(Msg::VerifyCleanRemarks, {std::to_string(report.remarks)})
                                        : Message(Msg::VerifyClean))
                  << "\n";
    else
        std::cout << Say(Message(Msg::VerifyDamagedCount, {std::to_string(report.damagedEntries)})) << "\n";
}

// Order 50 places verify after apply and repack.
const Registration registerVerify([](CLI::App& app) {
    auto* cmd = app.add_subcommand("verify", "Read every entry and check the package, its index and type table; "
                                             "exit 1 when anything is damaged");
    static PackageOptions options;
    static unsigned threads = 0;
    AddPackageOptions(cmd, options);
    cmd->add_option("--threads", threads, "Threads to use (default: all cores)");
    cmd->callback([] {
        PackageSession session;
        if (!OpenForCommand(session, options)) return;
        VerifyReport report;
        const Package& package = *session.package;
        // A music link is checked from its path alone, with no progress bar.
        if (package.isMusicLink()) {
            report = VerifyMusicLink(package.path);
        } else {
            ProgressBar bar;
            VerifyInput input;
            input.packagePath = package.path;
            // Only this package's slice of the shared index table is checked: entryCount records
            // starting at its firstIndex.
            input.records = std::span<const IndexRecord>(package.indexTable)
                                .subspan(package.firstIndex[package.packageNumber], package.entryCount);
            input.typeTable = package.typeTableBytes;
            report = VerifyPackage(input, threads, [&](std::uint32_t done, std::uint32_t total) {
                bar.Show(Say(Message(Msg::ProgressCheckEntries, {std::to_string(done), std::to_string(total)})), done, total);
            });
            // The bar is ended before the report is printed.
            bar.Done();
        }
        PrintReport(session, report);
        // Any damage makes the process exit with kExitFailed; remarks alone do not.
        if (!report.Clean()) ExitCode() = kExitFailed;
    });
}, 50);

}  // namespace

}  // namespace vantrel::cli
