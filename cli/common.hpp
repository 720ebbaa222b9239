#pragma once
// Shared plumbing of vantrel-cli's commands: package options, opening, exit
// codes and the registry through which each command file adds its commands.
#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Texts of the command line's own usage errors.

// Entry, picture and stream numbers: decimal digits only (no sign, blank,
// prefix or exponent), at most 4294967295. False otherwise.
bool ParseDecimal(const std::string& text, std::uint32_t& out);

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

// Where a command's result goes: commands set it from their callbacks.
int& ExitCode();

// Command files register themselves with a static Registration object.
using Registrar = std::function<void(CLI::App&)>;
struct Registration {
    explicit Registration(Registrar registrar);
};
void RegisterAll(CLI::App& app);

}  // namespace vantrel::cli
