/*
 * Checks the conversions between document lengths in 16.16 fixed point and screen pixels, and the
 * 16-bit codes that hold a zoom. A DocZoom carries a shift, a factor and a ruler flag: with a
 * factor of 0 the shift decides, a nonzero factor takes its place except in ZoomValue, and the
 * flag moves points and rectangles by 18 pixels but leaves lengths alone. The tables send the same
 * values through several functions, so a changed rounding rule shows up in more than one check.
 */
#include "geometry/DocZoom.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DocZoomTest, FixedToZoomedPixelsAtEveryShift)
{
    // The 0x7FFFFFFF case guards against overflow: just under 32768 times 32 rounds up to
    // 0x100000, yet neither the scaled value nor v plus a rounding term fits in a signed 32-bit
    // Fixed.
    const struct {
        int shift;
        Fixed v;
        int expected;
    } cases[] = {
        // Shifts from 0 up round to the nearest pixel, exact halves going down.
        {0, 0x18000, 1},
        {0, 0x18001, 2},
        {0, -0x18000, -2},
        {0, -0x17FFF, -1},
        {1, 0x14000, 2},
        {1, 0x14001, 3},
        {2, 0x12000, 4},
        {2, 0x12001, 5},
        {3, 0x11000, 8},
        {3, 0x11001, 9},
        {4, 0x10800, 16},
        {4, 0x10801, 17},
        {5, 0x10400, 32},
        {5, 0x10401, 33},
        {5, 0x7FFFFFFF, 0x100000},
        // Negative shifts truncate downwards.
        {-1, 0x2FFFF, 1},
        {-1, 0x40000, 2},
        {-1, -1, -1},
        {-2, 0x3FFFF, 0},
        {-2, 0x40000, 1},
        {-2, -0x40000, -1},
        {-2, -0x40001, -2},
        {-3, 0x1FFFFF, 3},
        {-3, 0x200000, 4},
    };
    for (const auto& c : cases) {
        const DocZoom zoom{c.shift, 0.0, false};
        EXPECT_EQ(FixedToZoomedPixels(zoom, c.v), c.expected)
            << "shift " << c.shift << " v " << std::hex << c.v;
        // Points and rectangles convert each value the same way, rulers adding 18.
        const DocZoom withRulers{c.shift, 0.0, true};
        EXPECT_EQ(DocPointToPixels(zoom, {c.v, c.v}), (POINT{c.expected, c.expected}));
        EXPECT_EQ(DocPointToPixels(withRulers, {c.v, 0}), (POINT{c.expected + 18, 18}));
        EXPECT_EQ(DocRectToPixels(zoom, {c.v, 0, c.v, c.v}), (RECT{c.expected, 0, c.expected, c.expected}));
        // For a positive v the top is greater than the bottom, and the result keeps that order:
        // the corners are converted as they are, never sorted.
        EXPECT_EQ(DocRectToPixels(withRulers, {0, c.v, c.v, 0}),
                  (RECT{18, c.expected + 18, c.expected + 18, 18}));
    }
}

TEST(DocZoomTest, AFactorReplacesTheShiftAndTruncatesTowardZero)
{
    // The shift of 3 is there to be ignored: 1.5 times 8 would give 12 pixels, while the factor
    // gives 2.25 and so 2.
    const DocZoom zoom{3, 1.5, false};
    EXPECT_EQ(FixedToZoomedPixels(zoom, 0x18000), 2); // 2.25
    EXPECT_EQ(FixedToZoomedPixels(zoom, -0x18000), -2);
    EXPECT_EQ(DocPointToPixels({3, 1.5, true}, {0x18000, 0x10000}), (POINT{20, 19}));
    EXPECT_EQ(ScaleByZoom(zoom, 5), 7);
    EXPECT_EQ(ScaleByZoom(zoom, -5), -7);
    EXPECT_EQ(ZoomFixed(zoom, 0x10001), 98306); // 98305.5 rounds up
    // 65537 / 2 is 32768.5 and rounds up, so UnzoomFixed rounds like ZoomFixed, unlike the
    // truncating pixel conversions above.
    EXPECT_EQ(UnzoomFixed({0, 2.0, false}, 0x10001), 32769);
    EXPECT_EQ(PixelsToFixed({0, 2.0, false}, 3), 0x18000);
    EXPECT_EQ(PixelsToFixed({0, 3.0, false}, 1), 21845);
    EXPECT_EQ(PixelsToFixed({0, 3.0, false}, -1), -21844); // 0.5 added before truncating, whatever the sign
    // The factor is not consulted by ZoomValue.
    EXPECT_EQ(ZoomValue(zoom, 1.5f), 12.0);
}

