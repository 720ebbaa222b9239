// vantrel-cli takes entry, picture and stream numbers as decimal digits only,
// in positional arguments and inside E=FILE / E:P=FILE alike.
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

// Each malformed number, put into each place a number can go, must give usage status 2 and do
// nothing.
TEST(CliNumbers, OnlyDecimalDigitsAreNumbers) {
    SampleFolder folder;
    const std::string package = folder.Package(0).string(), tables = folder.tools.string();
    const std::string out = (folder.dir.path() / "out").string();
    const fs::path block = folder.dir.path() / "a.data";
    WriteAll(block, Noise(100, 1));
    const std::string file = block.string();
    const Bytes before = ReadAll(folder.Package(0));

    // Every spelling that is not plain decimal digits, in every place a number goes.
    const std::vector<std::string> bad = {"0x1", " 1", "1 ", "", "+1", "-1", "1e0", "0b1", "1.0", "4294967296"};
    using Args = std::vector<std::string>;
    // Twelve places: positional entry, picture and stream numbers, and the number parts of --data
    // E=FILE, --picture E:P=FILE, --sound E:P=FILE and --model E=FILE. "4294967296" is 2^32, one
    // more than the largest 32-bit unsigned value.
    const std::vector<std::function<Args(const std::string&)>> places = {
        [&](const std::string& n) { return Args{"info", package, n, "--tables", tables}; },
        [&](const std::string& n) { return Args{"export-data", package, n, "-o", out, "--tables", tables}; },
        [&](const std::string& n) { return Args{"export-picture", package, n, "1", "-o", out, "--tables", tables}; },
        [&](const std::string& n) { return Args{"export-picture", package, "1", n, "-o", out, "--tables", tables}; },
        [&](const std::string& n) { return Args{"export-model", package, n, "-o", out, "--tables", tables}; },
        [&](const std::string& n) { return Args{"export-sound", package, n, "1", "-o", out, "--tables", tables}; },
        [&](const std::string& n) { return Args{"export-sound", package, "4", n, "-o", out, "--tables", tables}; },
        [&](const std::string& n) { return Args{"apply", package, "--tables", tables, "--data", n + "=" + file}; },
        [&](const std::string& n) { return Args{"apply", package, "--tables", tables, "--picture", n + ":1=" + file}; },
        [&](const std::string& n) { return Args{"apply", package, "--tables", tables, "--picture", "1:" + n + "=" + file}; },
        [&](const std::string& n) { return Args{"apply", package, "--tables", tables, "--sound", n + ":1=" + file}; },
        [&](const std::string& n) { return Args{"apply", package, "--tables", tables, "--model", n + "=" + file}; },
    };
    for (std::size_t p = 0; p < places.size(); ++p) {
        for (const std::string& n : bad) {
            const Args args = places[p](n);
            const CliResult r = RunCli(args);
            // On failure the message names the place index, the command and the number tried,
            // since the loop runs 120 combinations.
            EXPECT_EQ(r.status, 2) << "place " << p << " (" << args[0] << "), number '" << n << "': " << r.err;
        }
    }
    // Checked before the export below succeeds and creates "out", so it proves that no refused
    // export wrote a file.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(ReadAll(folder.Package(0)), before);

    // Digits, leading zeros included, are numbers.
    EXPECT_EQ(RunCli({"info", package, "00001", "--tables", tables}).status, 0);
    // Entry 10 exists here, so this export must work; it does create "out".
    EXPECT_EQ(RunCli({"export-data", package, "10", "-o", out, "--tables", tables}).status, 0);

    // apply without any replacement is a usage error, whatever the mode: it
    // neither saves nor repacks.
    for (const Args& args : {Args{"apply", package, "--tables", tables}, Args{"apply", package, "--tables", tables,
                                                                              "--mode", "full"}}) {
        // With no replacement given, apply is a usage error even when a full mode is asked for.
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args.back() << ": " << r.err;
    }
    EXPECT_EQ(ReadAll(folder.Package(0)), before);
}

}  // namespace
}  // namespace vantrel::test
