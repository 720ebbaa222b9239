/*
 * Draws a one-line progress bar on stderr: each draw returns the cursor to the line's start,
 * erases the line and writes thirty cells followed by a text. Show redraws at most once per 100
 * ms, except that the step where done reaches a non-zero total always draws. Done, which the
 * destructor also calls, erases the line if anything was drawn. Nothing is written unless stderr
 * is a terminal.
 */
#pragma once
// A progress bar on stderr, redrawn at most ten times a second; only when
// stderr is a terminal.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <string>

namespace vantrel::cli {

class ProgressBar {
public:
    ProgressBar() : enabled_(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressBar() { Done(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Show(const std::string& text, std::uint64_t done, std::uint64_t total) {
        if (!enabled_) return;
        std::lock_guard<std::mutex> hold(mutex_);
        const auto now = std::chrono::steady_clock::now();
        const bool last = total != 0 && done == total;
        if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100) && !last) return;
        lastDraw_ = now;
        constexpr int kWidth = 30;
        // Filled cells are done*30/total rounded down, so 50 of 200 gives 7; a zero total draws
        // thirty dots instead of an empty bar.
        const int filled = total == 0 ? 0 : static_cast<int>(static_cast<double>(done) * kWidth / static_cast<double>(total));
        std::string bar = "\r\033[K[";
        for (int i = 0; i < kWidth; ++i) bar += i < filled ? '#' : (total == 0 ? '.' : ' ');
        bar += "] " + text;
        std::cerr << bar << std::flush;
        drawn_ = true;
    }
    void Done() {
        if (enabled_ && drawn_) std::cerr << "\r\033[K" << std::flush;
        drawn_ = false;
    }

private:
    bool enabled_;
    bool drawn_ = false;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace vantrel::cli
