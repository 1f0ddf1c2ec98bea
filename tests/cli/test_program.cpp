// The program itself: its entry chooses between the window and the command line, and reports
// through its standard streams and exit code.
#include "support/program_run.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

using toran::test::ProgramRun;

ProgramRun runProgram(const QStringList& args, const QProcessEnvironment& environment = {},
                      const QString& program = QStringLiteral(TORAN_PROGRAM)) {
    return toran::test::runProgram(
        program, args, toran::test::scratchDir(QStringLiteral("cli-program")), environment, 30000);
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

    // These start the window, which needs a display: told to use an X server that is not there,
    // the program fails in the window system instead of running a calculation.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
    noDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QStringList& windowArgs : {QStringList{}, QStringList{QStringLiteral("a.xml")}}) {
        const ProgramRun window = runProgram(windowArgs, noDisplay);
        EXPECT_NE(window.exitCode, 0);
        EXPECT_TRUE(window.err.contains(QLatin1String("could not connect to display")))
            << window.err.toStdString();
        EXPECT_FALSE(window.err.contains(QLatin1String("ERROR:")));
        EXPECT_TRUE(window.out.isEmpty());
    }

    const ProgramRun missing =
        runProgram({QStringLiteral("-run"), QStringLiteral("does-not-exist.xml")});
    EXPECT_EQ(missing.exitCode, 1);
    // Named, with the system's reason (in the user's language, so not compared).
    EXPECT_TRUE(
        missing.err.startsWith(QStringLiteral("ERROR: Unable to open file: does-not-exist.xml: ")))
        << missing.err.toStdString();
    EXPECT_EQ(missing.err.count(QLatin1Char('\n')), 1);

    const ProgramRun nothing = runProgram({QStringLiteral("nothing-here")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, QStringLiteral("ERROR: \"nothing-here\": no such file\n"));
}

// Every program of the build answers -h, --help and --version on standard output, with exit code
// 0 and nothing on standard error, whatever else is on the line.
TEST(Program, EveryProgramAnswersHelpAndVersion) {
    const QDir bin = QFileInfo(QStringLiteral(TORAN_PROGRAM)).absoluteDir();
    const struct {
        const char* name;
        const char* usage;   // the help's first words
        const char* version; // the version line
    } programs[] = {
        {"toranmoments", "Usage: toranmoments", "0.7.4.6\n"},
        {"toranmoments-synth", "Usage: toranmoments-synth", "toranmoments-synth 0.7.4.6\n"},
        {"toranmoments-inspect", "Usage: toranmoments-inspect", "toranmoments-inspect 0.7.4.6\n"},
        {"toranmoments-fetch", "Usage: toranmoments-fetch", "toranmoments-fetch 0.7.4.6\n"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.name);
        const QString path = bin.filePath(QLatin1String(p.name));
        if (!QFileInfo::exists(path)) {
            ADD_FAILURE() << "not built: " << path.toStdString();
            continue;
        }
        for (const char* option : {"-h", "--help"}) {
            const ProgramRun help = runProgram({QLatin1String(option)}, {}, path);
            EXPECT_EQ(help.exitCode, 0) << option;
            EXPECT_TRUE(help.out.startsWith(QLatin1String(p.usage)))
                << option << ": " << help.out.left(80).toStdString();
            EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        }
        const ProgramRun version = runProgram({QStringLiteral("--version")}, {}, path);
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, QLatin1String(p.version));
        EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();
    }
}
