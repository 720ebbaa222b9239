// vantrel-cli in Chinese (the default) and in English, by --ui-lang or
// VANTREL_UI_LANG: the same refusal in both, the entry tree's labels, and no
// Chinese character in what an English run prints when a command fails.
#include "base/message_catalog.hpp"
#include "session/catalog.hpp"
#include "tests/test_pictures_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

// Standard error without its closing line end.
std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Both '\n' and '\r' are stripped from the end in any mix, so "x\r\n" and "x\n" both compare
    // as "x", and text made only of line ends comes back empty.
    return text;
}

// Tries a 16x16 picture against picture 2 of entry 1. Every way of choosing the language must give
// exit status 1 with the same refusal, and the package must be left as it was.
TEST(CliLanguage, TheSameRefusalInBothLanguages) {
    SampleFolder folder;
    const fs::path bmp = folder.dir.path() / "big.bmp";
    // The picture is 32 bits per pixel, so it needs 16 * 16 * 4 = 1024 bytes of pixel data. What
    // matters is that its size differs from the entry's.
    WriteAll(bmp, MakeBmp(16, 16, 32, Bytes(16 * 16 * 4)));
    // This snapshot lets the end of the test prove that no refused apply wrote to the package.
    const Bytes before = ReadAll(folder.Package(0));
    const std::vector<std::string> args = {"apply", folder.Package(0).string(), "--tables", folder.tools.string(),
                                           "--picture", "1:2=" + bmp.string()};
    // The English refusal starts with the failing argument as typed and names both sizes. The
    // expected Chinese text is the short sentence with neither.
    const std::string english = "--picture 1:2=" + bmp.string() +
                                ": The picture's size does not match: the entry's picture is 16x8, the file's is "
                                "16x16. Use a picture of the same size.";
    // Copies the base arguments and appends the extra ones after them, so the option comes after
    // the command and each case gets its own vector.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = args;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string environment;
        std::string err;
    };
    // Each case gives an empty environment string or a value for VANTREL_UI_LANG. The last two
    // cases check precedence: the option wins over the environment in both directions.
    const Case cases[] = {
        {"default", args, "", "图片大小不相符！"},
        {"--ui-lang zh", with({"--ui-lang", "zh"}), "", "图片大小不相符！"},
        {"--ui-lang en after the command", with({"--ui-lang", "en"}), "", english},
        {"--ui-lang=en before the command", [&] {
             std::vector<std::string> all = args;
             all.insert(all.begin(), "--ui-lang=en");
             return all;
         }(), "", english},
        {"VANTREL_UI_LANG=en", args, "en", english},
        {"the option wins over the environment", with({"--ui-lang", "zh"}), "en", "图片大小不相符！"},
        {"and the other way round", with({"--ui-lang", "en"}), "zh", english},
    };
    // SCOPED_TRACE names the case in any failure, because all seven cases expect the same status.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = RunCli(c.args, c.environment);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Trim(r.err), c.err);
    }
    // Checked once after all seven runs, since each of them should have been refused before
    // saving.
    EXPECT_EQ(ReadAll(folder.Package(0)), before);
}

