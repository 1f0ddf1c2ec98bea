// Test entry: runs every case under a non-C locale (where one is installed), so that any number
// parsing or formatting that follows the user's locale shows up as a failure.
#include <QCoreApplication>
#include <clocale>
#include <gtest/gtest.h>
#include <locale>

int main(int argc, char** argv) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            try {
                std::locale::global(std::locale(name));
            } catch (...) {
            }
            break;
        }
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
