// The settings file: first start, reading choices, private-profile rules,
// encodings, and writes that keep every other line.
#include "store/settings.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

std::string Text(const fs::path& p) {
    const auto b = ReadAll(p);
    return std::string(b.begin(), b.end());
}

void WriteText(const fs::path& p, const std::string& text) {
    WriteAll(p, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST(StoreSettings, FirstStartCreatesTheDefaults) {
    TempDir dir;
    PackageSession s;
    s.exeFolder = dir.path();
    s.packMode = 1;
    s.language = 1;
    LoadSettings(s);
    EXPECT_EQ(s.settingsPath, dir.path() / "vantrel.ini");
    EXPECT_EQ(s.packMode, 0);
    EXPECT_EQ(s.language, 0);
    const IniFile ini = IniFile::Load(s.settingsPath);
    EXPECT_EQ(ini.Get("ToolSet", "PACKMODE"), "0");
    EXPECT_EQ(ini.Get("toolset", "LANGUAGE"), "0");
}

TEST(StoreSettings, OnlyTheFirstCharacterCounts) {
    const struct {
        const char* value;  // nullptr: key absent
        int expected;
    } cases[] = {{"1", 1}, {"0", 0}, {"2", 1}, {"yes", 1}, {"", 1}, {"01", 0}, {"10", 1}, {nullptr, 0}};
    for (const auto& c : cases) {
        TempDir dir;
        std::string ini = "[ToolSet]\r\n";
        if (c.value) ini += std::string("packmode=") + c.value + "\r\nLanguage=" + c.value + "\r\n";
        WriteText(dir.path() / "vantrel.ini", ini);
        PackageSession s;
        s.exeFolder = dir.path();
        LoadSettings(s);
        EXPECT_EQ(s.packMode, c.expected) << (c.value ? c.value : "(absent)");
        EXPECT_EQ(s.language, c.expected) << (c.value ? c.value : "(absent)");
    }
}

TEST(StoreSettings, CommandsWriteOnlyTheirOwnKey) {
    TempDir dir;
    const std::string before =
        "; my notes\r\n[LINKDATA0]\r\nDATA00001=标题\r\n\r\n[toolset]\r\nPACKMODE=0\r\n  ; keep me\r\nextra=1\r\n"
        "[Other]\r\nx=y";
    WriteText(dir.path() / "vantrel.ini", before);
    PackageSession s;
    s.exeFolder = dir.path();
    LoadSettings(s);
    SetPackMode(s, 1);
    EXPECT_EQ(s.packMode, 1);
    SetLanguage(s, 1);
    EXPECT_EQ(Text(dir.path() / "vantrel.ini"),
              "; my notes\r\n[LINKDATA0]\r\nDATA00001=标题\r\n\r\n[toolset]\r\nPACKMODE=1\r\n  ; keep me\r\nextra=1\r\n"
              "language=1\r\n[Other]\r\nx=y");
    SetLanguage(s, 0);
    LoadSettings(s);
    EXPECT_EQ(s.packMode, 1);
    EXPECT_EQ(s.language, 0);
}

TEST(StoreSettings, NewSectionAndUnixLineEnds) {
    TempDir dir;
    WriteText(dir.path() / "vantrel.ini", "[A]\nk=v\n");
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
        EXPECT_EQ(IniFile::Parse(bytes).Serialize(), bytes);

        PackageSession s;
        s.exeFolder = dir.path();
        for (int round = 0; round < 3; ++round) {
            for (int value : {1, 0, 1}) {
                SetPackMode(s, value);
                SetLanguage(s, 1 - value);
                PackageSession fresh;
                fresh.exeFolder = dir.path();
                ReadSettings(fresh);
                EXPECT_EQ(fresh.packMode, value) << "round " << round;
                EXPECT_EQ(fresh.language, 1 - value) << "round " << round;
            }
        }
        // The lines already there keep their line ends; no section was added twice.
        const std::string after = Text(file);
        std::size_t sections = 0;
        for (std::size_t at = after.find("[ToolSet]"); at != std::string::npos; at = after.find("[ToolSet]", at + 1))
            ++sections;
        EXPECT_LE(sections, 1u) << after;
        const std::size_t firstBreak = c.text.find('\n');
        if (firstBreak != std::string::npos) {
            EXPECT_EQ(after.substr(0, firstBreak + 1), c.text.substr(0, firstBreak + 1));
        }
        for (const char* line : {"[A]\rk=v\n", "[ToolSet\r\r\n", "DATA00001=a\r\n", "; notes\n"}) {
            if (c.text.find(line) != std::string::npos) {
                EXPECT_NE(after.find(line), std::string::npos) << line;
            }
        }
    }
    // Values that could not read back as given are refused.
    IniFile ini;
    EXPECT_FALSE(ini.Set("ToolSet", "PACKMODE", "1\r\n[ToolSet]"));
    EXPECT_FALSE(ini.Set("Tool]Set", "PACKMODE", "1"));
    EXPECT_FALSE(ini.Set("ToolSet", "A=B", "1"));
    EXPECT_FALSE(ini.Set("ToolSet", "PACKMODE", " 1"));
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
    std::vector<std::uint8_t> bom8 = {0xEF, 0xBB, 0xBF};
    bom8.insert(bom8.end(), body.begin(), body.end());
    for (const auto& bytes : {utf16, bom8}) {
        TempDir dir;
        WriteAll(dir.path() / "vantrel.ini", bytes);
        const EntryNames names = EntryNames::Load(dir.path() / "vantrel.ini");
        EXPECT_EQ(names.Lookup("LINKDATA1", 12), name);
        EXPECT_EQ(names.Lookup("LINKDATA1", 13), std::nullopt);
        // A write keeps the encoding and the other lines.
        ASSERT_TRUE(WriteProfileString(dir.path() / "vantrel.ini", "ToolSet", "PACKMODE", "1"));
        const auto after = ReadAll(dir.path() / "vantrel.ini");
        EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 2),
                  std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 2));
        EXPECT_EQ(EntryNames::Load(dir.path() / "vantrel.ini").Lookup("linkdata1", 12), name);
        PackageSession s;
        s.exeFolder = dir.path();
        LoadSettings(s);
        EXPECT_EQ(s.packMode, 1);
        EXPECT_EQ(s.language, 1);
    }
}

TEST(StoreSettings, NamesAreCutAtCharactersNotBytes) {
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "龍";
    EXPECT_EQ(CutToCharacters(longName, 255).size(), 255u * 3);
    EXPECT_EQ(CutToCharacters("ab", 255), "ab");
}

}  // namespace
}  // namespace vantrel::test
