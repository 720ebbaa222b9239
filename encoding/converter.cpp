/*
 * Runs the external converter as a child process and reads back what it writes. ConvertInScratch
 * writes the raster as temp.bmp into a ScratchFolder, RunConverter spawns the program there in its
 * own process group with its console output in texconv.log, and WaitUntil polls it against the
 * deadline. The resulting DDS is checked against the raster's format and size before its bytes are
 * handed back, and the scratch folder goes when ConvertInScratch returns.
 */
#include "encoding/converter.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "codecs/bmp.hpp"
#include "codecs/dds.hpp"
#include "base/file_io.hpp"

extern char** environ;

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    // Each flag is set only after the matching init succeeds, so the destructor never destroys an
    // object that init did not set up.
    bool actionsReady = false;
    bool attributesReady = false;
    ~SpawnSetup() {
        if (actionsReady) posix_spawn_file_actions_destroy(&actions);
        if (attributesReady) posix_spawnattr_destroy(&attributes);
    }
};

// Waits for the process to end, at most until `deadline`. True when it ended
// (its status in `status`).
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
    // Polls without blocking, doubling the pause up to 50 ms: 1, 2, 4, 8, 16, 32, 50, 50 ms and so
    // on, each sleep cut to the time left before the deadline.
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return true;
        // A waitpid error other than an interruption counts as ended with status -1, which
        // RunConverter reports as a failed run.
        if (got < 0 && errno != EINTR) {
            status = -1;
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

std::string WithTrailingSeparator(const fs::path& folder) {
    std::string text = folder.string();
    // Example: /tmp/a becomes /tmp/a/, while /tmp/a/ is left as it is; an empty path becomes the
    // separator alone.
    if (text.empty() || text.back() != fs::path::preferred_separator) text += fs::path::preferred_separator;
    return text;
}

// Runs the converter on the raster inside a scratch folder and reads its DDS.
Outcome ConvertInScratch(const fs::path& program, std::chrono::milliseconds timeLimit, const PictureRaster& raster,
                         BlockFormat format, std::vector<std::uint8_t>& dds, DdsInfo& info) {
    const ScratchFolder scratch;
    if (!scratch.ok()) return Outcome::Fail(Msg::ScratchFolderFailed);
    const fs::path input = scratch.path() / "temp.bmp";
    if (!WriteRasterBmp(input, raster)) return Outcome::Fail(Msg::ScratchFolderFailed);
    const Outcome ran = RunConverter(program, format, input, scratch.path(), timeLimit);
    if (!ran) return ran;
    std::vector<std::uint8_t> bytes;
    // The output name follows the input's, so temp.bmp gives temp.dds in the scratch folder.
    if (!ReadWholeFile(ConverterOutputPath(input, scratch.path()), bytes))
        return Outcome::Fail(Msg::ConverterNoOutput);
    // A DDS whose block format or size differs from what the raster asked for is treated as no
    // output.
    if (ReadDdsHeader(bytes.data(), bytes.size(), info) != DdsProblem::None || info.format != format ||
        info.width != raster.width || info.height != raster.height)
        return Outcome::Fail(Msg::ConverterNoOutput);
    // dds is assigned only on success; on any refusal the caller's vector is left as it was.
    dds = std::move(bytes);
    return Outcome::Ok();
}

}  // namespace

fs::path ConverterPath(const fs::path& exeFolder) {
#ifdef _WIN32
    return exeFolder / "Plugins" / "texconv.exe";
#else
    return exeFolder / "Plugins" / "texconv";
#endif
}

ScratchFolder::ScratchFolder() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    std::string pattern = (base / "vantrel-texconv-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place; on failure path_ stays empty and ok() is
    // false.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(path_, ec);
}

fs::path ConverterOutputPath(const fs::path& inputBmp, const fs::path& outputFolder) {
    return outputFolder / (inputBmp.stem().string() + ".dds");
}