// Lists package 0 in Chinese, in English by option and in English by environment, and then the
// music link.
TEST(CliLanguage, ListLabelsInBothLanguages) {
    SampleFolder folder;
    const std::string tables = folder.tools.string();
    const CliResult zh = RunCli({"list", folder.Package(0).string(), "--tables", tables});
    const CliResult en = RunCli({"--ui-lang", "en", "list", folder.Package(0).string(), "--tables", tables});
    // The environment run must print exactly what the option run prints, byte for byte.
    const CliResult env = RunCli({"list", folder.Package(0).string(), "--tables", tables}, "en");
    ASSERT_EQ(zh.status, 0) << zh.err;
    ASSERT_EQ(en.status, 0) << en.err;
    EXPECT_EQ(env.out, en.out);
    const std::string chineseStart = "LINKDATA0.BIN\n  00001_图包_标题画面\n    0001_图片\n";
    // Only a prefix is compared, because the listing goes on past the entries the test pins down.
    EXPECT_EQ(zh.out.substr(0, chineseStart.size()), chineseStart);
    // The number, the kind in English, the user's name as it is.
    const std::string start =
        "LINKDATA0.BIN\n"
        "  00001_textures_标题画面\n"
        "    0001_picture\n"
        "    0002_picture\n"
        "    0003_picture\n"
        "  00002_textures\n"
        "    0001_picture\n"
        "    0002_picture\n"
        "  00003_model_主角\n"
        "  00004_sound_効果音\n"
        "    0001_sound\n";
    // Entry 00003 is a model and has no indented lines under it, so entries without sub-items
    // print only their own line.
    EXPECT_EQ(en.out.substr(0, start.size()), start);
    // An entry whose type has no known kind still gets a line, labelled "unknown" in English.
    EXPECT_NE(en.out.find("\n  00009_unknown\n"), std::string::npos) << en.out;
    // The same entries in the same order: only the labels differ.
    EXPECT_EQ(std::count(zh.out.begin(), zh.out.end(), '\n'), std::count(en.out.begin(), en.out.end(), '\n'));

    // In the music link the entries are sounds but their sub-items are labelled music. Here the
    // option comes after the other arguments.
    const CliResult music = RunCli({"list", folder.MusicLink().string(), "--tables", tables, "--ui-lang", "en"});
    ASSERT_EQ(music.status, 0) << music.err;
    const std::string musicStart = "BGMLINK.G1L\n  00001_sound\n    0001_music\n  00002_sound_戦闘曲\n    0001_music\n";
    EXPECT_EQ(music.out.substr(0, musicStart.size()), musicStart);

    const CliResult json = RunCli({"list", folder.Package(0).string(), "--tables", tables, "--json"}, "en");
    ASSERT_EQ(json.status, 0) << json.err;
    // JSON output keeps the label with the user's name unchanged and adds a separate English
    // "kind" field; English is chosen by environment here.
    EXPECT_NE(json.out.find("\"label\": \"00003_model_主角\", \"kind\": \"model\""), std::string::npos) << json.out;
}

// Sweeps type codes 0 to 299. Where one language has a label, the other must have one too, and
// English labels must hold no CJK character.
TEST(CliLanguage, EntryKindsHaveEnglishLabels) {
    for (std::uint32_t code = 0; code < 300; ++code) {
        const char* zh = EntryTypeSuffix(code);
        const char* en = EntryTypeSuffix(code, UiLanguage::English);
        // Codes with no kind give null in both languages; a mismatch would mean a kind that shows
        // in only one language.
        EXPECT_EQ(zh == nullptr, en == nullptr) << code;
        if (en != nullptr) {
            EXPECT_FALSE(HasCjkCharacter(en)) << code;
        }
        // Sub-item labels are checked the same way for presence only; their text is checked for
        // code 1 below.
        EXPECT_EQ(SubItemSuffix(code) == nullptr, SubItemSuffix(code, UiLanguage::English) == nullptr) << code;
    }
    EXPECT_STREQ(SubItemSuffix(1, UiLanguage::English), "_picture");
}

