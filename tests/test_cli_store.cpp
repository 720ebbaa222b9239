// vantrel-cli list, info and export-data, their exit codes and messages.
#include "base/messages.hpp"
#include "tests/support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

// Lists package 0 with Chinese labels, then the music link with --language cht.
TEST(CliStore, ListPrintsTheTreeWithNames) {
    SampleFolder folder;
    const CliResult r = RunCli({"list", folder.Package(0).string(), "--tables", folder.tools.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string expectedStart =
        "LINKDATA0.BIN\n"
        "  00001_图包_标题画面\n"
        "    0001_图片\n"
        "    0002_图片\n"
        "    0003_图片\n"
        "  00002_图包\n"
        "    0001_图片\n"
        "    0002_图片\n"
        "  00003_模型_主角\n"
        "  00004_声音_効果音\n"
        "    0001_声音\n";
    EXPECT_EQ(r.out.substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(r.out.find("00006_"), std::string::npos);  // a type code without an item
    // An entry of an unknown type is still listed, under the Chinese label for unknown.
    EXPECT_NE(r.out.find("\n  00009_未知\n"), std::string::npos);

    const CliResult music =
        RunCli({"list", folder.MusicLink().string(), "--tables", folder.tools.string(), "--language", "cht"});
    ASSERT_EQ(music.status, 0) << music.err;
    // Both sides are cut to the same 60-byte prefix, which stops partway into the second entry's
    // line. The comparison is bytewise, so the cut inside a multibyte character is the same on
    // both sides.
    EXPECT_EQ(music.out.substr(0, 60),
              std::string("BGMLINK.G1L\n  00001_声音\n    0001_音乐\n  00002_声音_戦闘曲\n").substr(0, 60));
}

// With the CHT table for package 2 removed, the ja tables still list it, while cht fails with
// status 1.
TEST(CliStore, LanguageOptionPicksTheTables) {
    SampleFolder folder;
    fs::remove(folder.tools / "CHT" / "LINKDATA0.DATAINFO");
    EXPECT_EQ(RunCli({"list", folder.Package(2).string(), "--tables", folder.tools.string(), "--language", "ja"}).status,
              0);
    const CliResult r =
        RunCli({"list", folder.Package(2).string(), "--tables", folder.tools.string(), "--language", "cht"});
    EXPECT_EQ(r.status, 1);
    // The refusal names the folders tried, the given one first.
    EXPECT_NE(r.err.find((folder.tools / "CHT").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--tables"), std::string::npos) << r.err;
}

TEST(CliStore, InfoAndExportData) {
    SampleFolder folder;
    const CliResult info =
        RunCli({"info", folder.Package(0).string(), std::to_string(e0::kPackRaw), "--tables", folder.tools.string()});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("kind: texture pack"), std::string::npos);
    EXPECT_NE(info.out.find("16x8 DXT1 (format 6), 3 mip levels"), std::string::npos) << info.out;

    // A non-ASCII output file name checks that such paths are written correctly.
    const fs::path out = folder.dir.path() / "块.data";
    const CliResult exported = RunCli({"export-data", folder.Package(0).string(), std::to_string(e0::kOddSize), "-o",
                                       out.string(), "--tables", folder.tools.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Entries number from 1, so the sample's content for an entry sits at index kOddSize - 1.
    EXPECT_EQ(ReadAll(out), folder.sample.packages[0][e0::kOddSize - 1].content);
}

TEST(CliStore, RefusalsAndUsageErrors) {
    SampleFolder folder;
    const std::string tables = folder.tools.string();
    // A byte-for-byte copy of a valid package, refused only because of its name.
    fs::copy_file(folder.Package(0), folder.game / "LINKDATA9.BIN");
    const CliResult refused = RunCli({"list", (folder.game / "LINKDATA9.BIN").string(), "--tables", tables});
    EXPECT_EQ(refused.status, 1);
    // The default language is Chinese, so the refusal is the catalogue's Chinese text plus a
    // single line end.
    EXPECT_EQ(refused.err, MessageText(Msg::NameRefused) + "\n");
    EXPECT_EQ(RunCli({"info", folder.Package(0).string(), "999", "--tables", tables}).status, 1);
    // Exporting into a folder that does not exist gives the short Chinese export failure.
    EXPECT_EQ(RunCli({"export-data", folder.Package(0).string(), "1", "-o",
                      (folder.dir.path() / "no" / "such" / "dir" / "x").string(), "--tables", tables})
                  .err,
              "导出失败！\n");
    // No package, an unknown command and a non-numeric entry are usage errors with status 2.
    EXPECT_EQ(RunCli({"list"}).status, 2);
    EXPECT_EQ(RunCli({"frobnicate"}).status, 2);
    EXPECT_EQ(RunCli({"info", folder.Package(0).string(), "x"}).status, 2);
    const CliResult help = RunCli({"export-data", "--help"});
    // Help for a command is not an error: exit status 0, printed on standard output.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--tables"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::test
