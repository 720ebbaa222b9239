#pragma once
// Runs vantrel-cli in a child process and kills it with SIGKILL after a given
// delay, for the tests that check what a killed command leaves behind.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace vantrel::test {

// Starts vantrel-cli with `args`, its output thrown away. Returns -1 when it
// could not be started.
inline pid_t StartCli(const std::vector<std::string>& args) {
    std::vector<std::string> all{VANTREL_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Runs the command, killing it after `delay` unless it is done by then.
// Returns true when it was killed before it ended; a command that ends by
// itself must have succeeded.
inline bool RunAndKill(const std::vector<std::string>& args, std::chrono::microseconds delay) {
    using Clock = std::chrono::steady_clock;
    const pid_t pid = StartCli(args);
    EXPECT_GT(pid, 0);
    if (pid <= 0) return false;
    const auto deadline = Clock::now() + delay;
    int status = 0;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

}  // namespace vantrel::test