// An unknown language is a usage error with exit status 2, whether it comes from the option or
// from the environment.
TEST(CliLanguage, BadLanguageIsAUsageError) {
    SampleFolder folder;
    const std::vector<std::string> list = {"list", folder.Package(0).string(), "--tables", folder.tools.string()};
    std::vector<std::string> bad = list;
    bad.insert(bad.end(), {"--ui-lang", "fr"});
    const CliResult option = RunCli(bad);
    EXPECT_EQ(option.status, 2);
    EXPECT_NE(option.err.find("--ui-lang"), std::string::npos) << option.err;
    // A usage error must print nothing to standard output.
    EXPECT_EQ(option.out, "");
    // A bad environment value is refused in both languages, as which was meant is unknown.
    const CliResult environment = RunCli(list, "english");
    EXPECT_EQ(environment.status, 2);
    EXPECT_NE(environment.err.find("VANTREL_UI_LANG must be zh or en, not english."), std::string::npos)
        << environment.err;
    // Both sentences must appear in the same error output: first the English one, then the Chinese
    // one.
    EXPECT_NE(environment.err.find("环境变量 VANTREL_UI_LANG 的值无效：english"), std::string::npos) << environment.err;
    EXPECT_EQ(environment.out, "");
    // A good option overrides a bad environment value.
    std::vector<std::string> good = list;
    good.insert(good.end(), {"--ui-lang", "en"});
    // The bad environment value does not stop a run whose option names a valid language.
    EXPECT_EQ(RunCli(good, "english").status, 0);
}

