/*
 * Checks the number formatting used for CEF text. formatGeneral and formatInteger write into a
 * caller's buffer between two pointers and return the end of what they wrote, or nullptr when the
 * text would not fit. A parameterised suite pins the "%g" form value by value. Further tests cover
 * integers down to the smallest int, the report of too little room, and the QString form
 * generalText used for header text.
 */
#include "output/cef_number_format.h"
#include "written_file.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

std::string general(double value) {
    // Every case is expected to fit in kMaxNumberTextLength characters; a case that does not fit
    // shows up as "<no room>".
    char text[kMaxNumberTextLength];
    char* end = formatGeneral(text, text + sizeof text, value);
    // The nullptr result is turned into a marker string, so a value that does not fit fails the
    // comparison instead of building a string from a null range.
    return end == nullptr ? std::string("<no room>") : std::string(text, end);
}

struct GeneralCase {
    double value;
    const char* expected;
};

// The "%g" form: 6 significant digits, trailing zeros dropped, scientific notation below 1e-4 and
// from 1e6 on, exponent with its sign and at least two digits. The test runs under a German
// locale, so a decimal comma would show here.
class GeneralFormat : public testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralFormat, MatchesPrintfGeneralForm) {
    EXPECT_EQ(general(GetParam().value), GetParam().expected);
}

// These cases sit at the edges of the form. 999999.4 rounds to six digits and stays "999999", but
// 999999.5 rounds up to 1000000, whose exponent 6 switches to "1e+06". 0.0001 is exactly 1e-4 and
// stays fixed. 0.1f widened to double is about 0.10000000149, which rounds to "0.1".
INSTANTIATE_TEST_SUITE_P(
    Values, GeneralFormat,
    testing::Values(GeneralCase{1e-6, "1e-06"}, GeneralCase{2.5, "2.5"},
                    GeneralCase{1.25e6, "1.25e+06"}, GeneralCase{-3.4e38, "-3.4e+38"},
                    GeneralCase{0.0, "0"}, GeneralCase{-0.5, "-0.5"},
                    GeneralCase{100000.0, "100000"}, GeneralCase{999999.4, "999999"},
                    GeneralCase{999999.5, "1e+06"}, GeneralCase{0.0001, "0.0001"},
                    GeneralCase{0.00001234567, "1.23457e-05"},
                    GeneralCase{123456789.0, "1.23457e+08"}, GeneralCase{1e100, "1e+100"},
                    GeneralCase{3.14159265358979, "3.14159"}, GeneralCase{-17.0, "-17"},
                    GeneralCase{static_cast<double>(0.1f), "0.1"}));

TEST(NumberFormat, IntegersArePlainDecimal) {
    for (const auto& [value, expected] : {std::pair<int, const char*>{0, "0"},
                                          {-1, "-1"},
                                          {255, "255"},
                                          {std::numeric_limits<int>::min(), "-2147483648"}}) {
        char text[kMaxNumberTextLength];
        char* end = formatInteger(text, text + sizeof text, value);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(std::string(text, end), expected);
    }
}

TEST(NumberFormat, ReportsTooLittleRoomInsteadOfOverrunning) {
    char text[4];
    // "-3.4e+38" needs 8 characters and "123456" needs 6, both more than the 4 available.
    EXPECT_EQ(formatGeneral(text, text + sizeof text, -3.4e38), nullptr);
    EXPECT_EQ(formatInteger(text, text + sizeof text, 123456), nullptr);
}

TEST(NumberFormat, HeaderTextUsesTheSameForm) {
    EXPECT_EQ(generalText(1.25e6), QStringLiteral("1.25e+06"));
    EXPECT_EQ(generalText(-0.25), QStringLiteral("-0.25"));
}

} // namespace
