// The generator's hand-made scientific number form against the standard library's correctly
// rounded one, over many floats of every magnitude the distribution files hold.

#include "tools/synth/cef_text.h"
#include "tools/synth/synth_timeline.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

using namespace synth;

TEST(NumberText, ScientificFloatsMatchTheStandardForm) {
    SplitMix rng(2024);
    for (int digits = 1; digits <= 9; ++digits) {
        for (int i = 0; i < 20000; ++i) {
            // Uniform in the exponent from 1e-36 to 1e37, either sign, plus exact decimals.
            float value =
                float(std::pow(10.0, -36 + 73 * rng.uniform()) * (rng.uniform() < 0.5 ? -1 : 1));
            if (i % 10 == 0)
                value = float(std::round(rng.uniform() * 1e6) / 1e3);
            char mine[40], standard[40];
            const std::string a(mine, std::size_t(putFloat(mine, value, digits) - mine));
            const std::string b(standard,
                                std::size_t(std::to_chars(standard, standard + 40, value,
                                                          std::chars_format::scientific, digits - 1)
                                                .ptr -
                                            standard));
            ASSERT_EQ(a, b) << "digits " << digits << " value " << value;
        }
    }
    char buf[40];
    EXPECT_EQ(std::string(buf, std::size_t(putFloat(buf, 0.0f, 5) - buf)), "0.0000e+00");
    EXPECT_EQ(std::string(buf, std::size_t(putFloat(buf, -1e31f, 5) - buf)), "-1.0000e+31");
    EXPECT_EQ(std::string(buf, std::size_t(putFloat(buf, 9.99996f, 5) - buf)), "1.0000e+01");
}
