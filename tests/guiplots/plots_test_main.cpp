// Test entry of the window suites: a widget application on the offscreen platform (no display
// needed), the per-user settings store moved into a private folder so no test reads or writes
// the real user's defaults, and every case under a non-C locale where one is installed.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <locale>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            try {
                std::locale::global(std::locale(name));
            } catch (...) {
            }
            break;
        }
    }
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir store;
    if (!store.isValid())
        return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
