// Test entry of the plot suite: drawing needs a GUI application object, here on the offscreen
// platform so no display is required; every case runs under a non-C locale (where one is
// installed), so that any number formatting that follows the user's locale shows up.
#include <QGuiApplication>
#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <locale>

int main(int argc, char** argv) {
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
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
