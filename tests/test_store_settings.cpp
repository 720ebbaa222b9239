// The settings file: first start, reading choices, private-profile rules,
// encodings, and writes that keep every other line.
#include "base/ini.hpp"
#include "session/settings.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

// Reads the whole file byte for byte, so line ends and encodings can be compared exactly.
std::string Text(const fs::path& p) {
    const auto b = ReadAll(p);
    return std::string(b.begin(), b.end());
}

// Writes the string's bytes without any line-end conversion.
void WriteText(const fs::path& p, const std::string& text) {
    WriteAll(p, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(StoreSettings, FirstStartCreatesTheDefaults) {
    TempDir dir;
    PackageSession s;
    SetToolsFolder(s, dir.path());
    // Non-zero values are set first, so the test shows that loading replaces them with the
    // defaults.
    s.settings.packMode = 1;
    s.settings.language = 1;
    LoadSettings(s);
    // The settings file is vantrel.ini in the tables folder.
    EXPECT_EQ(s.settings.settingsPath, dir.path() / "vantrel.ini");
    EXPECT_EQ(s.settings.packMode, 0);
    EXPECT_EQ(s.settings.language, 0);
    const IniFile ini = IniFile::Load(s.settings.settingsPath);
    // Section lookups ignore case: "ToolSet" and "toolset" find the same section.
    EXPECT_EQ(ini.Get("ToolSet", "PACKMODE"), "0");
    EXPECT_EQ(ini.Get("toolset", "LANGUAGE"), "0");
}

// Any value whose first character is not '0' reads as 1, including an empty value: "2" gives 1,
// "01" gives 0, "10" gives 1. An absent key reads as 0.
TEST(StoreSettings, OnlyTheFirstCharacterCounts) {
    const struct {
        const char* value;  // nullptr: key absent
        int expected;
    } cases[] = {{"1", 1}, {"0", 0}, {"2", 1}, {"yes", 1}, {"", 1}, {"01", 0}, {"10", 1}, {nullptr, 0}};
    for (const auto& c : cases) {
        TempDir dir;
        std::string ini = "[ToolSet]\r\n";
        // Key names are written in mixed case, which shows that key matching ignores case as well.
        if (c.value) ini += std::string("packmode=") + c.value + "\r\nLanguage=" + c.value + "\r\n";
        WriteText(dir.path() / "vantrel.ini", ini);
        PackageSession s;
        SetToolsFolder(s, dir.path());
        LoadSettings(s);
        EXPECT_EQ(s.settings.packMode, c.expected) << (c.value ? c.value : "(absent)");
        EXPECT_EQ(s.settings.language, c.expected) << (c.value ? c.value : "(absent)");
    }
}

TEST(StoreSettings, CommandsWriteOnlyTheirOwnKey) {
    TempDir dir;
    // The file has a leading comment, another section, an indented comment, an unrelated key, and
    // a last section whose final line has no line end.
    const std::string before =
        "; my notes\r\n[LINKDATA0]\r\nDATA00001=标题\r\n\r\n[toolset]\r\nPACKMODE=0\r\n  ; keep me\r\nextra=1\r\n"
        "[Other]\r\nx=y";
    WriteText(dir.path() / "vantrel.ini", before);
    PackageSession s;
    SetToolsFolder(s, dir.path());
    LoadSettings(s);
    // PACKMODE=0 is rewritten in place. Every other line stays as it was.
    SetPackMode(s, 1);
    EXPECT_EQ(s.settings.packMode, 1);
    // The missing language key is added as the last line of the [toolset] section, before [Other],
    // with the file's CR LF line end.
    SetLanguage(s, 1);
    EXPECT_EQ(Text(dir.path() / "vantrel.ini"),
              "; my notes\r\n[LINKDATA0]\r\nDATA00001=标题\r\n\r\n[toolset]\r\nPACKMODE=1\r\n  ; keep me\r\nextra=1\r\n"
              "language=1\r\n[Other]\r\nx=y");
    SetLanguage(s, 0);
    // Reading the file again gives the values most recently set.
    LoadSettings(s);
    EXPECT_EQ(s.settings.packMode, 1);
    EXPECT_EQ(s.settings.language, 0);
}

TEST(StoreSettings, NewSectionAndUnixLineEnds) {
    TempDir dir;
    WriteText(dir.path() / "vantrel.ini", "[A]\nk=v\n");
    // A missing section is added at the end, and its lines use the file's LF line ends.
    ASSERT_TRUE(WriteProfileString(dir.path() / "vantrel.ini", "ToolSet", "PACKMODE", "1"));
    EXPECT_EQ(Text(dir.path() / "vantrel.ini"), "[A]\nk=v\n[ToolSet]\nPACKMODE=1\n");
}

// Reading and writing split lines the same way: every line keeps its own
// line end, and a value set through the commands reads back after any
// number of writes, without adding sections.
TEST(StoreSettings, LineEndsAreKeptAndValuesStick) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"CR LF", "[ToolSet]\r\nPACKMODE=0\r\nlanguage=0\r\n"},
        {"LF", "[ToolSet]\nPACKMODE=0\nlanguage=0\n"},
        {"mixed", "; notes\n[ToolSet]\r\nPACKMODE=0\nlanguage=0\r\n[LINKDATA0]\nDATA00001=a\r\n"},
        {"CR CR LF section", "; notes\n[ToolSet\r\r\nPACKMODE=0\n"},
        {"CR CR LF key", "[ToolSet]\nPACKMODE=0\r\r\nlanguage=0\n"},
        {"lone CR", "[A]\rk=v\n[ToolSet]\rPACKMODE=0\n"},
        {"no last line end", "[A]\r\nk=v\n[ToolSet]\r\nPACKMODE=0"},
        {"no last line end, no section", "[A]\nk=v"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "vantrel.ini";
        WriteText(file, c.text);
        // Reading and writing back unchanged gives the same bytes.
        const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
        // Parsing and then serialising with no changes gives back exactly the input bytes, even
        // for odd line ends.
        EXPECT_EQ(IniFile::Parse(bytes).Serialize(), bytes);

        PackageSession s;
        SetToolsFolder(s, dir.path());
        // Three rounds of 1, 0, 1, with language always set to the opposite value. Each check
        // reads the file through a fresh session, so no value is taken from memory.
        for (int round = 0; round < 3; ++round) {
            for (int value : {1, 0, 1}) {
                SetPackMode(s, value);
                SetLanguage(s, 1 - value);
                PackageSession fresh;
                SetToolsFolder(fresh, dir.path());
                ReadSettings(fresh);
                EXPECT_EQ(fresh.settings.packMode, value) << "round " << round;
                EXPECT_EQ(fresh.settings.language, 1 - value) << "round " << round;
            }
        }
        // The lines already there keep their line ends; no section was added twice.
        const std::string after = Text(file);
        std::size_t sections = 0;
        // Counts the occurrences of "[ToolSet]". At most one shows that the writes reuse the
        // section once it exists, including in the cases that start with no such section.
        for (std::size_t at = after.find("[ToolSet]"); at != std::string::npos; at = after.find("[ToolSet]", at + 1))
            ++sections;
        EXPECT_LE(sections, 1u) << after;
        // The first line, with its own line end, must come through byte for byte.
        const std::size_t firstBreak = c.text.find('\n');
        if (firstBreak != std::string::npos) {
            EXPECT_EQ(after.substr(0, firstBreak + 1), c.text.substr(0, firstBreak + 1));
        }
        // These lines (a lone CR, an unclosed bracket with CR CR LF, and other line ends) must
        // still be present after all the writes.
        for (const char* line : {"[A]\rk=v\n", "[ToolSet\r\r\n", "DATA00001=a\r\n", "; notes\n"}) {
            if (c.text.find(line) != std::string::npos) {
                EXPECT_NE(after.find(line), std::string::npos) << line;
            }
        }
    }
    // Values that could not read back as given are refused.
    IniFile ini;
    // Each refused value would read back differently: a line break would start a new line, ']'
    // would end the section name, '=' would split the key, and a leading space would change the
    // value.
    EXPECT_FALSE(ini.Set("ToolSet", "PACKMODE", "1\r\n[ToolSet]"));
    EXPECT_FALSE(ini.Set("Tool]Set", "PACKMODE", "1"));
    EXPECT_FALSE(ini.Set("ToolSet", "A=B", "1"));
    EXPECT_FALSE(ini.Set("ToolSet", "PACKMODE", " 1"));
    // Refused sets leave the file empty.
    EXPECT_TRUE(ini.Serialize().empty());
}

