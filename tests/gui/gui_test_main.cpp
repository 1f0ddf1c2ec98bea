// Test entry of the window suites: a widget application on the platform the environment names
// (offscreen unless a display is asked for), with the per-user settings redirected into a scratch
// folder so the user's real defaults are never read or touched.
#include "gui_test_support.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (std::getenv("TORAN_GUI_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // Windows closed by a test must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, guitest::settingsDir());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
