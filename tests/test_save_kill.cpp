// vantrel-cli's saves killed with SIGKILL at spread-out moments: afterwards
// the next open must succeed and every entry must read back with its old or
// its new content, the replaced entries all old or all new.
#include <chrono>
#include <thread>

#include "tests/kill_support.hpp"
#include "tests/test_save_support.hpp"

namespace vantrel::test {
namespace {

namespace e0 = sample::entry0;
using Clock = std::chrono::steady_clock;

struct Target {
    std::uint32_t entry;
    std::function<Bytes(int)> content;  // the content of round i
};

TEST(SaveKill, KilledSavesLeaveOldOrNewContent) {
    sample::SampleOptions options;
    options.extraEntries = 16;
    options.extraEntrySize = 256 << 10;
    options.extraCompressed = false;
    SampleFolder folder(options);
    const std::string tables = folder.tools.string();

    struct SaveRun {
        const char* name;
        int package;
        std::vector<std::string> extra;
        std::vector<Target> targets;
    };
    const std::vector<SaveRun> modes = {
        {"append", 0, {"--mode", "append"},
         {{e0::kUnknownType, [](int i) { return Noise(4000 + 100 * i, i); }},
          {e0::kOddSize, [](int i) { return Noise(3000 + 7 * i, 100 + i); }},
          {20, [](int i) { return Noise(300000 + i, 200 + i); }}}},
        {"full", 0, {"--mode", "full"},
         {{e0::kMotion, [](int i) { return Noise(5000 + 3 * i, 300 + i); }},
          {20, [](int i) { return Noise(200000 - i, 400 + i); }}}},
        {"music link", 5, {}, {{2, [](int i) { return sample::MakeStream(100 + 37 * i, 500 + i); }}}},
    };

    sample::Rng rng(12345);
    int round = 1;
    for (const SaveRun& m : modes) {
        SCOPED_TRACE(m.name);
        std::vector<Bytes> committed = AllContents(folder, m.package);
        const fs::path package = m.package == 5 ? folder.MusicLink() : folder.Package(m.package);
        std::chrono::microseconds typical{0};
        int killed = 0;
        // At least 9 runs; more while too few were cut short, as a loaded
        // machine makes the first run's time a poor guide.
        for (int attempt = 0; attempt < 9 || (killed <= 2 && attempt < 30); ++attempt, ++round) {
            std::vector<std::string> args{"apply", package.string(), "--tables", tables};
            args.insert(args.end(), m.extra.begin(), m.extra.end());
            std::vector<Bytes> fresh = committed;
            for (const Target& t : m.targets) {
                fresh[t.entry - 1] = t.content(round);
                const fs::path file = folder.dir.path() / ("block" + std::to_string(t.entry));
                WriteAll(file, fresh[t.entry - 1]);
                args.push_back("--data");
                args.push_back(std::to_string(t.entry) + "=" + file.string());
            }
            if (attempt == 0) {
                // The first run goes through and tells how long a save takes.
                const auto start = Clock::now();
                ASSERT_FALSE(RunAndKill(args, std::chrono::seconds(60)));
                typical = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            } else {
                const auto delay = std::chrono::microseconds(
                    static_cast<std::int64_t>(static_cast<double>(typical.count()) * (rng.Next() % 1000) / 800.0));
                if (RunAndKill(args, delay)) {
                    ++killed;
                } else {
                    // The save finished first: aim earlier next time.
                    typical = typical * 3 / 4;
                }
            }
            const std::vector<Bytes> now = AllContents(folder, m.package);  // the open settles the folder
            ASSERT_EQ(now.size(), committed.size());
            const bool isNew = now[m.targets[0].entry - 1] == fresh[m.targets[0].entry - 1];
            for (std::size_t e = 0; e < now.size(); ++e)
                ASSERT_EQ(now[e], isNew ? fresh[e] : committed[e]) << "entry " << e + 1 << ", round " << round;
            EXPECT_TRUE(SaveLeftovers(folder.game).empty());
            committed = now;
        }
        EXPECT_GT(killed, 2) << "typical save: " << typical.count() << " us";
    }
    // What the killed saves left passes the command-line check as well.
    for (const fs::path& package : {folder.Package(0), folder.MusicLink()}) {
        const CliResult checked = RunCli({"verify", package.string(), "--tables", tables});
        EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    }
    // Packages that no save touched are intact.
    const auto untouched = AllContents(folder, 1);
    for (std::size_t e = 0; e < untouched.size(); ++e) EXPECT_EQ(untouched[e], folder.sample.packages[1][e].content);
}

}  // namespace
}  // namespace vantrel::test
