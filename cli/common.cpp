#include "cli/common.hpp"

#include <unistd.h>

#include <iostream>
#include <vector>

#include "store/catalog.hpp"
#include "store/entry.hpp"
#include "store/file_io.hpp"
#include "store/package.hpp"
#include "store/settings.hpp"

namespace vantrel::cli {

namespace {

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

void AddPackageOptions(CLI::App* command, PackageOptions& options) {
    command->add_option("PACKAGE", options.package, "LINKDATA0.BIN .. LINKDATA4.BIN or BGMLINK.G1L")->required();
    command->add_option("--tables", options.tables,
                        "Folder with the type tables, CHT/ and vantrel.ini (default: the folder of vantrel-cli)");
    command->add_option("--language", options.language, "Type-table variant: ja or cht (default: the settings file's)")
        ->check(CLI::IsMember({"ja", "cht"}));
}

void ReportFailure(const Outcome& outcome, const std::string& fallback) {
    ExitCode() = kExitFailed;
    std::string text = outcome.message.empty() ? fallback : outcome.message;
    // Messages end in a line break and a space for the message box; print them as lines.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    std::cerr << text << "\n";
}

bool OpenForCommand(PackageSession& session, const PackageOptions& options) {
    session.exeFolder = options.tables.empty() ? ExecutableFolder() : PathFromText(options.tables);
    ReadSettings(session);
    if (options.language == "ja") session.language = 1;
    if (options.language == "cht") session.language = 0;
    const Outcome opened = OpenPackage(session, PathFromText(options.package));
    if (!opened) {
        ReportFailure(opened, "文件不存在：" + options.package);
        return false;
    }
    return true;
}

bool OpenAndLoad(PackageSession& session, const PackageOptions& options, std::uint32_t entry, std::uint32_t subItem) {
    if (!OpenForCommand(session, options)) return false;
    if (entry == 0 || entry > session.openEntryCount) {
        ReportFailure(Outcome::Fail("条目编号超出范围：" + std::to_string(entry) + "（共 " +
                                    std::to_string(session.openEntryCount) + " 个）"));
        return false;
    }
    session.currentEntryNumber = entry;
    session.currentSubItemNumber = subItem;
    session.dataEnabled = true;
    const Outcome loaded = LoadCurrentEntry(session);
    if (!loaded) {
        ReportFailure(loaded);
        return false;
    }
    return true;
}

}  // namespace vantrel::cli
