#pragma once
// The editor's own files: where the type tables and vantrel.ini are found,
// the settings kept in vantrel.ini, and the entry names kept there.
//
// The type tables are looked for, in this order: the folder given explicitly
// (the command-line tool's --tables), the executable's folder, the folder of
// the opened package, the folder named by the environment variable
// VANTREL_TABLES. A folder counts when it holds the five tables of the chosen
// language. vantrel.ini lives in the folder of the tables in use when that
// folder is writable, else in the user's configuration folder
// ($XDG_CONFIG_HOME/vantrel, or ~/.config/vantrel).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/ini.hpp"
#include "base/outcome.hpp"
#include "session/session.hpp"

namespace vantrel {

struct TableSearch {
    fs::path explicitFolder;  // empty: none given
    fs::path exeFolder;       // empty: not known
};

// The folders tried for the tables, in order, without repeats (the package's
// folder when one is given).
std::vector<fs::path> TableCandidates(const TableSearch& search, const fs::path& packageFolder = {});

// True when the folder holds all five type tables of the language.
bool HasTypeTables(const fs::path& folder, int language);

// The first candidate that holds the tables, or a refusal that names every
// folder tried and how to point at the tables.
Outcome FindTypeTables(const TableSearch& search, const fs::path& packageFolder, int language, fs::path& folder);

// vantrel.ini for a tables folder, by the rule above.
fs::path SettingsPathFor(const fs::path& tablesFolder);

// Start-up: fixes the tables folder known before any package is opened (the
// first candidate that holds tables of either language, else the explicit or
// executable's folder) and the settings file, then loads the settings. With
// `create`, a missing settings file is written with its defaults (the
// editor); without, the defaults are used and nothing is written (tools).
void StartSession(PackageSession& session, const TableSearch& search, bool create);

// Uses one folder for all of the editor's own files, the way an installation
// beside the executable has them: type tables, vantrel.ini, Plugins/texconv.
void SetToolsFolder(PackageSession& session, const fs::path& folder);

// Start-up load: creates the settings file with its defaults when it is
// missing, else reads PACKMODE and language (only the first character counts).
void LoadSettings(PackageSession& session);

// Reads PACKMODE and language when the settings file exists, without creating
// it (defaults 0 otherwise).
void ReadSettings(PackageSession& session);

// The four settings commands: set the field, then store it.
void SetPackMode(PackageSession& session, int mode);
void SetLanguage(PackageSession& session, int language);

// Entry names kept in the settings file, indexed once for fast lookup.
class EntryNames {
public:
    // Loads the names when the settings file exists; otherwise none.
    static EntryNames Load(const std::filesystem::path& settingsPath);

    // The name of entry `number` in `section` (key "DATA" + number as at least
    // five digits), cut to 255 characters; nothing when absent or "0".
    std::optional<std::string> Lookup(const std::string& section, std::uint32_t number) const;

private:
    std::optional<IniFile> ini_;
};

}  // namespace vantrel
