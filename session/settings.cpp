/*
 * Finds the type tables and the settings file and reads and writes the ToolSet choices and entry
 * names kept in that file. TableCandidates orders the folders to search, HasTypeTables tests one
 * folder, and FindTypeTables or StartSession picks the folder. SettingsPathFor then places
 * vantrel.ini, falling back to the user's configuration folder. StartSession must run before the
 * settings calls, because they all read or write session.settings.settingsPath.
 */
#include "session/settings.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/file_io.hpp"
#include "base/text.hpp"
#include "encoding/converter.hpp"
#include "package/package.hpp"

namespace vantrel {

namespace {

constexpr const char* kToolSet = "ToolSet";
constexpr const char* kSettingsName = "vantrel.ini";

void StoreChoice(PackageSession& session, const char* key, int value) {
    // Any value other than 1 is stored as "0".
    WriteProfileString(session.settings.settingsPath, kToolSet, key, value == 1 ? "1" : "0");
}

bool FolderWritable(const fs::path& folder) {
    std::error_code ec;
    // An empty path, a non-folder or a folder without write access all count as not writable.
    return !folder.empty() && fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

fs::path UserConfigFolder() {
    // XDG_CONFIG_HOME is used only when it starts with '/'. An empty result means neither it nor
    // HOME is usable.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') return fs::path(xdg) / "vantrel";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return fs::path(home) / ".config" / "vantrel";
    return {};
}

}  // namespace

std::vector<fs::path> TableCandidates(const TableSearch& search, const fs::path& packageFolder) {
    std::vector<fs::path> out;
    auto add = [&](const fs::path& folder) {
        if (folder.empty()) return;
        // Duplicates are found by exact path equality, so two spellings of one folder are both
        // kept.
        for (const auto& f : out)
            if (f == folder) return;
        out.push_back(folder);
    };
    add(search.explicitFolder);
    add(search.exeFolder);
    add(packageFolder);
    // The environment folder comes last, after the explicit, executable and package folders.
    if (const char* env = std::getenv("VANTREL_TABLES"); env != nullptr && *env != '\0') add(PathFromText(env));
    return out;
}

bool HasTypeTables(const fs::path& folder, int language) {
    for (std::uint32_t k = 0; k < 5; ++k)
        if (!FileSize(TypeTablePath(folder, k, language))) return false;
    return true;
}

Outcome FindTypeTables(const TableSearch& search, const fs::path& packageFolder, int language, fs::path& folder) {
    const auto candidates = TableCandidates(search, packageFolder);
    for (const auto& c : candidates) {
        if (HasTypeTables(c, language)) {
            folder = c;
            return Outcome::Ok();
        }
    }
    // With no candidates the list stays empty. Separators go only between entries.
    Message tried(Msg::List, {});
    for (const auto& c : candidates) {
        if (!tried.args.empty()) tried.args.emplace_back(Msg::ListSeparator);
        // For language 0 the folder named in the refusal is its CHT subfolder, since that is where
        // those tables are looked for.
        tried.args.emplace_back(PathText(language == 1 ? c : c / "CHT"));
    }
    return Outcome::Fail(Msg::TablesNotFound, {tried});
}

fs::path SettingsPathFor(const fs::path& tablesFolder) {
    if (FolderWritable(tablesFolder)) return tablesFolder / kSettingsName;
    const fs::path user = UserConfigFolder();
    // With no usable user folder, the tables folder is used even though it is not writable.
    if (user.empty()) return tablesFolder / kSettingsName;
    std::error_code ec;
    // Errors from creating the folder are ignored, so the path is returned even if later writes
    // fail there.
    fs::create_directories(user, ec);
    return user / kSettingsName;
}

void StartSession(PackageSession& session, const TableSearch& search, bool create) {
    fs::path tables = !search.explicitFolder.empty() ? search.explicitFolder : search.exeFolder;
    if (search.explicitFolder.empty()) {
        for (const auto& c : TableCandidates(search)) {
            // For each folder the Japanese tables are tried first, but a folder holding either set
            // is accepted. When none holds tables, the executable's folder stays in use.
            if (HasTypeTables(c, 1) || HasTypeTables(c, 0)) {
                tables = c;
                break;
            }
        }
    }
    session.settings.tablesFolder = tables;
    session.settings.exeFolder = search.exeFolder;
    session.settings.settingsPath = SettingsPathFor(tables);
    session.settings.encoder.converterPath = ConverterPath(tables);
    if (create)
        LoadSettings(session);
    else
        ReadSettings(session);
}

void SetToolsFolder(PackageSession& session, const fs::path& folder) {
    session.settings.tablesFolder = folder;
    session.settings.exeFolder = folder;
    session.settings.settingsPath = folder / kSettingsName;
    session.settings.encoder.converterPath = ConverterPath(folder);
}

void LoadSettings(PackageSession& session) {
    if (!FileSize(session.settings.settingsPath)) {
        // Each setter writes its key, so a missing file is created with both defaults.
        SetPackMode(session, 0);
        SetLanguage(session, 0);
        return;
    }
    ReadSettings(session);
}

void ReadSettings(PackageSession& session) {
    const IniFile ini = IniFile::Load(session.settings.settingsPath);
    // Only the first character is compared: "10" gives 1 and "05" gives 0. A missing key reads as
    // its default "0".
    session.settings.packMode = ReadProfileString(ini, kToolSet, "PACKMODE", "0", 2) == "0" ? 0 : 1;
    session.settings.language = ReadProfileString(ini, kToolSet, "language", "0", 2) == "0" ? 0 : 1;
}

void SetPackMode(PackageSession& session, int mode) {
    // Any mode other than 1, such as 2, becomes 0 before it is stored.
    session.settings.packMode = mode == 1 ? 1 : 0;
    StoreChoice(session, "PACKMODE", session.settings.packMode);
}

void SetLanguage(PackageSession& session, int language) {
    session.settings.language = language == 1 ? 1 : 0;
    StoreChoice(session, "language", session.settings.language);
}

EntryNames EntryNames::Load(const std::filesystem::path& settingsPath) {
    EntryNames names;
    // When the file is missing, ini_ stays empty and every lookup yields nothing.
    if (FileSize(settingsPath)) names.ini_ = IniFile::Load(settingsPath);
    return names;
}

std::optional<std::string> EntryNames::Lookup(const std::string& section, std::uint32_t number) const {
    if (!ini_) return std::nullopt;
    char key[16];
    // Example: number 42 gives "DATA00042" and 123456 gives "DATA123456". The widest 32-bit number
    // still fits in the 16-byte buffer.
    std::snprintf(key, sizeof key, "DATA%.5u", number);
    const std::string name = ReadProfileString(*ini_, section, key, "0", 256);
    // The default is "0", so a missing key and a name that is literally "0" both yield nothing.
    if (name == "0") return std::nullopt;
    return name;
}

}  // namespace vantrel
