/*
 * Pins down the arithmetic of 16.16 fixed-point values and of points made of two of them,
 * comparing results with exact numbers. The conversions treat a half differently: the device
 * conversion drops it, the others push it away from zero, and the midpoint floors. Further cases
 * fix what happens at the ends of the 32-bit range and which bytes a point takes in an archive.
 */
#include "geometry/LongPoint.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

TEST(FixedTest, DeviceRoundingSendsHalvesTowardZero)
{
    // One is 0x10000, so 0x8000 is a half and gives 0, while 0x8001 gives 1. 0x7FFFFFFF must round
    // up to 0x8000; adding a rounding term to it in 32 bits would overflow.
    const struct {
        Fixed v;
        int expected;
    } cases[] = {
        {0x8000, 0},          {0x8001, 1},
        {-0x8000, 0},         {-0x8001, -1},
        {-0x10000, -1},       {0x18000, 1},
        {0x28000, 2},         {0x28001, 3},
        {-0x28000, -2},       {0, 0},
        {0x7FFF, 0},          {-0x7FFF, 0},
        {0x7FFFFFFF, 0x8000}, {std::numeric_limits<Fixed>::min(), -0x8000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedToDeviceInt(c.v), c.expected) << std::hex << c.v;
}

TEST(FixedTest, FixedRoundSendsHalvesAwayFromZero)
{
    // 0x8000 gives 1 here but 0 in the device conversion, so the two functions are not
    // interchangeable. -0x17FFF is one step short of -1.5 and gives -1.
    const struct {
        Fixed v;
        int expected;
    } cases[] = {
        {0x8000, 1}, {0x7FFF, 0}, {-0x8000, -1}, {-0x7FFF, 0}, {0x18000, 2}, {-0x18000, -2}, {-0x17FFF, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedRound(c.v), c.expected) << std::hex << c.v;
}

TEST(FixedTest, DoubleConversionsRoundHalfAwayFromZero)
{
    // Dividing by 65536 expresses the input in raw steps: half a step becomes a whole one in
    // either direction, 0.49 of a step vanishes.
    EXPECT_EQ(DoubleToFixed(-0.5 / 65536), -1);
    EXPECT_EQ(DoubleToFixed(0.5 / 65536), 1);
    EXPECT_EQ(DoubleToFixed(0.49 / 65536), 0);
    EXPECT_EQ(DoubleToFixed(-0.49 / 65536), 0);
    EXPECT_EQ(DoubleToFixed(1.5), 0x18000);
    EXPECT_EQ(DoubleToFixed(-2.25), -0x24000);
    // Out of range goes through the x86 conversion instead of undefined behaviour.
    EXPECT_EQ(DoubleToFixed(40000.0), std::numeric_limits<Fixed>::min());

    EXPECT_EQ(MulFixed(3, 0.5), 2);   // 1.5 -> 2
    EXPECT_EQ(MulFixed(-3, 0.5), -2); // -1.5 -> -2
    EXPECT_EQ(MulFixed(5, 0.1), 1);   // 0.5 (just above) -> 1
    EXPECT_EQ((LongPoint{3, -3} * 0.5), (LongPoint{2, -2}));

    EXPECT_EQ(IntToFixed(3), 0x30000);
    EXPECT_EQ(IntToFixed(-1), -0x10000);
    EXPECT_EQ(IntToFixed(0x18000), std::numeric_limits<Fixed>::min()); // bits above 16 are lost
    EXPECT_EQ(FixedSign(5), 0x10000);
    EXPECT_EQ(FixedSign(-5), -0x10000);
    EXPECT_EQ(FixedSign(0), 0);
}

TEST(FixedTest, ScaleFixedAppliesTheRatio)
{
    // The first member of the ratio divides and the second multiplies: 1.5 * 48 / 1 is 72.
    EXPECT_DOUBLE_EQ(ScaleFixed({1, 48}, 0x18000), 72.0);
    EXPECT_DOUBLE_EQ(ScaleFixed({2, 1}, -0x10000), -0.5);
    const DoublePoint p = ScaleLongPoint({4, 1}, {0x40000, 0x20000});
    EXPECT_DOUBLE_EQ(p.x, 1.0);
    EXPECT_DOUBLE_EQ(p.y, 0.5);
}

TEST(FixedTest, BinaryGcd)
{
    // Signs do not affect the result, but the order of the arguments matters at zero: (5, 0) gives
    // 5, while (0, 5) gives 1.
    const struct {
        int a, b, expected;
    } cases[] = {
        {12, -18, 6},
        {-12, 18, 6},
        {7, 1, 1},
        {1, 7, 1},
        {48, 180, 12},
        {1024, 96, 32},
        {5, 0, 5},
        {4, 0, 4},
        {0, 5, 1},
        {0, 6, 1},
        {0, 0, 1},
        {36, 5, 1},
        {std::numeric_limits<int>::min(), 6, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BinaryGcd(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

TEST(LongPointTest, NearEqualityIsInclusiveAt400)
{
    // The limit applies to each axis separately: (600, -600) is 400 away on both, about 566 in a
    // straight line, and still near.
    const LongPoint p{1000, -1000};
    EXPECT_TRUE(PointsNearlyEqual(p, {1400, -1000}));
    EXPECT_TRUE(PointsNearlyEqual(p, {600, -600}));
    EXPECT_FALSE(PointsNearlyEqual(p, {1401, -1000}));
    EXPECT_FALSE(PointsNearlyEqual(p, {1000, -1401}));
    // Far-apart values must not wrap into "near".
    EXPECT_FALSE(PointsNearlyEqual({0x7FFFFFFF, 0}, {std::numeric_limits<Fixed>::min(), 0}));
}

TEST(LongPointTest, LengthsAndMidpoint)
{
    EXPECT_EQ(VectorLength({0x30000, 0x40000}), 0x50000);
    EXPECT_EQ(VectorLength({1, 1}), 1); // 1.414 rounds down
    EXPECT_EQ(VectorLength({1, 2}), 2); // 2.236
    EXPECT_DOUBLE_EQ(VectorLengthSquared({3, -4}), 25.0);
    EXPECT_DOUBLE_EQ(VectorLengthDouble({-3, 4}), 5.0);
    // Raw values are squared in doubles, without 32-bit overflow.
    EXPECT_DOUBLE_EQ(VectorLengthSquared({0x7FFFFFFF, 0}), 4611686014132420609.0);

    EXPECT_EQ(MidLongPoint({1, -1}, {4, -4}), (LongPoint{2, -3})); // arithmetic shift floors
    // The 32-bit sum wraps before the shift.
    EXPECT_EQ(MidLongPoint({0x7FFFFFFF, 0}, {1, 0}).x, std::numeric_limits<Fixed>::min() >> 1);
    EXPECT_EQ(AbsPoint({-5, 7}), (LongPoint{5, 7}));
    EXPECT_EQ((LongPoint{1, 2} - LongPoint{3, 5}), (LongPoint{-2, -3}));
    EXPECT_EQ((-LongPoint{1, -2}), (LongPoint{-1, 2}));
}

TEST(LongPointTest, ArchiveFormIsTwoLittleEndianInt32)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << LongPoint{0x01020304, -2};
        ar.Close();
    }
    // Four different bytes in x make a wrong byte order visible, and -2 shows the two's complement
    // form.
    const std::uint8_t expected[] = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(file.GetLength(), sizeof expected);
    EXPECT_EQ(0, std::memcmp(file.GetData(), expected, sizeof expected));

    // Writing left the position at the end of the file, so reading has to start over.
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    LongPoint p;
    in >> p;
    EXPECT_EQ(p, (LongPoint{0x01020304, -2}));
    EXPECT_THROW(in >> p, CArchiveException); // nothing left to read
}