TEST(DocZoomTest, PixelsBackToTheDocument)
{
    // The ruler offset comes off before scaling. At shift 2, pixel 22 is 4 past the rulers and so
    // 1.0; at shift -1, pixel 17 is 1 before them and becomes -2.0.
    const struct {
        int shift;
        bool rulers;
        POINT p;
        LongPoint expected;
    } cases[] = {
        {0, false, {3, -1}, {0x30000, -0x10000}}, {2, false, {4, 6}, {0x10000, 0x18000}},
        {5, false, {32, 1}, {0x10000, 0x800}},    {-3, false, {1, -2}, {0x80000, -0x100000}},
        {2, true, {22, 18}, {0x10000, 0}},        {-1, true, {17, 20}, {-0x20000, 0x40000}},
    };
    for (const auto& c : cases) {
        const DocZoom zoom{c.shift, 0.0, c.rulers};
        EXPECT_EQ(PixelPointToDoc(zoom, c.p), c.expected) << "shift " << c.shift << " rulers " << c.rulers;
        EXPECT_EQ(PixelRectToDoc(zoom, {c.p.x, c.p.y, c.p.x, c.p.y}),
                  (LongRect{c.expected.x, c.expected.y, c.expected.x, c.expected.y}));
    }
    // Lengths take no ruler offset.
    EXPECT_EQ(PixelsToFixed({2, 0.0, true}, 4), 0x10000);
}

TEST(DocZoomTest, ScalingByTheShift)
{
    // Negative shifts round down here too: -5 at shift -2 is -1.25 and gives -2, not -1. The ruler
    // flag is on for the whole table and must not change a result.
    const struct {
        int shift;
        int n, scaled;
        Fixed v, zoomed;
    } cases[] = {
        {0, 5, 5, 0x10000, 0x10000}, {3, 5, 40, 0x10000, 0x80000}, {5, -1, -32, -0x10000, -0x200000},
        {-2, 5, 1, 0x10000, 0x4000}, {-2, -5, -2, -1, -1},         {-3, 7, 0, 0x80000, 0x10000},
    };
    for (const auto& c : cases) {
        const DocZoom zoom{c.shift, 0.0, true};
        EXPECT_EQ(ScaleByZoom(zoom, c.n), c.scaled) << "shift " << c.shift;
        EXPECT_EQ(ZoomFixed(zoom, c.v), c.zoomed) << "shift " << c.shift;
        if (c.v != -1) { // -1 >> 2 loses its bits
            EXPECT_EQ(UnzoomFixed(zoom, c.zoomed), c.v) << "shift " << c.shift;
        }
    }
    EXPECT_EQ(ZoomValue({-3, 0.0, false}, 1.0f), 0.125);
    EXPECT_EQ(ZoomValue({5, 0.0, false}, 1.0f), 32.0);
}

TEST(DocZoomTest, ShiftsOutsideTheRangeAreHeldAtTheLimits)
{
    EXPECT_TRUE(IsValidZoomShift(-3));
    EXPECT_TRUE(IsValidZoomShift(5));
    EXPECT_FALSE(IsValidZoomShift(-4));
    EXPECT_FALSE(IsValidZoomShift(6));
    // No undefined shifts: a stray value converts as the nearest valid shift.
    EXPECT_EQ(FixedToZoomedPixels({40, 0.0, false}, 0x10000), 32);
    EXPECT_EQ(FixedToZoomedPixels({-40, 0.0, false}, 0x80000), 1);
    EXPECT_EQ(PixelsToFixed({-40, 0.0, false}, 1), 0x80000);
    EXPECT_EQ(ScaleByZoom({99, 0.0, false}, 1), 32);
}

