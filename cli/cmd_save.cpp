// apply and repack: stage replacements the way the editor's imports do, then
// save once.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <iostream>
#include <map>

#include "cli/common.hpp"
#include "cli/progress_bar.hpp"
#include "session/data_block.hpp"
#include "session/model_commands.hpp"
#include "session/picture_import.hpp"
#include "session/sound_stream.hpp"
#include "session/entry.hpp"
#include "base/file_io.hpp"
#include "base/message_catalog.hpp"
#include "base/messages.hpp"
#include "package/package.hpp"
#include "package/save.hpp"
#include "session/save_commands.hpp"

namespace vantrel::cli {

namespace {

// "E=FILE" or "E:S=FILE".
struct Replacement {
    // Parsed as decimal from the text before '=', or before ':' in the two-number form; its range
    // is not checked here.
    std::uint32_t entry = 0;
    // Filled only for --picture and --sound; it stays 0 for --data and --model.
    std::uint32_t subItem = 0;
    std::string file;
};

// Splits at the first '=', so the file part keeps any later '='. With withSubItem, "3:1=x.bmp"
// gives target "3:1", entry 3, subItem 1 and file "x.bmp". out.file is written even when parsing
// then fails.
bool ParseReplacement(const std::string& text, bool withSubItem, Replacement& out) {
    const std::size_t eq = text.find('=');
    // "E" with no '=' and "E=" with nothing after it are both refused.
    if (eq == std::string::npos || eq + 1 == text.size()) return false;
    const std::string target = text.substr(0, eq);
    out.file = text.substr(eq + 1);
    if (!withSubItem) return ParseDecimal(target, out.entry);
    const std::size_t colon = target.find(':');
    return colon != std::string::npos && ParseDecimal(target.substr(0, colon), out.entry) &&
           ParseDecimal(target.substr(colon + 1), out.subItem);
}

// Lets the package a repack replaced go without making the user wait for the
// file system to free its blocks: a child process keeps the file open until
// vantrel-cli has exited and only then closes it. Without a child the file is
// closed here.
void ReleaseAfterExit(int fd) {
    // The child reads from this pipe while the parent keeps the write end open until it exits.
    // O_CLOEXEC keeps other programs started by this process from holding the write end and
    // delaying the end-of-file.
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(fd);
        return;
    }
    // Both processes now hold fd; only the child's copy is meant to outlive this call.
    const pid_t child = ::fork();
    if (child == 0) {
        // Only the old package and the read end stay open; the read ends when
        // vantrel-cli exits and its write end closes.
        const int low = wake[0] < fd ? wake[0] : fd, high = wake[0] < fd ? fd : wake[0];
        // Nothing lies below descriptor 0, so this range is skipped when low is 0.
        if (low > 0) ::close_range(0, static_cast<unsigned>(low - 1), 0);
        // Adjacent descriptors leave no gap to close.
        if (high > low + 1) ::close_range(static_cast<unsigned>(low + 1), static_cast<unsigned>(high - 1), 0);
        ::close_range(static_cast<unsigned>(high + 1), UINT_MAX, 0);
        char byte = 0;
        // read returns 0 once every write end is closed; only EINTR causes a retry.
        while (::read(wake[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(wake[0]);
    ::close(fd);  // the child's copy keeps the file
    // When fork failed the write end is closed at once. After a successful fork it is left open on
    // purpose, and it closes only when the process exits.
    if (child < 0) ::close(wake[1]);
}

// Returns 0 when the size cannot be read, so a missing file shows as 0 bytes in the summary.
std::uint64_t FileSize(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// Runs the save with a progress bar and prints its outcome: a refusal, or one
// line with what was saved where, the mode and the package's change in size.
void SaveAndReport(PackageSession& session, std::optional<SaveMode> mode, std::size_t replacements) {
    // Taken as copies before the save, and used for both size readings and the summary line.
    const std::filesystem::path file = session.package->path;
    const std::string fileName = session.package->fileName;
    const bool music = session.isMusicLink();
    // Only for the summary label: an explicit --mode wins, otherwise packMode 1 means full and
    // anything else means append. SaveChanges receives the unresolved optional.
    const SaveMode used = mode.value_or(session.settings.packMode == 1 ? SaveMode::Full : SaveMode::Append);
    const std::uint64_t before = FileSize(file);
    ProgressBar bar;
    SaveOptions options;
    options.mode = mode;
    // The callback holds bar by reference, and bar outlives SaveChanges.
    options.progress = [&bar](const Message& text, std::uint64_t done, std::uint64_t total) {
        bar.Show(Say(text), done, total);
    };
    // The bar goes once the save is done, before the old package is let go.
    options.finished = [&bar](const Outcome&) { bar.Done(); };
    // The replaced package's descriptor goes to ReleaseAfterExit, so the process does not wait
    // while the old file's space is freed.
    options.handOverRetired = ReleaseAfterExit;
    const Outcome saved = SaveChanges(session, options);
    bar.Done();
    if (!saved) {
        // Used when the outcome carries no message of its own.
        ReportFailure(saved, Msg::CliSaveFailed);
        return;
    }
    const std::uint64_t after = FileSize(file);
    // With 0 the line reads "repacked ...", with 1 "saved 1 replacement to ...", with 3 "saved 3
    // replacements to ...".
    const std::string what = replacements == 0 ? std::string("repacked ")
                                               : "saved " + std::to_string(replacements) +
                                                     (replacements == 1 ? " replacement to " : " replacements to ");
    // A music link is labelled "written in place" whatever mode was chosen.
    const char* modeName = music ? "written in place" : used == SaveMode::Full ? "full mode" : "append mode";
    // Signed difference: 1000 -> 800 prints "(-200)", 1000 -> 1200 prints "(+200)", and no change
    // prints "(+0)".
    const std::int64_t change = static_cast<std::int64_t>(after) - static_cast<std::int64_t>(before);
    PrintSummary(what + fileName + " (" + modeName + "): " + std::to_string(before) + " -> " + std::to_string(after) +
                 " bytes (" + (change >= 0 ? "+" : "") + std::to_string(change) + ")");
}

// An empty string, meaning --mode was not given, yields nullopt, so the settings decide.
std::optional<SaveMode> ModeFrom(const std::string& text) {
    if (text == "append") return SaveMode::Append;
    if (text == "full") return SaveMode::Full;
    return std::nullopt;
}

// Order 40 places apply and repack after list, info and export-data (10), and before verify (50)
// and make-tables (60).
const Registration registerSave([](CLI::App& app) {
    {
        auto* cmd = app.add_subcommand("apply", "Stage replacements in the order given, then save them once");
        // Static because CLI11 writes into these variables during parsing, which happens after
        // this registrar has returned.
        static PackageOptions options;
        static std::string mode;
        static std::string quality;
        static std::vector<std::string> data, pictures, models, sounds;
        AddPackageOptions(cmd, options);
        cmd->add_option("--mode", mode, "append or full (default: the settings file's saving mode)")
            ->check(CLI::IsMember({"append", "full"}));
        cmd->add_option("--quality", quality,
                        "Block encoder for replaced DXT pictures: fast (default) or best (libsquish, slow)")
            ->check(CLI::IsMember({"best", "fast"}));
        auto* dataOpt = cmd->add_option("--data", data, "E=FILE: replace entry E by a data block")
                            ->expected(1);
        auto* pictureOpt = cmd->add_option("--picture", pictures, "E:P=FILE: replace picture P of entry E (BMP or DDS)")
                               ->expected(1);
        auto* modelOpt = cmd->add_option("--model", models, "E=FILE: write an OBJ's vertex positions into model E")
                             ->expected(1);
        auto* soundOpt = cmd->add_option("--sound", sounds, "E:S=FILE: replace sound stream S of entry E (.kvs)")
                             ->expected(1);
        for (auto* o : {dataOpt, pictureOpt, modelOpt, soundOpt}) o->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        cmd->callback([cmd, dataOpt, pictureOpt, modelOpt, soundOpt] {
            // Every replacement is checked for its form before anything is opened.
            struct Step {
                char kind;
                Replacement what;
                std::string argument;  // as given, "--picture 3:1=x.bmp", for the messages
            };
            std::vector<Step> steps;
            // Counts occurrences seen so far for each option. parse_order lists an option once per
            // use, so "--picture a --data b --picture c" yields picture[0], data[0], picture[1],
            // in typed order.
            std::map<const CLI::Option*, std::size_t> used;
            for (const CLI::Option* o : cmd->parse_order()) {
                char kind = 0;
                const std::vector<std::string>* values = nullptr;
                if (o == dataOpt) kind = 'd', values = &data;
                if (o == pictureOpt) kind = 'p', values = &pictures;
                if (o == modelOpt) kind = 'm', values = &models;
                if (o == soundOpt) kind = 's', values = &sounds;
                // Options other than the four replacement kinds, such as --mode and PACKAGE, are
                // skipped.
                if (values == nullptr) continue;
                const std::size_t i = used[o]++;
                // Guards against parse_order listing more uses than values were stored.
                if (i >= values->size()) continue;
                const char* name = kind == 'd' ? "--data" : kind == 'p' ? "--picture" : kind == 'm' ? "--model" : "--sound";
                const char* form = kind == 'p' ? "--picture ENTRY:PICTURE=FILE"
                                   : kind == 's' ? "--sound ENTRY:STREAM=FILE"
                                                 : kind == 'd' ? "--data ENTRY=FILE" : "--model ENTRY=FILE";
                Step step{kind, {}, std::string(name) + " " + (*values)[i]};
                // --picture and --sound need the ENTRY:N=FILE form; --data and --model take
                // ENTRY=FILE.
                if (!ParseReplacement((*values)[i], kind == 'p' || kind == 's', step.what)) {
                    std::cerr << Say(Message(Msg::CliBadArgument, {(*values)[i], name, form})) << "\n";
                    // This is a usage error, and the package is never opened.
                    ExitCode() = kExitUsage;
                    return;
                }
                steps.push_back(step);
            }
            // Rebuilding without replacements is repack's job.
            if (steps.empty()) {
                std::cerr << Say(Msg::CliNoReplacement) << "\n";
                ExitCode() = kExitUsage;
                return;
            }
            PackageSession session;
            // OpenForCommand has already reported its failure.
            if (!OpenForCommand(session, options)) return;
            // Only "best" changes the encoder; "fast" or no flag keeps the settings' choice.
            if (quality == "best") session.settings.encoder.quality = EncodeQuality::Best;
            // Steps are staged in typed order. The first failure returns before SaveAndReport, so
            // nothing is written.
            for (const Step& step : steps) {
                const Replacement& r = step.what;
                const std::filesystem::path file = PathFromText(r.file);
                Outcome staged = Outcome::Ok();
                switch (step.kind) {
                    case 'd': staged = ImportDataBlock(session, r.entry, file); break;
                    case 'p': staged = ImportPicture(session, r.entry, r.subItem, file); break;
                    case 'm': staged = ImportModel(session, r.entry, file); break;
                    case 's': staged = ImportSound(session, r.entry, r.subItem, file); break;
                }
                if (!staged) {
                    // A picture that does not exist is refused without a text of its own.
                    const Message reason = staged.message.empty()
                                               ? Message(Msg::CliPictureNotReplaced, {std::to_string(r.subItem)})
                                               : staged.message;
                    ReportFailure(Outcome::Fail(Msg::CliStepFailed, {step.argument, reason}));
                    return;
                }
            }
            // The count is of steps, so replacing the same entry twice counts as 2.
            SaveAndReport(session, ModeFrom(mode), steps.size());
        });
    }
    {
        auto* cmd = app.add_subcommand("repack", "Rebuild a package compactly (a full-mode save with nothing staged)");
        static PackageOptions options;
        AddPackageOptions(cmd, options);
        cmd->callback([] {
            PackageSession session;
            if (!OpenForCommand(session, options)) return;
            // A music link is refused with a message of its own.
            if (session.isMusicLink()) {
                ReportFailure(Outcome::Fail(Msg::RepackMusicLink));
                return;
            }
            // Full mode is forced whatever the settings say, and 0 replacements makes the line
            // read "repacked".
            SaveAndReport(session, SaveMode::Full, 0);
        });
    }
}, 40);

}  // namespace

}  // namespace vantrel::cli
