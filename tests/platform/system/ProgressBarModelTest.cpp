/*
 * Steps a progress bar through its range and checks the percentage, then tries the percentage
 * calculation alone on extreme and empty ranges.
 */
#include "platform/system/ProgressDialog.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ProgressBarModel, StepsCountUpToOneHundredThenStartOver)
{
    CProgressBarModel bar;
    bar.SetRange(0, 100);
    bar.SetStep(1);
    bar.SetPos(0);
    int percent = 0;
    // The loops share one bar: 37 steps here and 63 below bring it exactly to its upper end.
    for (int i = 0; i < 37; ++i)
        percent = bar.StepIt();
    EXPECT_EQ(percent, 37);
    EXPECT_EQ(CProgressBarModel::PercentText(percent), "37%");
    for (int i = 37; i < 100; ++i)
        percent = bar.StepIt();
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(bar.GetPos(), 100);
    // The 101st step shows 1 % while the bar starts over.
    EXPECT_EQ(bar.StepIt(), 1);
    EXPECT_EQ(bar.GetPos(), 1);
}

TEST(ProgressBarModel, PercentNeitherOverflowsNorDividesByZero)
{
    // Fractions are cut off: INT_MAX / 2 of INT_MAX is just under 50 % and gives 49. A full bar
    // gives 100 and not 0, although 150 wraps to 50. A range without length gives 0, and a
    // position below the range stays negative.
    const struct {
        long long position;
        int lower, upper, percent;
    } cases[] = {
        {50, 0, 100, 50},
        {150, 0, 100, 50},                  // past the end: modulo 100
        {INT_MAX, 0, INT_MAX, 100},         // 32-bit products would overflow
        {INT_MAX / 2, 0, INT_MAX, 49},
        {1'000'000'000, -1'000'000'000, 1'000'000'000, 100},
        {5, 7, 7, 0},                       // upper equal to lower
        {5, 9, 3, 0},                       // upper below lower
        {-10, 0, 100, -10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CProgressBarModel::Percent(c.position, c.lower, c.upper), c.percent)
            << c.position << " in " << c.lower << ".." << c.upper;
}
