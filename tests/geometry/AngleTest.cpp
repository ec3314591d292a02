/*
 * Runs the angle functions on fixed-point degrees, where 0x10000 is one degree, and compares
 * results down to the last raw unit, except for one sine. Screen y grows downwards and angles run
 * counter-clockwise, so up is 90 degrees and the sine is negated. Vector angles, ellipse angles,
 * sines and rotation share this convention, so a sign changed in one breaks its agreement with the
 * others. The tests share no state and can run in any order.
 */
#include "geometry/Angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace angleTest {

namespace {

// d must stay between -32768 and 32767, or the product overflows 32 bits. The ellipse test also
// uses this for plain lengths and coordinates.
constexpr Fixed Deg(int d)
{
    return d * 0x10000;
}

} // namespace

TEST(AngleTest, NormalizeAngleBothForms)
{
    // In the last case the lowest value is -32768 degrees: 91 turns take up 32760, and the
    // remaining -8 becomes 352, or 0x160.
    const struct {
        Fixed a, expected;
    } cases[] = {
        {-1, 0x167FFFF},
        {Deg(-360), 0},
        {Deg(-361), Deg(359)},
        {Deg(720), 0},
        {0x167FFFF, 0x167FFFF},
        {Deg(360), 0},
        {Deg(-720) - 5, Deg(360) - 5},
        {Deg(725), Deg(5)},
        {0x7FFFFFFF, 0x7FFFFFFF % Deg(360)},
        {std::numeric_limits<Fixed>::min(), 0x1600000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeAngle(c.a), c.expected) << std::hex << c.a;
        EXPECT_EQ(NormalizeAngleStepwise(c.a), c.expected) << std::hex << c.a;
    }
}

TEST(AngleTest, VectorAngleIsCounterClockwiseOnScreen)
{
    const struct {
        LongPoint v;
        Fixed expected;
    } cases[] = {
        {{0, 0}, 0},         {{5, 0}, 0},         {{-3, 0}, Deg(180)}, {{0, -2}, Deg(90)},
        {{0, 1}, Deg(270)},  {{1, 1}, Deg(315)},  {{1, -1}, Deg(45)},  {{-1, -1}, Deg(135)},
        {{-1, 1}, Deg(225)}, {{2, -1}, 0x1A90A7}, // 26.565 degrees
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VectorAngle(c.v), c.expected) << c.v.x << "," << c.v.y;
        EXPECT_EQ(PointToAngle(c.v), c.expected);
    }
    EXPECT_EQ(LineAngle({10, 10}, {10, 5}), Deg(90));
    // The signed form adds 0.5 and truncates whatever the sign, so negative results come
    // out one raw unit toward zero.
    EXPECT_EQ(VectorAngleSigned({1, 1}), -Deg(45) + 1);
    // 45 degrees is 2949120 raw units: adding 0.5 and truncating gives 2949120 again, while
    // -2949120 + 0.5 truncates to -2949119.
    EXPECT_EQ(VectorAngleSigned({1, -1}), Deg(45));
    EXPECT_EQ(VectorAngleSigned({-1, 0}), -Deg(180) + 1);
    EXPECT_EQ(VectorAngleSigned({0, 0}), 0);
}

TEST(AngleTest, EllipseAngles)
{
    // Radii 2 (x) and 1 (y): the point (2, -1) from the centre is at 45 parametric degrees.
    EXPECT_EQ(EllipseAngle(Deg(2), Deg(1), {Deg(12), Deg(9)}, {Deg(10), Deg(10)}), Deg(45));
    EXPECT_EQ(EllipseAngle(Deg(2), Deg(1), {Deg(10), Deg(11)}, {Deg(10), Deg(10)}), Deg(270));
    EXPECT_EQ(EllipseAngle(Deg(2), Deg(1), {Deg(10), Deg(10)}, {Deg(10), Deg(10)}), 0);
    // The coordinate along the longer radius is scaled by shorter over longer: with radii 1 and 2,
    // y goes from -2 to -1; with 2 and 1, x goes from 2 to 1.
    EXPECT_EQ(EllipsePointAngle({Deg(2), -Deg(2)}, Deg(1), Deg(2)), VectorAngle({Deg(2), -Deg(1)}));
    EXPECT_EQ(EllipsePointAngle({Deg(2), -Deg(2)}, Deg(2), Deg(1)), VectorAngle({Deg(1), -Deg(2)}));
    EXPECT_EQ(EllipsePointAngle({Deg(2), -Deg(2)}, 0, 0), 0);

    // The sweep runs from 350 up through 0 to 20, so its end is smaller than its start. The end
    // itself counts as inside.
    EXPECT_TRUE(AngleInSweep(Deg(10), Deg(350), Deg(20)));
    EXPECT_TRUE(AngleInSweep(Deg(20), Deg(350), Deg(20)));
    EXPECT_FALSE(AngleInSweep(Deg(21), Deg(350), Deg(20)));
}

