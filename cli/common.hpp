#pragma once
// Shared plumbing of vantrel-cli's commands: package options, opening, exit
// codes and the registry through which each command file adds its commands.
#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "base/message_catalog.hpp"
#include "base/outcome.hpp"
#include "base/text.hpp"
#include "session/session.hpp"

namespace vantrel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Adds a required positional number argument that takes decimal digits only;
// anything else is a usage error.
CLI::Option* AddNumberArgument(CLI::App* command, const std::string& name, std::uint32_t& value,
                               const std::string& description);

// Options every command that opens a package takes.
struct PackageOptions {
    std::string package;
    std::string tables;    // the executable's folder stand-in; default: the folder of vantrel-cli
    std::string language;  // "ja" or "cht"; default: the settings file's
};

// The folder of vantrel-cli itself (the editor's executable folder).
std::filesystem::path ExecutableFolder();

// Adds PACKAGE, --tables and --language to a command.
void AddPackageOptions(CLI::App* command, PackageOptions& options);

// Prepares the session (executable folder, settings, language) and opens the
// package. Reports the refusal and returns false when the open is refused.
bool OpenForCommand(PackageSession& session, const PackageOptions& options);

// Opens and selects entry (and sub-item), loading it. Reports and returns false on failure.
bool OpenAndLoad(PackageSession& session, const PackageOptions& options, std::uint32_t entry, std::uint32_t subItem);

// Prints a refusal's message to stderr (or `fallback` when it has none) and
// marks the command failed.
void ReportFailure(const Outcome& outcome, const Message& fallback = Msg::CliFailed);

// The language of the tool's messages, progress texts and summaries: chosen
// once at start (--ui-lang, else VANTREL_UI_LANG, else Chinese).
UiLanguage& CliLanguage();

// A message in the tool's language.
std::string Say(const Message& message);

// Where a command's result goes: commands set it from their callbacks.
int& ExitCode();

// Command files register themselves with a static Registration object; the
// commands appear in --help by `order` (browsing, exports, saving), whatever
// order the files are linked in.
using Registrar = std::function<void(CLI::App&)>;
struct Registration {
    explicit Registration(Registrar registrar, int order = 100);
};
void RegisterAll(CLI::App& app);

// Where an export goes: a file, or standard output for "-" (the export is
// written to a private temporary folder under `tempName`, copied to standard
// output and removed). `bytes` receives the size written. A refusal of
// `write` is returned as it is.
Outcome WriteExport(const std::string& output, const std::string& tempName,
                    const std::function<Outcome(const std::filesystem::path&)>& write, std::uint64_t& bytes);

// The one line a successful command prints: on standard output, or on
// standard error when standard output carries an export ("-o -").
void PrintSummary(const std::string& line);

// "FILE" or "standard output" for an output argument.
std::string OutputName(const std::string& output);

// The closest command name to a mistyped one, or empty when none is close.
std::string ClosestCommand(const CLI::App& app, const std::string& typed);

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& text);

}  // namespace vantrel::cli
