// The terminal progress bar: its text, and silence on a standard error that is no terminal.

#include "e2e_support.h"

#include "engine/terminal_progress.h"
#include "engine/toran_moments.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(ProgressBar, ShowsShareRateAndTimeLeft) {
    const std::string line = formatProgressLine(50, 812.4, 42.0, 10);
    EXPECT_EQ(line, "[#####-----]  50%      812 spins/s   0:42 left");
    EXPECT_EQ(formatProgressLine(100, 1000.0, 0.0, 4), "[####] 100%     1000 spins/s   0:00 left");
    // Before any share is reached the time left is unknown.
    EXPECT_EQ(formatProgressLine(0, 0.0, -1.0, 4), "[----]   0%        0 spins/s  --:-- left");
    // Out-of-range shares are shown clamped.
    EXPECT_EQ(formatProgressLine(130, 5.0, 61.0, 4), "[####] 100%        5 spins/s   1:01 left");
}

TEST(ProgressBar, NothingOnStandardErrorWhenItIsNoTerminal) {
    const synth::SynthConfig c = e2e::baseConfig(3, {synth::Product::Heea3d});
    const e2e::Generated g = e2e::generate(QStringLiteral("quiet"), c);
    const QString captured = g.dir + QStringLiteral("/stderr.txt");
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    FILE* sink = std::fopen(captured.toLocal8Bit().constData(), "w");
    ASSERT_NE(sink, nullptr);
    dup2(fileno(sink), fileno(stderr));
    const e2e::Outcome out = e2e::run(e2e::request(g, g.files.heea3d));
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(sink);
    EXPECT_EQ(out.status, 100);
    QFile text(captured);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().isEmpty());
}

} // namespace
