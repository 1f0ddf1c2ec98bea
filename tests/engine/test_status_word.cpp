// The status word of a spin when both sensors report one.

#include "engine/record_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusWord, HeeaFirstThenLeeaThenUnknownOrClear) {
    struct Case {
        int heea, leea, expected;
    };
    const Case cases[] = {{3, 5, 3},  {0, 5, 5},  {-1, 2, 2}, {-1, -1, -1},
                          {0, -1, 0}, {-1, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(combinedStatus(c.heea, c.leea), c.expected) << c.heea << " " << c.leea;
}

} // namespace