TEST(StoreSettings, ReadsUtf16AndUtf8WithBom) {
    const std::string name = "主角の剣";
    // UTF-16LE with BOM.
    std::vector<std::uint8_t> utf16 = {0xFF, 0xFE};
    const std::u16string text = u"[LINKDATA1]\r\nDATA00012=主角の剣\r\n[ToolSet]\r\nlanguage=1\r\n";
    for (char16_t c : text) {
        utf16.push_back(static_cast<std::uint8_t>(c & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    const std::string body = "[LINKDATA1]\r\nDATA00012=主角の剣\r\n[ToolSet]\r\nlanguage=1\r\n";
    // The bytes EF BB BF mark UTF-8.
    std::vector<std::uint8_t> bom8 = {0xEF, 0xBB, 0xBF};
    bom8.insert(bom8.end(), body.begin(), body.end());
    for (const auto& bytes : {utf16, bom8}) {
        TempDir dir;
        WriteAll(dir.path() / "vantrel.ini", bytes);
        const EntryNames names = EntryNames::Load(dir.path() / "vantrel.ini");
        // The section name and entry number 12 find the DATA00012 key.
        EXPECT_EQ(names.Lookup("LINKDATA1", 12), name);
        EXPECT_EQ(names.Lookup("LINKDATA1", 13), std::nullopt);
        // A write keeps the encoding and the other lines.
        ASSERT_TRUE(WriteProfileString(dir.path() / "vantrel.ini", "ToolSet", "PACKMODE", "1"));
        const auto after = ReadAll(dir.path() / "vantrel.ini");
        // The first two bytes after a write still match the original mark, so the file keeps its
        // encoding.
        EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 2),
                  std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 2));
        // The section is found in lower case too.
        EXPECT_EQ(EntryNames::Load(dir.path() / "vantrel.ini").Lookup("linkdata1", 12), name);
        PackageSession s;
        SetToolsFolder(s, dir.path());
        LoadSettings(s);
        EXPECT_EQ(s.settings.packMode, 1);
        EXPECT_EQ(s.settings.language, 1);
    }
}