Outcome RunConverter(const fs::path& converter, BlockFormat format, const fs::path& inputBmp,
                     const fs::path& outputFolder, std::chrono::milliseconds timeLimit) {
    // argv points into the strings of args, so args must outlive the spawn call; the vector ends
    // with the null pointer posix_spawn requires.
    std::vector<std::string> args = {converter.string(),  "-f", format == BlockFormat::Dxt1 ? "DXT1" : "DXT5",
                                     inputBmp.string(),   "-o", WithTrailingSeparator(outputFolder)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string folder = outputFolder.string();
    const std::string log = (outputFolder / "texconv.log").string();
    SpawnSetup setup;
    if (posix_spawn_file_actions_init(&setup.actions) != 0) return Outcome::Fail(Msg::ConverterStartFailed);
    setup.actionsReady = true;
    if (posix_spawnattr_init(&setup.attributes) != 0) return Outcome::Fail(Msg::ConverterStartFailed);
    setup.attributesReady = true;

    // Its own process group, so that a time-out stops whatever it started too;
    // default signal handling and an empty signal mask whatever ours are.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // Process group 0 makes the child the leader of a new group numbered by its own pid, which the
    // time-out's kill(-pid) relies on. Standard input reads /dev/null, standard output goes to the
    // truncated log, and standard error is duplicated onto it.
    if (posix_spawnattr_setflags(&setup.attributes, static_cast<short>(POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                                       POSIX_SPAWN_SETSIGDEF)) != 0 ||
        posix_spawnattr_setpgroup(&setup.attributes, 0) != 0 ||
        posix_spawnattr_setsigmask(&setup.attributes, &none) != 0 ||
        posix_spawnattr_setsigdefault(&setup.attributes, &defaults) != 0 ||
        posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str()) != 0 ||
        posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&setup.actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) != 0 ||
        posix_spawn_file_actions_adddup2(&setup.actions, 1, 2) != 0)
        return Outcome::Fail(Msg::ConverterStartFailed);

    pid_t pid = -1;
    // posix_spawn, unlike posix_spawnp, does no PATH search, so args[0] is used as the program's
    // path.
    if (posix_spawn(&pid, args[0].c_str(), &setup.actions, &setup.attributes, argv.data(), environ) != 0)
        return Outcome::Fail(Msg::ConverterStartFailed);

    int status = 0;
    if (!WaitUntil(pid, std::chrono::steady_clock::now() + timeLimit, status)) {
        // Not yet reaped, so the group still carries its number.
        ::kill(-pid, SIGKILL);
        // Blocks until the killed child is reaped, retrying only when interrupted.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return Outcome::Fail(Msg::ConverterTimedOut);
    }
    // Only a normal exit with status 0 counts; a signal, a non-zero code or a waitpid error fails.
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return Outcome::Fail(Msg::ConverterFailed);
    std::error_code ec;
    if (!fs::is_regular_file(ConverterOutputPath(inputBmp, outputFolder), ec))
        return Outcome::Fail(Msg::ConverterNoOutput);
    return Outcome::Ok();
}

Outcome EncodeWithExternalConverter(const fs::path& program, std::chrono::milliseconds timeLimit,
                                    const PictureRaster& raster, BlockFormat format, std::uint64_t count,
                                    std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> dds;
    DdsInfo info;
    if (Outcome o = ConvertInScratch(program, timeLimit, raster, format, dds, info); !o) return o;
    // The first test keeps the subtraction from wrapping. Example: a header ending at 128 with
    // count 2048 needs at least 2176 bytes, and bytes 128 to 2175 are copied.
    if (info.dataOffset > dds.size() || count > dds.size() - info.dataOffset)
        return Outcome::Fail(Msg::ConverterNoOutput);
    const auto first = dds.begin() + static_cast<std::ptrdiff_t>(info.dataOffset);
    out.assign(first, first + static_cast<std::ptrdiff_t>(count));
    return Outcome::Ok();
}

Outcome ConvertToDdsFile(const fs::path& program, std::chrono::milliseconds timeLimit, const PictureRaster& raster,
                         BlockFormat format, std::vector<std::uint8_t>& dds) {
    DdsInfo info;
    // The header information is checked inside ConvertInScratch and then dropped.
    return ConvertInScratch(program, timeLimit, raster, format, dds, info);
}

}  // namespace vantrel
