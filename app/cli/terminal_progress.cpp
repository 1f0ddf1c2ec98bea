/*
 * Draws a one-line progress bar on a stream and redraws it in place with a carriage return. update
 * counts each call as one spin, skips most redraws, and derives the spin rate and time left from
 * the time since construction. formatProgressLine builds the line's text, and finish blanks the
 * line; the destructor calls finish as well.
 */
#include "app/cli/terminal_progress.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
} // namespace

TerminalProgress::TerminalProgress(std::FILE* stream)
    : stream_(stream), start_(Clock::now()), lastDraw_(start_) {}

bool TerminalProgress::isTerminal(std::FILE* stream) {
    return stream != nullptr && isatty(fileno(stream)) == 1;
}

void TerminalProgress::update(int percent) {
    ++spins_;
    const Clock::time_point now = Clock::now();
    // The spin is counted even when drawing is skipped; a redraw happens only when the percentage
    // changes or 100 ms have passed since the last one.
    if (percent == lastPercent_ && now - lastDraw_ < kRedrawInterval)
        return;
    lastPercent_ = percent;
    lastDraw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // For example, 500 spins in 2 s gives 250 spins/s.
    const double rate = elapsed > 0.0 ? static_cast<double>(spins_) / elapsed : 0.0;
    // The time left is extrapolated linearly: 25% reached after 10 s gives 10 × 75 / 25 = 30 s. At
    // 0% it is -1, which the text shows as unknown.
    const double left = percent > 0 ? elapsed * (100.0 - percent) / percent : -1.0;
    const std::string text = formatProgressLine(percent, rate, left, kBarWidth);
    std::fprintf(stream_, "\r%s", text.c_str());
    std::fflush(stream_);
    drawn_ = true;
}

void TerminalProgress::finish() {
    if (!drawn_)
        return;
    // Blank the line and return to its start.
    std::fprintf(stream_, "\r%*s\r", kBarWidth + 40, "");
    std::fflush(stream_);
    drawn_ = false;
}

std::string formatProgressLine(int percent, double spinsPerSecond, double secondsLeft,
                               int barWidth) {
    // Out-of-range percentages are clamped: 120 shows as 100. With width 30, 50% gives 50 × 30 /
    // 100 = 15 '#' followed by 15 '-'.
    const int shown = std::clamp(percent, 0, 100);
    const int filled = shown * barWidth / 100;
    std::string line = "[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(barWidth - filled), '-');
    char tail[80];
    // A negative value means unknown, and an infinite or NaN value cannot be rounded meaningfully,
    // so both show "--:--".
    if (secondsLeft < 0.0 || !std::isfinite(secondsLeft)) {
        std::snprintf(tail, sizeof tail, "] %3d%% %8.0f spins/s  --:-- left", shown,
                      spinsPerSecond);
    } else {
        // For example, 125.4 s rounds to 125, which shows as "  2:05".
        const long long total = std::llround(secondsLeft);
        std::snprintf(tail, sizeof tail, "] %3d%% %8.0f spins/s %3lld:%02lld left", shown,
                      spinsPerSecond, total / 60, total % 60);
    }
    return line + tail;
}
