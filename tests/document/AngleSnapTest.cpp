/*
 * Checks how the display value shapes the list of angle steps, how a selected step and a division
 * count follow each other, and how a point is moved onto the nearest allowed direction. Zero lists
 * degrees, while a negative display value gives the number of units in a full turn. Selection is
 * by list index, so an index means something else once the display changes. Points are fixed-point
 * with y growing downwards, so "up" is a negative y.
 */
#include "document/AngleSnap.h"

#include "geometry/Angle.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<std::string> Names(std::int32_t angleDisplay)
{
    CAngleSnap snap;
    snap.SetAngleDisplay(angleDisplay);
    return snap.GetEntryNames();
}

LongPoint Pt(double x, double y)
{
    // Fixed counts 65536 to the unit, so 1.5 becomes 98304.
    return {Fixed(x * 65536), Fixed(y * 65536)};
}

} // namespace

TEST(AngleSnapTest, ListsFollowTheUnitsPerTurn)
{
    const std::string deg = FromUtf8("°");
    std::vector<std::string> degrees;
    for (int v : {45, 40, 36, 30, 24, 20, 18, 15, 12, 10, 9, 8, 6, 5, 4, 3, 2, 1})
        degrees.push_back(std::to_string(v) + deg);
    EXPECT_EQ(Names(0), degrees);
    EXPECT_EQ(Names(-256), (std::vector<std::string>{"32", "16", "8", "4", "2", "1", "1/2", "1/4", "1/8"}));
    EXPECT_EQ(Names(-100), (std::vector<std::string>{"20", "10", "5", "2", "1", "1/2", "1/5", "1/10", "1/20",
                                                     "1/50", "1/100"}));
    EXPECT_EQ(Names(-400),
              (std::vector<std::string>{"50", "40", "25", "20", "16", "10", "8", "5", "4", "2", "1"}));
    // A prime count has only 1 below itself; a huge one still builds at most twenty entries.
    EXPECT_EQ(Names(-7), (std::vector<std::string>{"1"}));
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int;
    // it also has no positive counterpart in 32 bits.
    EXPECT_LE(Names(-2147483647 - 1).size(), 20u);
    EXPECT_LE(Names(-720720).size(), 20u);
}

TEST(AngleSnapTest, SelectSetsDivisionsAndDivisionsSelect)
{
    CAngleSnap snap;
    // Index 7 counts 45, 40, 36, 30, 24, 20, 18, 15, and 360 / 15 gives 24 divisions.
    snap.Select(7); // "15°"
    EXPECT_EQ(snap.GetDivisions(), 24);

    snap.SetAngleDisplay(-400);
    EXPECT_EQ(snap.GetSelected(), -1); // the selection goes with the display
    EXPECT_EQ(snap.GetDivisions(), 0);
    snap.Select(2); // "25"
    EXPECT_EQ(snap.GetDivisions(), 16);

    CAngleSnap degrees;
    degrees.SetDivisions(24);
    EXPECT_EQ(degrees.GetSelected(), 7);
    // No listed step divides the turn into 7, so nothing is selected, yet the count itself is
    // kept.
    degrees.SetDivisions(7);
    EXPECT_EQ(degrees.GetSelected(), -1);
    EXPECT_EQ(degrees.GetDivisions(), 7);

    CAngleSnap fine;
    fine.SetAngleDisplay(-512);
    // 512 units over 1024 divisions is half a unit per step, entry 7 after 64, 32, 16, 8, 4, 2 and
    // 1.
    fine.SetDivisions(1024);
    ASSERT_EQ(fine.GetSelected(), 7);
    EXPECT_EQ(fine.GetEntryNames()[7], "1/2");
    fine.Select(8); // "1/4"
    EXPECT_EQ(fine.GetDivisions(), 2048);
}

TEST(AngleSnapTest, SelectingAnEntryThatDoesNotExistSwitchesSnappingOff)
{
    CAngleSnap snap;
    snap.Select(7);
    snap.Select(500);
    EXPECT_EQ(snap.GetSelected(), -1);
    EXPECT_EQ(snap.GetDivisions(), 0);
    snap.Select(7);
    snap.Select(-1);
    EXPECT_EQ(snap.GetDivisions(), 0);
}

TEST(AngleSnapTest, ConstrainSnapsOnlyWhenDivisionsAndToggleDisagree)
{
    const LongPoint start = Pt(10, 10);
    CAngleSnap off;
    LongPoint p = Pt(20, 13);
    off.Constrain(p, start, false);
    EXPECT_EQ(p, Pt(20, 13));
    off.Constrain(p, start, true); // eight directions: 17 degrees goes to 0
    EXPECT_EQ(p, Pt(20, 10));

    CAngleSnap on;
    on.SetDivisions(24);
    p = Pt(20, 13);
    on.Constrain(p, start, true);
    EXPECT_EQ(p, Pt(20, 13));
}

TEST(AngleSnapTest, ConstrainKeepsTheDirectionOnTheScreen)
{
    const LongPoint start = Pt(0, 0);
    CAngleSnap eight;
    eight.SetDivisions(8);
    // 44 degrees up and to the right becomes the exact diagonal.
    LongPoint p = Pt(100 * std::cos(44 * M_PI / 180), -100 * std::sin(44 * M_PI / 180));
    eight.Constrain(p, start, false);
    EXPECT_EQ(p.x, -p.y);
    EXPECT_GT(p.x, 0);

    CAngleSnap four;
    four.SetDivisions(4);
    p = Pt(-2, -100); // 91 degrees
    four.Constrain(p, start, false);
    EXPECT_EQ(p, Pt(0, -100));

    // 31 degrees with twelve divisions lands on 30 degrees, still above the start.
    CAngleSnap twelve;
    twelve.SetDivisions(12);
    p = Pt(100, -60);
    twelve.Constrain(p, start, false);
    // The x offset stays at 100 and only y moves, from -60 to about -57.7.
    EXPECT_EQ(p.x, Pt(100, 0).x);
    EXPECT_NEAR(VectorAngle(p) / 65536.0, 30.0, 1e-3);
}
