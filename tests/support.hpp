#pragma once
// Shared test plumbing: temporary folders, the sample game written into one,
// and opening its packages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "session/entry.hpp"
#include "base/file_io.hpp"
#include "package/package.hpp"
#include "base/ini.hpp"
#include "base/message_catalog.hpp"
#include "encoding/picture_encoder.hpp"
#include "session/model_commands.hpp"
#include "session/save_commands.hpp"
#include "session/settings.hpp"
#include "tools/sample/sample_game.hpp"

namespace vantrel::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() /
                ("vantrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The sample game written into a temporary folder: game files in game/, type
// tables and vantrel.ini in tools/.
struct SampleFolder {
    TempDir dir;
    fs::path game;
    fs::path tools;
    sample::SampleGame sample;

    explicit SampleFolder(const sample::SampleOptions& options = {})
        : game(dir.path() / "game"), tools(dir.path() / "tools"), sample(sample::BuildSampleGame(options)) {
        if (!sample::WriteSampleGame(sample, game, tools)) ADD_FAILURE() << "sample game not written";
    }
    fs::path Package(int k) const { return game / ("LINKDATA" + std::to_string(k) + ".BIN"); }
    fs::path MusicLink() const { return game / "BGMLINK.G1L"; }

    // Opens package k (0..4) or the music link (5) in `session` with the given
    // type-table language (1: beside the tools, 0: CHT/).
    void Open(PackageSession& session, int k, int language = 1) const {
        SetToolsFolder(session, tools);
        ReadSettings(session);
        session.settings.language = language;
        const Outcome o = OpenPackage(session, k == 5 ? MusicLink() : Package(k));
        ASSERT_TRUE(o.ok) << MessageText(o.message);
    }

    // Opens and loads entry e (sub-item s) of package k.
    void Load(PackageSession& session, int k, std::uint32_t e, std::uint32_t s = 0) const {
        Open(session, k);
        session.currentEntryNumber = e;
        session.currentSubItemNumber = s;
        const Outcome o = LoadCurrentEntry(session);
        ASSERT_TRUE(o.ok) << MessageText(o.message);
    }
};

inline std::vector<std::uint8_t> SerializeIndex(const PackageSession& session) {
    return SerializeIndex(*session.package);
}

// The picture chain as a save of this session would encode it.
inline Outcome EncodeChainFor(const PackageSession& session, const PictureRaster& raster, std::uint32_t mipLevelCount,
                              std::uint32_t formatCode, std::vector<std::uint8_t>& out) {
    return EncodePictureChain(session.settings.encoder, raster, mipLevelCount, formatCode, out);
}

inline std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

inline void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(WriteWholeFile(path, bytes)) << path;
}

// Runs vantrel-cli with the arguments; returns its exit status and fills the
// captured standard output and error.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};
// Runs vantrel-cli with `uiLanguage` as VANTREL_UI_LANG (empty: the default,
// whatever the test's own environment holds).
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& uiLanguage = "") {
    static std::atomic<int> counter{0};
    const TempDir capture;
    const fs::path outFile = capture.path() / ("out" + std::to_string(counter.fetch_add(1)));
    const fs::path errFile = capture.path() / "err";
    std::string command = "VANTREL_UI_LANG='" + uiLanguage + "' '" + VANTREL_CLI_PATH + "'";
    for (const auto& a : args) {
        std::string quoted = "'";
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += " " + quoted + "'";
    }
    command += " >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
    CliResult result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const fs::path& p) {
        std::vector<std::uint8_t> b;
        ReadWholeFile(p, b);
        return std::string(b.begin(), b.end());
    };
    result.out = slurp(outFile);
    result.err = slurp(errFile);
    return result;
}

}  // namespace vantrel::test
