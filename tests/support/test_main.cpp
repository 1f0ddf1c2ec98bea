// Test entry: runs every case under a comma-decimal locale (or says loudly that none is
// installed), so that any number parsing or formatting that follows the user's locale shows up as
// a failure.
#include "support/test_locale.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // After the application object, which sets the locale from the environment.
    toran::test::useCommaDecimalLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
