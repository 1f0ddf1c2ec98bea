#pragma once

#include <QString>

namespace toran::test {

// Root of the project's sources and of the build tree.
QString sourceDir();
QString binaryDir();

// The shared reference material (real archive files and independent dumps) lives beside the
// project and may be absent; tests that need it skip.
QString sharedDir();
QString fixturesDir();
bool haveFixtures();

// A fresh, empty folder for one test's files, removed again when the process ends.
QString scratchDir(const QString& name);

} // namespace toran::test

// Skips the current test when the shared fixtures are not present.
#define TORAN_REQUIRE_FIXTURES()                                                                   \
    do {                                                                                           \
        if (!toran::test::haveFixtures())                                                          \
            GTEST_SKIP() << "shared fixtures not present";                                         \
    } while (0)
