// Test entry of the window suites: a widget application on the offscreen platform (no display
// needed), the per-user settings store moved into a private folder so no test reads or writes
// the real user's defaults, and every case under a non-C locale where one is installed.
#include "support/test_locale.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // After the application object, which sets the locale from the environment.
    toran::test::useCommaDecimalLocale();
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir store;
    if (!store.isValid())
        return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
