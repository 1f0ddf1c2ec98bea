// The command line's terminal progress bar: its text, drawn and cleared on a terminal, and silence
// on a standard error that is no terminal.

#include "e2e_support.h"

#include "app/cli/command_line_run.h"
#include "app/cli/terminal_progress.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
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

// Runs the command line's moments run with standard error on `descriptor`; returns its status.
int runWithStandardErrorOn(int descriptor, const RunRequest& request) {
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    dup2(descriptor, fileno(stderr));
    int records = 0;
    QString problem;
    const int status = runMomentsFromCommandLine(request, &records, &problem);
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    return status;
}

// What has reached the terminal's controlling side so far.
std::string drainTerminal(int controller) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(controller, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

TEST(ProgressBar, DrawnOnATerminalAndClearedAtTheEnd) {
    const synth::SynthConfig c = e2e::baseConfig(3, {synth::Product::Heea3d});
    const e2e::Generated g = e2e::generate(QStringLiteral("terminal"), c);
    int terminal = -1, controller = -1;
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    fcntl(controller, F_SETFL, fcntl(controller, F_GETFL) | O_NONBLOCK);

    // A window's run draws nothing, even on a terminal.
    RunRequest request = e2e::request(g, g.files.heea3d);
    request.guiOnOff = true;
    request.fileName = g.dir + QStringLiteral("/window.cef");
    EXPECT_EQ(runWithStandardErrorOn(terminal, request), 100);
    EXPECT_EQ(drainTerminal(controller), "");

    EXPECT_EQ(runWithStandardErrorOn(terminal, e2e::request(g, g.files.heea3d)), 100);
    const std::string drawn = drainTerminal(controller);
    close(terminal);
    close(controller);
    EXPECT_EQ(drawn.rfind("\r[", 0), 0U) << drawn;
    EXPECT_NE(drawn.find(" spins/s "), std::string::npos) << drawn;
    // The last thing written blanks the bar's line and returns to its start.
    ASSERT_GE(drawn.size(), 2U);
    EXPECT_EQ(drawn.back(), '\r') << drawn;
    EXPECT_EQ(drawn.find_last_not_of(" \r"), drawn.rfind("left") + 3) << drawn;
}

TEST(ProgressBar, NothingOnStandardErrorWhenItIsNoTerminal) {
    const synth::SynthConfig c = e2e::baseConfig(3, {synth::Product::Heea3d});
    const e2e::Generated g = e2e::generate(QStringLiteral("quiet"), c);
    const QString captured = g.dir + QStringLiteral("/stderr.txt");
    FILE* sink = std::fopen(captured.toLocal8Bit().constData(), "w");
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(runWithStandardErrorOn(fileno(sink), e2e::request(g, g.files.heea3d)), 100);
    std::fclose(sink);
    QFile text(captured);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().isEmpty());
}

} // namespace
