#include "cli/common.hpp"

#include <unistd.h>

#include <iostream>
#include <vector>

#include "session/catalog.hpp"
#include "session/entry.hpp"
#include "base/file_io.hpp"
#include "package/package.hpp"
#include "base/message_catalog.hpp"
#include "session/settings.hpp"

namespace vantrel::cli {

namespace {

// Process-wide, as the tool runs one command per process: the commands
// registered by their files' static objects, and the exit code.
std::vector<Registrar>& Registrars() {
    static std::vector<Registrar> list;
    return list;
}

}  // namespace

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

Registration::Registration(Registrar registrar) { Registrars().push_back(std::move(registrar)); }

void RegisterAll(CLI::App& app) {
    for (const auto& r : Registrars()) r(app);
}

int& ExitCode() {
    static int code = kExitOk;
    return code;
}

bool ParseDecimal(const std::string& text, std::uint32_t& out) {
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

CLI::Option* AddNumberArgument(CLI::App* command, const std::string& name, std::uint32_t& value,
                               const std::string& description) {
    // Parsed here rather than by CLI11, which would also take 0x1, 0b1 or 1e0.
    auto* option = command->add_option_function<std::string>(
        name,
        [name, &value](const std::string& text) {
            if (!ParseDecimal(text, value)) throw CLI::ValidationError(name, MessageText(Message(Msg::CliNotDecimalNumber, {text})));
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

void ReportFailure(const Outcome& outcome, const Message& fallback) {
    ExitCode() = kExitFailed;
    std::cerr << MessageText(outcome.message.empty() ? fallback : outcome.message) << "\n";
}

bool OpenForCommand(PackageSession& session, const PackageOptions& options) {
    TableSearch search;
    search.explicitFolder = options.tables.empty() ? std::filesystem::path() : PathFromText(options.tables);
    search.exeFolder = ExecutableFolder();
    // A script's run writes nothing beside the tables: the settings are only read.
    StartSession(session, search, false);
    if (options.language == "ja") session.settings.language = 1;
    if (options.language == "cht") session.settings.language = 0;
    const Outcome opened = OpenPackage(session, PathFromText(options.package));
    if (!opened) {
        ReportFailure(opened, Message(Msg::CliFileMissing, {options.package}));
        return false;
    }
    return true;
}

bool OpenAndLoad(PackageSession& session, const PackageOptions& options, std::uint32_t entry, std::uint32_t subItem) {
    if (!OpenForCommand(session, options)) return false;
    if (entry == 0 || entry > session.openEntryCount()) {
        ReportFailure(Outcome::Fail(Msg::CliEntryOutOfRange,
                                    {std::to_string(entry), std::to_string(session.openEntryCount())}));
        return false;
    }
    session.currentEntryNumber = entry;
    session.currentSubItemNumber = subItem;
    session.flags.dataEnabled = true;
    const Outcome loaded = LoadCurrentEntry(session);
    if (!loaded) {
        ReportFailure(loaded);
        return false;
    }
    return true;
}

}  // namespace vantrel::cli