TEST(AngleTest, QuadrantSinesAndCosinesAreExact)
{
    // In the integer forms 0x40000000 is 1.0 and 0xC0000000 is -1.0. The doubles must match
    // exactly, which the library's sine of a rounded pi would not: it is not quite 0.
    const struct {
        Fixed a;
        double sin, cos;
        std::int32_t sinFract, cosFract;
    } cases[] = {
        {Deg(90), -1.0, 0.0, static_cast<std::int32_t>(0xC0000000u), 0},
        {Deg(180), 0.0, -1.0, 0, static_cast<std::int32_t>(0xC0000000u)},
        {Deg(270), 1.0, 0.0, 0x40000000, 0},
        {Deg(360), 0.0, 1.0, 0, 0x40000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AngleSin(c.a), c.sin) << c.a / 65536;
        EXPECT_EQ(AngleCos(c.a), c.cos) << c.a / 65536;
        EXPECT_EQ(AngleSinCos(c.a), (DoublePoint{c.sin, c.cos}));
        EXPECT_EQ(AngleSinFract(c.a), c.sinFract);
        EXPECT_EQ(AngleCosFract(c.a), c.cosFract);
    }
    // Angle 0 is not a quadrant case: it goes through the library at 360 degrees.
    EXPECT_EQ(AngleSin(0), std::sin(Deg(360) * kRadiansPerFixedDegree));
    EXPECT_EQ(AngleCos(0), 1.0);
    EXPECT_EQ(AngleCosFract(Deg(60)), 0x20000000);
    EXPECT_EQ(AngleSinFract(Deg(30)), static_cast<std::int32_t>(0xE0000000u)); // -0.5
    EXPECT_NEAR(AngleSin(Deg(30)), -0.5, 1e-12);
}

TEST(AngleTest, Rotation)
{
    EXPECT_EQ(RotatePoint({10, 0}, Deg(90), {0, 0}), (LongPoint{0, -10}));
    EXPECT_EQ(RotatePoint({10, 0}, Deg(180), {0, 0}), (LongPoint{-10, 0}));
    EXPECT_EQ(RotatePoint({15, 5}, Deg(90), {5, 5}), (LongPoint{5, -5}));
    EXPECT_EQ(RotateVector({0, 10}, Deg(90)), (LongPoint{10, 0}));
    // Truncation toward zero after adding the centre: 10 * cos 45 = 7.07.
    EXPECT_EQ(RotateVector({10, 0}, Deg(45)), (LongPoint{7, -7}));
    EXPECT_EQ(RotatePointSinCos({10, 0}, AngleSinCos(Deg(270)), {0, 0}), (LongPoint{0, 10}));
    // The pair holds the sine first, then the cosine, and is used as given, without scaling to
    // unit length: 10 * 0.5 on both axes.
    EXPECT_EQ(RotateVectorSinCos({10, 0}, {0.5, 0.5}), (LongPoint{5, 5}));
    // Angle 0 computes nothing: even extreme points come back bit for bit.
    const LongPoint extreme{std::numeric_limits<Fixed>::min(), 0x7FFFFFFF};
    // Subtracting the centre would take 123 from the lowest value and overflow, so angle 0 has to
    // return before that step.
    EXPECT_EQ(RotatePoint(extreme, 0, {123, 456}), extreme);
    EXPECT_EQ(RotateVector(extreme, 0), extreme);
}

TEST(AngleTest, DegreeMinuteSecondForms)
{
    // 0x10000 / 3600 truncates 18.2 to 18, which is 0.99 seconds and rounds to 1. 0xFFF0 is 3599.1
    // seconds and rounds to 59' 59".
    const struct {
        Fixed a;
        AngleDMS expected;
    } cases[] = {
        {Deg(360) - 1, {0, 0, 0}},            // every unit carries
        {Deg(10) + 0x8000, {10, 30, 0}},      // 10.5
        {Deg(45) + 0x4000, {45, 15, 0}},      // 45.25
        {Deg(1) + 0x10000 / 3600, {1, 0, 1}}, // one second, truncated raw fraction
        {Deg(1) + 0x1000, {1, 3, 45}},        // 1.0625 degrees = 1 3' 45"
        {Deg(359) + 0xFFF0, {359, 59, 59}},
    };
    for (const auto& c : cases) {
        const AngleDMS dms = AngleToDMS(c.a);
        EXPECT_EQ(dms, c.expected) << std::hex << c.a << " gave " << std::dec << dms.degrees << " "
                                   << dms.minutes << " " << dms.seconds;
    }
    // Degrees wrap at 360 and minutes at 60 without a carry: 370 becomes 10 and 75 becomes 15. A
    // carry would give 11 degrees 15.5 minutes.
    EXPECT_EQ(DMSToAngle(370, 75, 30), 672290); // 10 degrees 15.5 minutes: 10.258333 * 65536
    EXPECT_EQ(DMSToAngle(10, 30, 0), Deg(10) + 0x8000);
    EXPECT_EQ(DMSToAngle(1, 3, 45), Deg(1) + 0x1000);
    EXPECT_EQ(DMSToAngle(-10, 0, 0), -Deg(10) + 1); // 0.5 added before truncating, whatever the sign
    EXPECT_EQ(DMSToAngle(0, -30, 0), -0x8000 + 1);
}

TEST(AngleTest, ArcStepThresholdsAreInclusive)
{
    // Each step is half the one before, from 90 degrees down to 0.703125. A radius equal to a
    // limit keeps the coarser step: 3.0 gives 45 degrees, 13.0 gives 22.5.
    const struct {
        float r;
        Fixed step;
    } cases[] = {
        {0.0f, 0x5A0000},  {1.0f, 0x5A0000},   {1.5f, 0x2D0000},  {3.0f, 0x2D0000},  {13.0f, 0x168000},
        {13.5f, 0xB4000},  {52.0f, 0xB4000},   {52.5f, 0x5A000},  {207.0f, 0x5A000}, {830.0f, 0x2D000},
        {830.5f, 0x16800}, {3320.0f, 0x16800}, {3321.0f, 0xB400}, {1e9f, 0xB400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArcStepAngle(c.r), c.step) << c.r;
}

} // namespace angleTest
