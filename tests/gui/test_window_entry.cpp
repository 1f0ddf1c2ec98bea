// The arguments that start the window reach the window starter the program gives the entry.
// (Every other argument list is a command-line run, which makes its own application object and
// so is tested in the command-line suites, not here beside a widget application.)

#include "app/cli/entry.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

QStringList windowArguments;

int recordingStarter(int argc, char** argv) {
    windowArguments.clear();
    for (int i = 0; i < argc; ++i)
        windowArguments << QString::fromLocal8Bit(argv[i]);
    return 42;
}

TEST(WindowEntry, NoArgumentOrALoneSettingsFileStartsTheWindow) {
    struct Case {
        std::vector<const char*> args;
    } cases[] = {
        {{"toranmoments"}},
        {{"toranmoments", "run.xml"}},
        {{"toranmoments", "-psn_0_12345"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "no argument");
        windowArguments = {QStringLiteral("not started")};
        std::vector<char*> argv;
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        const int result =
            qMain(static_cast<int>(argv.size()), argv.data(), nullptr, &recordingStarter);
        EXPECT_EQ(result, 42);
        ASSERT_EQ(windowArguments.size(), static_cast<int>(c.args.size()));
        EXPECT_EQ(windowArguments.last(), QString::fromLocal8Bit(c.args.back()));
    }
}

} // namespace
