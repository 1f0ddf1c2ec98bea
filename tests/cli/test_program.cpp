// The program itself: its entry chooses between the window and the command line, and reports
// through its standard streams and exit code.
#include "support/test_paths.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

ProgramRun runProgram(const QStringList& args) {
    QProcess process;
    process.setProgram(QStringLiteral(TORAN_PROGRAM));
    process.setArguments(args);
    process.setWorkingDirectory(toran::test::scratchDir(QStringLiteral("cli-program")));
    process.start();
    ProgramRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

TEST(Program, VersionHelpWindowAndErrors) {
    const ProgramRun version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("0.7.4.6\n"));
    EXPECT_TRUE(version.err.isEmpty());

    const ProgramRun help = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QLatin1String("Usage: toranmoments")));

    for (const QStringList& windowArgs : {QStringList{}, QStringList{QStringLiteral("a.xml")}}) {
        const ProgramRun window = runProgram(windowArgs);
        EXPECT_EQ(window.exitCode, 1);
        EXPECT_EQ(window.err, QStringLiteral("toranmoments: the window is not available in this "
                                             "build; see --help\n"));
        EXPECT_TRUE(window.out.isEmpty());
    }

    const ProgramRun missing =
        runProgram({QStringLiteral("-run"), QStringLiteral("does-not-exist.xml")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, QStringLiteral("ERROR: Unable to open file\n"));

    const ProgramRun nothing = runProgram({QStringLiteral("nothing-here")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, QStringLiteral("ERROR: must specify either 1 or 2 TORAN data files\n"));
}
