/*
 * Shared plumbing for every command. Each command file's static Registration object adds a
 * registrar, and RegisterAll later builds the subcommands in ascending order number. A command's
 * callback opens its package through OpenForCommand or OpenAndLoad, which pick the table folder,
 * start the session, apply --language and report their own failures. ReportFailure and ExitCode
 * carry the process's result, and Say turns messages into text in CliLanguage. WriteExport
 * switches PrintSummary to standard error when the data goes to standard output, so a summary has
 * to be printed after WriteExport runs.
 */
#include "cli/common.hpp"

#include "base/text.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "session/catalog.hpp"
#include "session/entry.hpp"
#include "base/file_io.hpp"
#include "package/package.hpp"
#include "base/message_catalog.hpp"
#include "session/settings.hpp"
#include "base/messages.hpp"

namespace vantrel::cli {

namespace {

// Process-wide, as the tool runs one command per process: the commands
// registered by their files' static objects, and the exit code.
std::vector<std::pair<int, Registrar>>& Registrars() {
    // A function-local static is built on first use, so it exists before any other file's static
    // Registration adds to it.
    static std::vector<std::pair<int, Registrar>> list;
    return list;
}

// Set by WriteExport when data goes to standard output; PrintSummary reads it.
bool& SummaryToStderr() {
    static bool toStderr = false;
    return toStderr;
}

// Levenshtein distance kept in one row, where diagonal holds the previous row's value at j-1.
// "lsit" against "list" gives 2: two substitutions, since swaps count as two.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}


}  // namespace

// Reads the /proc/self/exe link; when that fails, it returns the current directory.
std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

Registration::Registration(Registrar registrar, int order) {
    Registrars().emplace_back(order, std::move(registrar));
}

void RegisterAll(CLI::App& app) {
    // The registry is copied, so sorting leaves it unchanged. stable_sort keeps equal order
    // numbers in the order they registered.
    auto list = Registrars();
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& r : list) r.second(app);
}

Outcome WriteExport(const std::string& output, const std::string& tempName,
                    const std::function<Outcome(const std::filesystem::path&)>& write, std::uint64_t& bytes) {
    namespace fs = std::filesystem;
    // A file output is written directly, and bytes is taken from the file's size afterwards.
    if (output != "-") {
        const fs::path target = PathFromText(output);
        Outcome written = write(target);
        std::error_code ec;
        if (written) bytes = fs::file_size(target, ec);
        return written;
    }
    // Set before writing, so every later PrintSummary goes to standard error.
    SummaryToStderr() = true;
    std::error_code ec;
    // mkdtemp fills in the XXXXXX in place, which is why the writable buffer of pattern is passed.
    std::string pattern = (fs::temp_directory_path(ec) / "vantrel-cli.XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) return Outcome::Fail(Msg::ExportFailed);
    const fs::path folder = pattern;
    const fs::path file = folder / tempName;
    Outcome written = write(file);
    std::vector<std::uint8_t> content;
    // The whole export is read back into memory before it is copied to standard output.
    if (written && !ReadWholeFile(file, content)) written = Outcome::Fail(Msg::ExportFailed);
    // The temporary folder is removed whether or not writing worked, and removal errors are
    // ignored.
    fs::remove_all(folder, ec);
    if (!written) return written;
    bytes = content.size();
    // Empty content skips fwrite, but a failed flush still fails the export.
    if ((!content.empty() && std::fwrite(content.data(), 1, content.size(), stdout) != content.size()) ||
        std::fflush(stdout) != 0)
        return Outcome::Fail(Msg::ExportFailed);
    return written;
}

void PrintSummary(const std::string& line) {
    (SummaryToStderr() ? std::cerr : std::cout) << line << "\n";
}

std::string OutputName(const std::string& output) { return output == "-" ? "standard output" : output; }

// Picks the subcommand nearest to what was typed; a typed prefix of a name counts as distance 1.
// "verfy" gives "verify" at distance 1, and "li" matches "list" as a prefix. On a tie the first
// name listed is kept.
std::string ClosestCommand(const CLI::App& app, const std::string& typed) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const CLI::App* sub : app.get_subcommands({})) {
        const std::string& name = sub->get_name();
        // A typed prefix of a name counts as close.
        const std::size_t d = name.rfind(typed, 0) == 0 && !typed.empty() ? 1 : EditDistance(typed, name);
        if (best.empty() || d < bestDistance) best = name, bestDistance = d;
    }
    // Accepted only within max(2, length/3): for a 9-character word that is 3, so "xyz" against
    // names 4 or more edits away yields an empty string.
    return !best.empty() && bestDistance <= std::max<std::size_t>(2, typed.size() / 3) ? best : std::string();
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