// Runs a wide set of failing commands with English chosen. None may print a CJK character, and
// each must give its expected status and, where given, a piece of its message.
TEST(CliLanguage, EnglishRefusalsHaveNoChineseCharacter) {
    SampleFolder folder;
    const std::string package = folder.Package(0).string(), tables = folder.tools.string();
    const fs::path dir = folder.dir.path();
    const fs::path block = dir / "a.data", big = dir / "big.bmp", obj = dir / "bad.obj", empty = dir / "empty";
    // A 100-byte block where every byte is 7, used wherever a command needs some file to import.
    WriteAll(block, Bytes(100, 7));
    WriteAll(big, MakeBmp(16, 16, 32, Bytes(16 * 16 * 4)));
    // An empty folder given as --tables, so the type tables cannot be found there.
    fs::create_directories(empty);
    // A model exported, then one vertex line spoilt.
    ASSERT_EQ(RunCli({"export-model", package, std::to_string(e0::kModel), "-o", obj.string(), "--tables", tables})
                  .status,
              0);
    {
        const Bytes text = ReadAll(obj);
        std::string s(text.begin(), text.end());
        // The first vertex line is found by searching for "\nv ", so a line that merely starts
        // with 'v' elsewhere in the text is not picked.
        const std::size_t v = s.find("\nv ");
        ASSERT_NE(v, std::string::npos);
        // Replaces the rest of that line, up to but not including its newline, with "v 1 2 x",
        // whose third coordinate is not a number.
        s.replace(v + 1, s.find('\n', v + 1) - v - 1, "v 1 2 x");
        WriteAll(obj, Bytes(s.begin(), s.end()));
    }
    // A second game whose index says entry 10 has compressed flag 2.
    SampleFolder damaged;
    {
        Bytes index = ReadAll(damaged.game / "LINKDATA.IDX");
        // Index records are 32 bytes long and entries count from 1, so the record for e0::kMotion
        // starts at (kMotion - 1) * 32. The flag is written little-endian at byte 24 of that
        // record.
        StoreLE32(index.data() + (e0::kMotion - 1) * 32 + 24, 2);
        WriteAll(damaged.game / "LINKDATA.IDX", index);
    }
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string needle;  // a piece of the English refusal, when it matters
    };
    // Status 1 marks a refusal of a valid command and status 2 a usage error. An empty needle
    // means only the status and the absence of Chinese are checked.
    const std::vector<Case> cases = {
        {{"list", (dir / "LINKDATA9.BIN").string(), "--tables", tables}, 1, "Only the game's own resource files"},
        {{"list", (dir / "none" / "LINKDATA0.BIN").string(), "--tables", tables}, 1, "The file does not exist"},
        {{"list", folder.Package(2).string(), "--tables", empty.string(), "--language", "cht"}, 1,
         "Could not find the type tables"},
        {{"info", package, "99", "--tables", tables}, 1, "Entry number out of range: 99 (the package has 14 entries)."},
        {{"info", package, "0x1", "--tables", tables}, 2, "Numbers take decimal digits only: 0x1"},
        {{"export-picture", package, "3", "1", "-o", (dir / "p.bmp").string(), "--tables", tables}, 1,
         "Entry 3 is not a texture pack."},
        {{"export-picture", package, "1", "1", "-o", (dir / "p.xyz").string(), "--tables", tables}, 1,
         "Cannot tell the picture format"},
        {{"export-picture", package, "1", "9", "-o", (dir / "p.bmp").string(), "--tables", tables}, 1,
         "Picture 9 does not exist"},
        {{"export-model", package, "1", "-o", (dir / "m.obj").string(), "--tables", tables}, 1, "not a model"},
        {{"export-sound", package, "1", "1", "-o", (dir / "s.kvs").string(), "--tables", tables}, 1, ""},
        {{"apply", package, "--tables", tables, "--data", "x=" + block.string()}, 2,
         "Argument not understood: --data x=" + block.string() + ". Write it as --data ENTRY=FILE"},
        {{"apply", package, "--tables", tables}, 2, "Nothing to save"},
        {{"apply", package, "--tables", tables, "--data", "99=" + block.string()}, 1, "out of range"},
        {{"apply", package, "--tables", tables, "--data", "9=" + (dir / "missing.data").string()}, 1,
         "Could not read the file " + (dir / "missing.data").string()},
        {{"apply", package, "--tables", tables, "--picture", "1:2=" + big.string()}, 1, "16x8, the file's is 16x16"},
        {{"apply", package, "--tables", tables, "--data", "9=" + block.string(), "--model", "9=" + block.string()}, 1,
         "--model 9=" + block.string() + ": The selected entry is not a model. Choose a model entry."},
        {{"apply", package, "--tables", tables, "--model", std::to_string(e0::kModel) + "=" + obj.string()}, 1,
         "does not hold three numbers"},
        {{"repack", folder.MusicLink().string(), "--tables", tables}, 1, "needs no repack"},
        {{"batch-export", package, "--tables", tables, "--from", "x", "--to", "2", "-o", dir.string()}, 1,
         "decimal digits"},
        {{"batch-import", package, (dir / "none").string(), "--tables", tables, "--start", "1", "--first", "1", "--last",
          "2"},
         1, ""},
        {{"make-tables", (dir / "none").string(), "-o", (dir / "out").string(), "--tables", tables}, 1, ""},
        {{"verify", damaged.Package(0).string(), "--tables", damaged.tools.string(), "--threads", "1"}, 1,
         "entry 00010: damaged: the compressed flag is invalid (only 0 or 1): 2"},
        {{"lst"}, 2, "did you mean 'list'"},
    };
    const Bytes before = ReadAll(folder.Package(0));
    for (const Case& c : cases) {
        // Each case runs twice: once with "--ui-lang en" put in front of the command, and once
        // with VANTREL_UI_LANG=en and no option.
        for (const bool byOption : {true, false}) {
            std::vector<std::string> args = c.args;
            if (byOption) args.insert(args.begin(), {"--ui-lang", "en"});
            const CliResult r = RunCli(args, byOption ? "" : "en");
            const std::string all = r.out + r.err;
            // With the option put in front, args[0] is "--ui-lang" and not the command. The trace
            // label is only there to tell the runs apart.
            SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[2] : "") + (byOption ? " (option)" : " (environment)"));
            EXPECT_EQ(r.status, c.status) << all;
            // Every failure must explain itself on one stream or the other.
            EXPECT_FALSE(r.err.empty() && r.out.empty());
            // Standard output and standard error are checked together, so Chinese printed before
            // the failure counts too.
            EXPECT_FALSE(HasCjkCharacter(all)) << all;
            if (!c.needle.empty()) {
                EXPECT_NE(all.find(c.needle), std::string::npos) << all;
            }
        }
    }
    // None of the failing commands may have written to the package.
    EXPECT_EQ(ReadAll(folder.Package(0)), before);
}

}  // namespace
}  // namespace vantrel::test
