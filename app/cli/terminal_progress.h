#pragma once

// A progress bar for command-line runs on a terminal: percentage of the run, spins per second
// and the time left, redrawn in place on standard error a few times a second.

#include <chrono>
#include <cstdio>
#include <string>

class TerminalProgress {
public:
    explicit TerminalProgress(std::FILE* stream);
    ~TerminalProgress() { finish(); }
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // One spin done; the run has reached `percent`.
    void update(int percent);
    // Clears the bar's line so that what follows starts on a clean line.
    void finish();

    // True when the stream is a terminal (a bar makes sense there and nowhere else).
    static bool isTerminal(std::FILE* stream);

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* stream_;
    Clock::time_point start_, lastDraw_;
    long long spins_ = 0;
    int lastPercent_ = -1;
    bool drawn_ = false;
};

// The bar's text: "[#####-----]  50%    812 spins/s   0:42 left". A negative secondsLeft
// (unknown) shows "--:--".
std::string formatProgressLine(int percent, double spinsPerSecond, double secondsLeft,
                               int barWidth);