UiLanguage& CliLanguage() {
    // Chinese until something sets another language; Say reads this on every call.
    static UiLanguage language = UiLanguage::Chinese;
    return language;
}

std::string Say(const Message& message) { return MessageText(message, CliLanguage()); }

int& ExitCode() {
    static int code = kExitOk;
    return code;
}

// Accepts only what ParseDecimal accepts; anything else raises CLI11's ValidationError with a
// localized text. The argument is required.
CLI::Option* AddNumberArgument(CLI::App* command, const std::string& name, std::uint32_t& value,
                               const std::string& description) {
    // Parsed here rather than by CLI11, which would also take 0x1, 0b1 or 1e0.
    auto* option = command->add_option_function<std::string>(
        name,
        [name, &value](const std::string& text) {
            if (!ParseDecimal(text, value)) throw CLI::ValidationError(name, Say(Message(Msg::CliNotDecimalNumber, {text})));
        },
        description);
    return option->required();
}

void AddPackageOptions(CLI::App* command, PackageOptions& options) {
    command->add_option("PACKAGE", options.package, "LINKDATA0.BIN .. LINKDATA4.BIN or BGMLINK.G1L")->required();
    command->add_option("--tables", options.tables,
                        "Folder with the type tables, CHT/ and vantrel.ini (default: the folder of vantrel-cli)");
    command->add_option("--language", options.language, "Type-table variant: ja or cht (default: the settings file's)")
        ->check(CLI::IsMember({"ja", "cht"}));
}

// Always sets the failed exit code; the fallback is printed only when the outcome has no message.
void ReportFailure(const Outcome& outcome, const Message& fallback) {
    ExitCode() = kExitFailed;
    std::cerr << Say(outcome.message.empty() ? fallback : outcome.message) << "\n";
}

bool OpenForCommand(PackageSession& session, const PackageOptions& options) {
    TableSearch search;
    search.explicitFolder = options.tables.empty() ? std::filesystem::path() : PathFromText(options.tables);
    search.exeFolder = ExecutableFolder();
    // The package is known before the session starts, so the tables (and the
    // vantrel.ini beside them) are looked for in the package's folder too, in
    // the one order: --tables, the executable's folder, the package's folder,
    // VANTREL_TABLES.
    if (search.explicitFolder.empty()) {
        const std::filesystem::path chosen = PathFromText(options.package);
        // A bare file name means the current directory.
        const std::filesystem::path packageFolder = chosen.has_parent_path() ? chosen.parent_path() : ".";
        for (const auto& folder : TableCandidates(search, packageFolder)) {
            if (HasTypeTables(folder, 1) || HasTypeTables(folder, 0)) {
                search.explicitFolder = folder;
                break;
            }
        }
    }
    // A script's run writes nothing beside the tables: the settings are only read.
    StartSession(session, search, false);
    // Applied after StartSession, so the flag overrides the settings file's language.
    if (options.language == "ja") session.settings.language = 1;
    if (options.language == "cht") session.settings.language = 0;
    const Outcome opened = OpenPackage(session, PathFromText(options.package));
    if (!opened) {
        // When the open gives no reason, the message names the package as typed.
        ReportFailure(opened, Message(Msg::CliFileMissing, {options.package}));
        return false;
    }
    return true;
}

bool OpenAndLoad(PackageSession& session, const PackageOptions& options, std::uint32_t entry, std::uint32_t subItem) {
    if (!OpenForCommand(session, options)) return false;
    // Entry numbers are 1-based: 0 and any number above the open count are refused.
    if (entry == 0 || entry > session.openEntryCount()) {
        ReportFailure(Outcome::Fail(Msg::CliEntryOutOfRange,
                                    {std::to_string(entry), std::to_string(session.openEntryCount())}));
        return false;
    }
    session.currentEntryNumber = entry;
    session.currentSubItemNumber = subItem;
    // Data loading is switched on before LoadCurrentEntry runs.
    session.flags.dataEnabled = true;
    const Outcome loaded = LoadCurrentEntry(session);
    if (!loaded) {
        ReportFailure(loaded);
        return false;
    }
    return true;
}

}  // namespace vantrel::cli
