/*
 * Pins the Windows-style helpers to fixed inputs and worked results: rounded scaling, truncation
 * of doubles, the font record and packed colours. The tests share no state and can run in any
 * order. The font test goes from record to bytes, back to a record and to bytes again, so it
 * exercises both conversions.
 */
#include "platform/WinTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(MulDivTest, RoundsHalfAwayFromZeroAndFailsWithMinusOne)
{
    struct Case {
        int a, b, c, expected;
    };
    const Case cases[] = {
        {10, 10, 3, 33}, // 33.33 rounds down
        {10, 10, 6, 17}, // 16.67 rounds up
        {5, 1, 2, 3},    // 2.5 rounds away from zero
        {-5, 1, 2, -3},  // -2.5 likewise
        {5, -1, 2, -3},
        {-5, -1, -2, -3}, // 5 / -2 = -2.5
        {7, 1, -2, -4},   // -3.5
        {1, 1, 3, 0},
        {0, 12345, 7, 0},
        {65536, 65536, 65536, 65536}, // the intermediate needs 64 bits
        {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
        {1, 1, 0, -1},                   // zero divisor
        {0x7FFFFFFF, 0x7FFFFFFF, 1, -1}, // overflow
        {std::numeric_limits<int>::min(), -1, 1, -1},
        {std::numeric_limits<int>::min(), 1, 1, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(TruncToInt32Test, MatchesX86Conversion)
{
    EXPECT_EQ(TruncToInt32(1.9), 1);
    EXPECT_EQ(TruncToInt32(-1.9), -1);
    EXPECT_EQ(TruncToInt32(2147483647.9), 2147483647);
    // This value truncates to the minimum and fits. The cases after it do not fit, and too large,
    // too small, NaN and infinity yield that same minimum, so a caller cannot tell them apart.
    EXPECT_EQ(TruncToInt32(-2147483648.9), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TruncToInt32(2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TruncToInt32(-2147483649.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TruncToInt32(std::nan("")), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TruncToInt32(std::numeric_limits<double>::infinity()),
              std::numeric_limits<std::int32_t>::min());
}

TEST(LogFontTest, IsSixtyBytesAndRoundTripsByteForByte)
{
    EXPECT_EQ(sizeof(LOGFONTA), 60u);
    LOGFONTA lf{};
    lf.lfHeight = -16;
    lf.lfWidth = 0x01020304;
    lf.lfEscapement = 900;
    lf.lfOrientation = -900;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 1;
    lf.lfCharSet = 128;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 0x22;
    std::strcpy(lf.lfFaceName, "Arial");

    BYTE bytes[kLogFontBytes];
    LogFontToBytes(lf, bytes);
    const BYTE head[] = {0xF0, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x84, 0x03, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    // Weight is the fifth 32-bit field, hence offset 16; 700 is 0x2BC, low byte first. The
    // single-byte fields start at 20, which puts the character set at 23 and the face name at 28.
    EXPECT_EQ(bytes[16], 0xBC); // 700
    EXPECT_EQ(bytes[23], 128);
    EXPECT_EQ(std::memcmp(bytes + 28, "Arial", 6), 0);

    LOGFONTA back = LogFontFromBytes(bytes);
    EXPECT_TRUE(back == lf);
    BYTE again[kLogFontBytes];
    LogFontToBytes(back, again);
    EXPECT_EQ(std::memcmp(bytes, again, kLogFontBytes), 0);
}

TEST(ColorTest, PacksChannelsAndPaletteIndexes)
{
    // Red sits in the lowest byte, so the channels read backwards in the hex value.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(GetRValue(0x00563412u), 0x12);
    EXPECT_EQ(GetGValue(0x00563412u), 0x34);
    EXPECT_EQ(GetBValue(0x00563412u), 0x56);
    EXPECT_EQ(PALETTEINDEX(5), 0x01000005u);
}
