#include "support/test_locale.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <locale>
#include <stdexcept>

namespace toran::test {

namespace {

std::string& chosenLocale() {
    static std::string name;
    return name;
}

constexpr const char* kMissingLocale =
    "no comma-decimal locale (de_DE.UTF-8, fr_FR.UTF-8) is installed: the tests run in the C "
    "locale and do NOT prove that numbers are read and written independently of the locale "
    "(install one, e.g. with locale-gen de_DE.UTF-8)";

} // namespace

std::string useCommaDecimalLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name) == nullptr)
            continue;
        try {
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
            // The C library knows the locale but the C++ library does not: the C one still shows
            // the faults that matter most (strtod, printf).
        }
        chosenLocale() = name;
        return name;
    }
    std::fprintf(stderr, "WARNING: %s\n", kMissingLocale);
    return {};
}

// Visible in every suite whose entry asks for the locale: skipped, with the reason, when none is
// installed.
TEST(LocaleFreeNumbers, RunUnderACommaDecimalLocale) {
    if (chosenLocale().empty())
        GTEST_SKIP() << kMissingLocale;
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << chosenLocale();
}

} // namespace toran::test