TEST(StoreSettings, NamesAreCutAtCharactersNotBytes) {
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "龍";
    // Each 龍 takes 3 bytes in UTF-8, so cutting to 255 characters leaves 765 bytes. A shorter
    // string comes back unchanged.
    EXPECT_EQ(CutToCharacters(longName, 255).size(), 255u * 3);
    EXPECT_EQ(CutToCharacters("ab", 255), "ab");
}

}  // namespace
}  // namespace vantrel::test

namespace vantrel::test {
namespace {

// Where the type tables and vantrel.ini are found.
TEST(StoreSettings, TablesAreLookedForInOrder) {
    SampleFolder folder;
    TempDir empty;
    const fs::path env = folder.dir.path() / "env";
    fs::create_directories(env);
    // The environment's folder gets its own full copy of the tables.
    fs::copy(folder.tools, env, fs::copy_options::recursive);
    ::setenv("VANTREL_TABLES", env.c_str(), 1);
    // The given folder is empty. The second folder stands for the executable's folder.
    TableSearch search{empty.path(), folder.tools};
    // Folders are tried in this order: the given folder, the executable's folder, the package's
    // folder, then the environment's folder.
    EXPECT_EQ(TableCandidates(search, folder.game),
              (std::vector<fs::path>{empty.path(), folder.tools, folder.game, env}));
    fs::path found;
    ASSERT_TRUE(FindTypeTables(search, folder.game, 1, found).ok);
    EXPECT_EQ(found, folder.tools);  // the given folder has none: the executable's next
    // Tables beside the package come before the environment's.
    fs::copy(folder.tools, folder.game, fs::copy_options::recursive | fs::copy_options::skip_existing);
    ASSERT_TRUE(FindTypeTables(TableSearch{empty.path(), {}}, folder.game, 0, found).ok);
    EXPECT_EQ(found, folder.game);
    // Without a package folder, the search falls through to the environment's folder.
    ASSERT_TRUE(FindTypeTables(TableSearch{empty.path(), {}}, {}, 0, found).ok);
    EXPECT_EQ(found, env);
    ::unsetenv("VANTREL_TABLES");
    // Nowhere: the refusal names every folder tried.
    const Outcome none = FindTypeTables(TableSearch{empty.path(), {}}, {}, 1, found);
    EXPECT_EQ(none.code(), Msg::TablesNotFound);
    // The refusal message includes the path of the empty folder it tried.
    EXPECT_NE(MessageText(none.message).find(empty.path().string()), std::string::npos);

    // An open through a session whose tables folder lacks them finds them beside the package.
    PackageSession s;
    // The session's tables folder is empty, so the open has to find the tables beside the package.
    SetToolsFolder(s, empty.path());
    s.settings.language = 1;
    ASSERT_TRUE(OpenPackage(s, folder.Package(0)).ok);
    EXPECT_EQ(s.package->typeTablePath, folder.game / "LINKDATA0.DATAINFO");
}

TEST(StoreSettings, SettingsLiveWithTheTablesOrInTheUsersFolder) {
    TempDir dir;
    const fs::path tables = dir.path() / "tables";
    fs::create_directories(tables);
    // When the tables folder can be written to, the settings file sits next to the tables.
    EXPECT_EQ(SettingsPathFor(tables), tables / "vantrel.ini");
    if (::geteuid() != 0) {  // root writes anywhere
        // Once the tables folder cannot be written to, the settings move to
        // XDG_CONFIG_HOME/vantrel/vantrel.ini.
        fs::permissions(tables, fs::perms::owner_write, fs::perm_options::remove);
        ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
        EXPECT_EQ(SettingsPathFor(tables), dir.path() / "config" / "vantrel" / "vantrel.ini");
        ::unsetenv("XDG_CONFIG_HOME");
        fs::permissions(tables, fs::perms::owner_write, fs::perm_options::add);
    }
    // A missing folder gives the same path every time it is asked.
    EXPECT_EQ(SettingsPathFor(dir.path() / "missing"), SettingsPathFor(dir.path() / "missing"));
    // The start-up of the command-line tool reads the settings beside the tables and writes nothing.
    PackageSession s;
    StartSession(s, TableSearch{tables, {}}, false);
    EXPECT_EQ(s.settings.settingsPath, tables / "vantrel.ini");
    EXPECT_FALSE(fs::exists(tables / "vantrel.ini"));
    StartSession(s, TableSearch{tables, {}}, true);
    EXPECT_TRUE(fs::exists(tables / "vantrel.ini"));
}

}  // namespace
}  // namespace vantrel::test
