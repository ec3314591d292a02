#include "geometry/GridStep.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(GridStep, HalvesRoundUpOnTheGridAndAwayFromZeroForStep)
{
    // A step of 9 units (9 / 1) and of 4.5 units (9 / 2).
    const struct {
        double value;
        std::int64_t num, den;
        double grid, step;
    } cases[] = {
        {4.5, 9, 1, 9, 9},     {4.49, 9, 1, 0, 0},    {-4.5, 9, 1, 0, -9},  {-4.6, 9, 1, -9, -9},
        {13.4, 9, 1, 9, 9},    {2.25, 9, 2, 4.5, 4.5}, {-2.25, 9, 2, 0, -4.5}, {7, 0, 1, 7, 7},
    };
    for (const auto& c : cases) {
        const Fixed v = Fixed(c.value * 65536);
        EXPECT_EQ(SnapToGridStep(v, c.num, c.den), Fixed(c.grid * 65536)) << c.value << " " << c.num;
        EXPECT_EQ(SnapToStep(v, c.num, c.den), Fixed(c.step * 65536)) << c.value << " " << c.num;
    }
}

TEST(GridStep, LargeStepTermsGiveTheExactResult)
{
    // A step of 2 units written with terms near the 32-bit limit, and one whose numerator
    // alone passes it: the narrow computation would overflow, the result stays exact.
    EXPECT_EQ(SnapToStep(3 * 65536 + 1, 4'000'000'000LL, 2'000'000'000LL), 4 * 65536);
    EXPECT_EQ(SnapToGridStep(5 * 65536 - 1, 4'294'967'294LL, 2'147'483'647LL), 4 * 65536);
    EXPECT_EQ(SnapToStep(-(3 * 65536 + 1), 2'147'483'646LL, 1'073'741'823LL), -4 * 65536);
    // Near the top of the Fixed range the result saturates instead of wrapping.
    EXPECT_EQ(SnapToGridStep(0x7FFFFFFF, 3, 1), 0x7FFFFFFF);
}

} // namespace
