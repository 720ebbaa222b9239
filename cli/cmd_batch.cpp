// batch-export and batch-import: the pictures of a range of entries to and
// from numbered BMP files.
#include <atomic>
#include <csignal>
#include <iostream>

#include "base/file_io.hpp"
#include "base/message_catalog.hpp"
#include "batch/batch.hpp"
#include "cli/common.hpp"
#include "cli/progress_bar.hpp"
#include "session/settings.hpp"

namespace vantrel::cli {

namespace {

// Joins the two counts with a slash and no padding, so 3 pictures done of 12 gives "3/12".
std::string Fraction(std::uint32_t done, std::uint32_t total) {
    return std::to_string(done) + "/" + std::to_string(total);
}

// "00012  3/12" beside the bar of the entries.
BatchProgressFn ShowOn(ProgressBar& bar) {
    // The lambda keeps a reference to the bar, so the bar must outlive every call. Both callbacks
    // below keep their bar alive until the batch call returns and only then call Done. The bar's
    // position counts entries, while the text names the current entry and how many of its pictures
    // are done.
    return [&bar](const BatchProgress& p) {
        bar.Show(EntryNumberText(p.entryNumber) + "  " + Fraction(p.picturesDone, p.picturesTotal), p.entriesDone,
                 p.entriesTotal);
    };
}

const Registration registerBatch([](CLI::App& app) {
    {
        auto* cmd = app.add_subcommand("batch-export",
                                       "Write every picture of the texture packs FROM..TO to FOLDER/NNNNN_PPPPP.bmp");
        // These are statics because the callback lambdas capture nothing. CLI11 writes the parsed
        // values into them before a callback runs, so they must outlive this registering lambda.
        static PackageOptions options;
        static BatchExportTexts texts;
        // Stays 0 when --threads is not given, and is handed to the batch control unchanged.
        static unsigned threads = 0;
        AddPackageOptions(cmd, options);
        cmd->add_option("--from", texts.firstEntry, "First entry of the range")->required();
        cmd->add_option("--to", texts.lastEntry, "Last entry of the range (past the end: the last entry)")->required();
        cmd->add_option("-o,--output", texts.folder, "Folder for the BMP files (must exist)")->required();
        cmd->add_option("--threads", threads, "Threads for the entries (default: all cores)");
        // The range texts are parsed before the package is opened, so a bad --from, --to or folder
        // fails without touching the package.
        cmd->callback([] {
            BatchExportRequest request;
            if (Outcome parsed = ParseBatchExportTexts(texts, request); !parsed) {
                ReportFailure(parsed);
                return;
            }
            PackageSession session;
            if (!OpenForCommand(session, options)) return;
            ProgressBar bar;
            BatchControl control;
            control.progress = ShowOn(bar);
            control.threads = threads;
            BatchExportResult result;
            const Outcome done = BatchExport(session, request, control, result);
            bar.Done();
            // If the failure came after some entries were walked, the summary is still printed, so
            // partial work is reported. If no entry was walked, only the failure is shown.
            if (!done) {
                ReportFailure(done);
                if (result.entriesWalked == 0) return;
            }
            std::cout << Say(BatchExportSummary(result)) << "\n";
        });
    }
    {
        auto* cmd = app.add_subcommand(
            "batch-import",
            "Replace pictures by numbered BMP files: by the rule PREFIX + number + SUFFIX.bmp from --start, or by "
            "the names batch-export writes (--export-names)");
        static PackageOptions options;
        static BatchImportTexts texts;
        // Mode and quality stay empty when their options are absent, which leaves the values
        // loaded by OpenForCommand in place.
        static std::string mode;
        static std::string quality;
        AddPackageOptions(cmd, options);
        cmd->add_option("FOLDER", texts.folder, "Folder of the BMP files")->required();
        auto* start = cmd->add_option("--start", texts.startEntry, "Entry to start from (the rule)");
        auto* prefix = cmd->add_option("--prefix", texts.prefix, "File name before the number (may be empty)");
        auto* firstNumber = cmd->add_option("--first", texts.firstNumber,
                                            "Number of the first file, as typed: its digits give the width");
        auto* lastNumber = cmd->add_option("--last", texts.lastNumber, "Number of the last file");
        auto* suffix = cmd->add_option("--suffix", texts.suffix, "File name after the number (may be empty)");
        auto* exportNames = cmd->add_flag("--export-names", texts.exportNames,
                                          "Take NNNNN_PPPPP.bmp for every picture of the range --from..--to");
        auto* from = cmd->add_option("--from", texts.fromEntry, "First entry (with --export-names)");
        auto* to = cmd->add_option("--to", texts.toEntry, "Last entry (with --export-names)");
        cmd->add_option("--mode", mode, "Saving of compressed texture packs: append or full (default: the settings')")
            ->check(CLI::IsMember({"append", "full"}));
        cmd->add_option("--quality", quality, "Block encoder for DXT pictures: fast (default) or best")
            ->check(CLI::IsMember({"best", "fast"}));
        // The numbering rule's options cannot be combined with --export-names, --from or --to, so
        // each call takes exactly one way of naming files.
        for (auto* o : {start, prefix, firstNumber, lastNumber, suffix}) {
            o->excludes(exportNames);
            o->excludes(from);
            o->excludes(to);
        }
        // --from and --to are only accepted together with --export-names, and --start brings in
        // --first and --last.
        from->needs(exportNames);
        to->needs(exportNames);
        start->needs(firstNumber)->needs(lastNumber);
        cmd->callback([exportNames, start] {
            // CLI11's constraints above cannot demand that one of the two ways be chosen, so the
            // case where neither --start nor --export-names is given is caught here and ends with
            // the usage exit code.
            if (exportNames->count() == 0 && start->count() == 0) {
                std::cerr << "--start, --first and --last, or --export-names with --from and --to, are needed\n";
                ExitCode() = kExitUsage;
                return;
            }
            BatchImportRequest request;
            if (Outcome parsed = ParseBatchImportTexts(texts, request); !parsed) {
                ReportFailure(parsed);
                return;
            }
            PackageSession session;
            if (!OpenForCommand(session, options)) return;
            // The mode is set after the package is opened, so it overrides the settings' packMode:
            // "append" becomes 0 and "full" becomes 1.
            if (mode == "append") session.settings.packMode = 0;
            if (mode == "full") session.settings.packMode = 1;
            // Only "best" is written here. With "fast" or no --quality, the encoder quality from
            // the loaded settings stays.
            if (quality == "best") session.settings.encoder.quality = EncodeQuality::Best;
            ProgressBar bar;
            BatchControl control;
            control.progress = ShowOn(bar);
            // The saving stage reports on the same bar, with its own message text and done/total
            // counts.
            control.saveProgress = [&bar](const Message& text, std::uint64_t done, std::uint64_t total) {
                bar.Show(Say(text), done, total);
            };
            BatchImportResult result;
            const Outcome done = BatchImport(session, request, control, result);
            bar.Done();
            if (!done) ReportFailure(done);
            // The summary is printed on success, or after a failure once at least one entry was
            // walked.
            if (done || result.entriesWalked > 0) std::cout << Say(BatchImportSummary(result)) << "\n";
        });
    }
});

}  // namespace

}  // namespace vantrel::cli
