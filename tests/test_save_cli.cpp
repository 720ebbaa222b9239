// vantrel-cli apply and repack.
#include "base/bytes.hpp"
#include "base/messages.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;

// Strips only trailing spaces and newlines, so a stderr message compares equal to its expected
// text without its line end; an empty string comes back empty.
std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

// Three --data blocks go into one apply: entry 9 is given twice and the later block is the one
// that must be stored.
TEST(SaveCli, ApplyStagesInOrderAndSavesOnce) {
    SampleFolder folder;
    const fs::path a = folder.dir.path() / "a.data", b = folder.dir.path() / "b.data";
    WriteAll(a, Noise(5000, 1));
    WriteAll(b, Noise(6000, 2));
    const std::uint64_t before = *FileSize(folder.Package(0));
    // The settings file says append mode; the second block of entry 9 wins.
    const CliResult r = RunCli({"apply", folder.Package(0).string(), "--tables", folder.tools.string(), "--data",
                                "9=" + a.string(), "--data", "10=" + a.string(), "--data", "9=" + b.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // AllContents is indexed from zero while the entry constants count from one, hence the minus
    // one on each index.
    const auto saved = AllContents(folder, 0);
    EXPECT_EQ(saved[e0::kUnknownType - 1], Noise(6000, 2));
    EXPECT_EQ(saved[e0::kMotion - 1], Noise(5000, 1));
    // Two entries were replaced, so the package grows by two blocks of 6144 bytes; the first block
    // given for entry 9 must leave no copy of its own.
    EXPECT_EQ(*FileSize(folder.Package(0)), before + 6144 + 6144);  // one copy per entry

    // Full mode compacts the package again; repack keeps it as it is then.
    ASSERT_EQ(RunCli({"apply", folder.Package(0).string(), "--tables", folder.tools.string(), "--mode", "full",
                      "--data", "8=" + a.string()})
                  .status,
              0);
    // The size after the full-mode save is the reference for the repack check below.
    const std::uint64_t compact = *FileSize(folder.Package(0));
    EXPECT_LT(compact, before + 6144 + 6144);
    // Repack on an already compacted package must leave its size unchanged and its contents
    // intact.
    EXPECT_EQ(RunCli({"repack", folder.Package(0).string(), "--tables", folder.tools.string()}).status, 0);
    EXPECT_EQ(*FileSize(folder.Package(0)), compact);
    const auto repacked = AllContents(folder, 0);
    EXPECT_EQ(repacked[e0::kOddSize - 1], Noise(5000, 1));
    EXPECT_EQ(repacked[e0::kUnknownType - 1], Noise(6000, 2));
}

TEST(SaveCli, PictureModelAndSoundImports) {
    SampleFolder folder;
    // A model exported and imported unchanged; a longer stream in the music link.
    const fs::path obj = folder.dir.path() / "model.obj", kvs = folder.dir.path() / "music.kvs";
    // The model is exported first, so the import that follows feeds back a file the tool itself
    // wrote.
    ASSERT_EQ(RunCli({"export-model", folder.Package(0).string(), "3", "-o", obj.string(), "--tables",
                      folder.tools.string()})
                  .status,
              0);
    const CliResult model = RunCli({"apply", folder.Package(0).string(), "--tables", folder.tools.string(), "--model",
                                    "3=" + obj.string(), "--mode", "full"});
    EXPECT_EQ(model.status, 0) << model.err;
    // A picture exported and put back into the compressed pack (appended).
    const fs::path bmp = folder.dir.path() / "picture.bmp";
    ASSERT_EQ(RunCli({"export-picture", folder.Package(0).string(), "2", "2", "-o", bmp.string(), "--tables",
                      folder.tools.string()})
                  .status,
              0);
    // Taken just before the append-mode picture import, so the growth check below sees only that
    // save.
    const std::uint64_t before = *FileSize(folder.Package(0));
    const CliResult picture = RunCli({"apply", folder.Package(0).string(), "--tables", folder.tools.string(),
                                      "--picture", "2:2=" + bmp.string(), "--mode", "append"});
    EXPECT_EQ(picture.status, 0) << picture.err;
    EXPECT_GT(*FileSize(folder.Package(0)), before);
    // No mode is given here; picture 9 of entry 2 cannot be replaced, so the apply must fail with
    // status 1.
    const CliResult missing = RunCli({"apply", folder.Package(0).string(), "--tables", folder.tools.string(),
                                      "--picture", "2:9=" + bmp.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(Trim(missing.err), "图片 9 不存在或无法替换！");

    // The stream is given the music link's second slot; AllContents of package 5 at index 1 must
    // then equal it byte for byte.
    const Bytes stream = sample::MakeStream(400, 77);
    WriteAll(kvs, stream);
    const CliResult sound =
        RunCli({"apply", folder.MusicLink().string(), "--tables", folder.tools.string(), "--sound", "2:1=" + kvs.string()});
    ASSERT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(AllContents(folder, 5)[1], stream);
}

TEST(SaveCli, RefusalsAndUsageErrors) {
    SampleFolder folder;
    const fs::path a = folder.dir.path() / "a.data";
    WriteAll(a, Noise(100, 1));
    const std::string package = folder.Package(0).string(), tables = folder.tools.string();
    const Bytes before = ReadAll(folder.Package(0));
    // Each case pairs arguments with the exit status they must give: 2 for malformed arguments, 1
    // for a refused apply.
    struct Case {
        std::vector<std::string> args;
        int status;
        // An empty message skips the text check, which the usage errors use.
        std::string message;  // start of stderr, when it matters
    };
    const std::vector<Case> cases = {
        {{"apply", package, "--tables", tables, "--data", "9"}, 2, ""},
        {{"apply", package, "--tables", tables, "--data", "x=" + a.string()}, 2, ""},
        {{"apply", package, "--tables", tables, "--mode", "fast"}, 2, ""},
        {{"apply", package, "--tables", tables, "--data", "99=" + a.string()}, 1, MessageText(Msg::EntryOutOfRange)},
        {{"apply", package, "--tables", tables, "--data", "9=" + a.string() + ".missing"}, 1,
         MessageText(Msg::FileReadFailed)},
        {{"apply", package, "--tables", tables, "--data", "9=" + a.string(), "--model", "9=" + a.string()}, 1,
         MessageText(Msg::NotModel)},
        {{"repack", folder.MusicLink().string(), "--tables", tables}, 1, MessageText(Msg::RepackMusicLink)},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        // The last argument labels a failing case in the report.
        EXPECT_EQ(r.status, c.status) << c.args.back() << ": " << r.err;
        if (!c.message.empty()) {
            // rfind at position 0 tests only that stderr starts with the expected message.
            EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        }
    }
    // Nothing was saved by a refused apply.
    EXPECT_EQ(ReadAll(folder.Package(0)), before);
}

}  // namespace
}  // namespace vantrel::test
