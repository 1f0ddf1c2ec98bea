// Test entry of the plot suite: drawing needs a GUI application object, here on the offscreen
// platform so no display is required; every case runs under a non-C locale (where one is
// installed), so that any number formatting that follows the user's locale shows up.
#include "support/test_locale.h"

#include <QGuiApplication>
#include <QLocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // After the application object, which sets the locale from the environment.
    toran::test::useCommaDecimalLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
