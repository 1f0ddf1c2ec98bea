// The reader's number conversion against the correctly rounded conversions of the C++ library.

#include "input/cef_number_parse.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Converts the whole text as a float through the reader, so both tests below exercise its float
// path.
float viaReader(const std::string& text) {
    return cef::toReal<float>(text.data(), text.data() + text.size());
}

// The correctly rounded float, or nothing outside the range of normal floats.
bool correctlyRounded(const std::string& text, float& value) {
    // std::from_chars takes no leading '+', so it is stepped over here while the reader still gets
    // the text with its sign; an empty text reads the terminating null and fails in from_chars.
    const char* b = text.data();
    if (*b == '+')
        ++b;
    const auto r = std::from_chars(b, text.data() + text.size(), value);
    // Only successful conversions count, and only zero or magnitudes of at least 1.2e-38.
    // Overflows, which from_chars reports as an error, subnormals and a thin band just above the
    // smallest normal float are all left out of the comparison.
    return r.ec == std::errc() && (value == 0 || std::fabs(value) >= 1.2e-38f);
}

// Random decimals in the archive's styles, over the whole float range and beyond a 19-digit
// mantissa; every one must convert to the correctly rounded float.
TEST(CefNumberParse, FloatsAreCorrectlyRounded) {
    // A fixed seed makes every run draw the same texts, so the reported first mismatch can be
    // reproduced.
    std::mt19937_64 rng(987654321);
    // Up to 22 digits goes past the 19 decimal digits that always fit a 64-bit integer. With the
    // point anywhere in the mantissa, these exponents reach beyond both ends of the float range.
    std::uniform_int_distribution<int> digitsDist(1, 22);
    std::uniform_int_distribution<int> exponentDist(-45, 38);
    // Style 0 writes a point and a lowercase exponent, 1 a point and an uppercase one, 2 a point
    // and no exponent, 3 no point and an uppercase exponent.
    std::uniform_int_distribution<int> styleDist(0, 3);
    int mismatches = 0;
    std::string first;
    for (int i = 0; i < 200000; ++i) {
        const int digits = digitsDist(rng);
        std::string mantissa;
        for (int k = 0; k < digits; ++k)
            mantissa.push_back(static_cast<char>('0' + rng() % 10));
        // Half the texts are negative; of the rest a quarter carry an explicit '+', one text in
        // eight in all.
        std::string text = (rng() % 2 ? "-" : (rng() % 4 ? "" : "+"));
        const int style = styleDist(rng);
        // The point goes anywhere from before the first digit to after the last: for the digits
        // "123", point 0 gives ".123" and point 3 gives "123.".
        const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
        text += mantissa.substr(0, point) + (style == 3 ? "" : ".") + mantissa.substr(point);
        if (style != 2)
            text += (style == 0 ? "e" : "E") + std::to_string(exponentDist(rng));
        float b = 0;
        if (!correctlyRounded(text, b))
            continue;
        const float a = viaReader(text);
        // Bit patterns are compared so that any rounding difference shows, except that zeros of
        // either sign count as equal; the post-increment stores the text only for the first
        // mismatch.
        if (std::memcmp(&a, &b, sizeof a) != 0 && !(a == 0 && b == 0) && mismatches++ == 0)
            first = text;
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

// One text with what toReal<double> and toInt must give for it; the float expectation is asDouble
// cast to float.
struct TextCase {
    const char* text;
    double asDouble;
    int asInt;
};

class CefNumberTexts : public testing::TestWithParam<TextCase> {};

TEST_P(CefNumberTexts, ConvertOrGiveZero) {
    const std::string t = GetParam().text;
    EXPECT_EQ(cef::toReal<double>(t.data(), t.data() + t.size()), GetParam().asDouble) << t;
    EXPECT_EQ(cef::toInt(t.data(), t.data() + t.size()), GetParam().asInt) << t;
    EXPECT_EQ(viaReader(t), static_cast<float>(GetParam().asDouble)) << t;
}

// "-1.00E+31" and "2147483648" give an int of 0, "1.5e0" gives 1 and ".5" gives 0. Blanks between
// digits are joined, so "1 2 3" is 123, and texts without a complete number ("abc", "", "1e") give
// 0 for both.
INSTANTIATE_TEST_SUITE_P(Cases, CefNumberTexts,
                         testing::Values(TextCase{"42", 42, 42}, TextCase{"+7", 7, 7},
                                         TextCase{"-1.00E+31", -1e31, 0}, TextCase{"1.5e0", 1.5, 1},
                                         TextCase{".5", 0.5, 0}, TextCase{"5.", 5, 5},
                                         TextCase{"1 2 3", 123, 123}, TextCase{"abc", 0, 0},
                                         TextCase{"", 0, 0}, TextCase{"1e", 0, 0},
                                         TextCase{"-0", 0, 0},
                                         TextCase{"2147483648", 2147483648.0, 0}));

} // namespace