TEST(ZoomCodeTest, EncodesShiftsAndFactors)
{
    EXPECT_EQ(EncodeZoom(3, 0), 3);
    EXPECT_EQ(EncodeZoom(-1, 0), -1);
    // The cast keeps the low 16 bits, so a code with its top bit set compares as the positive
    // number that DecodeZoom takes. The -1 above is the same code as 0xFFFF below.
    EXPECT_EQ(std::uint16_t(EncodeZoom(0, 1.5)), 19168);
    EXPECT_EQ(std::uint16_t(EncodeZoom(-1, 0.75)), 0xB51F);
    // A factor that is a power of two codes like the shift.
    EXPECT_EQ(EncodeZoom(2, 4.0), 2);
    EXPECT_EQ(EncodeZoom(-3, 0.125), -3);
}

TEST(ZoomCodeTest, DecodesCodesBackIntoPairs)
{
    struct Case {
        std::uint16_t code;
        std::int32_t shift;
        double factor;
    };
    for (const Case& c : {Case{0xFFFF, -1, 0}, Case{3, 3, 0}, Case{0, 0, 0}, Case{19168, 0, 1.4999984},
                          Case{0xB51F, -1, 0.7499992}}) {
        // Starting both outputs at 99 makes the test fail if DecodeZoom leaves one unwritten, such
        // as the factor of 0 for a code that is a plain shift.
        std::int32_t shift = 99;
        double factor = 99;
        DecodeZoom(c.code, shift, factor);
        EXPECT_EQ(shift, c.shift) << c.code;
        // Codes are not exact. 1.5 comes back as 1.4999984, which is 1.6e-6 away, so a decoder
        // returning exactly 1.5 would fail this tolerance.
        EXPECT_NEAR(factor, c.factor, 1e-6) << c.code;
    }
    EXPECT_EQ(ZoomFactorToShift(1), 0);
    EXPECT_EQ(ZoomFactorToShift(2), 1);
    EXPECT_EQ(ZoomFactorToShift(0.5), -1);
    EXPECT_EQ(ZoomFactorToShift(1.0 / 4096), -11);
    EXPECT_EQ(GetZoomFactor(-2, 0), 0.25);
}

TEST(ZoomCodeTest, ClampBringsFileZoomsIntoRange)
{
    // Codes whose integer part is -16 and +16: far outside the zooms there are.
    std::int32_t shift = 0;
    double factor = 0;
    DecodeZoom(0xFFF0, shift, factor);
    // Decoding does not limit the zoom; only the ClampZoom call below brings it into range.
    EXPECT_EQ(ZoomCodeToFactor(0xFFF0), std::ldexp(1.0, -16));
    EXPECT_TRUE(ClampZoom(shift, factor, 5));
    EXPECT_EQ(shift, -3);
    EXPECT_EQ(factor, 0);
    DecodeZoom(0x0010, shift, factor);
    EXPECT_TRUE(ClampZoom(shift, factor, 5));
    EXPECT_EQ(shift, 5);
    EXPECT_EQ(factor, 0);

    shift = 40;
    factor = 0;
    // The upper limit is the caller's, here 2 instead of 5, while the lower limit of -3 is built
    // in.
    EXPECT_TRUE(ClampZoom(shift, factor, 2));
    EXPECT_EQ(shift, 2);

    shift = 0;
    factor = 1.5;
    // False means nothing had to change, and a factor within range is kept instead of being reset
    // to 0.
    EXPECT_FALSE(ClampZoom(shift, factor, 5));
    EXPECT_EQ(factor, 1.5);
}
