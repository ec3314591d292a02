/*
 * Draws into 64 by 48 memory images and compares the pixels with coordinates or formulas worked
 * out in the test. Snapshot copies the pixels out, Marked reduces such a copy to those that are no
 * longer white, and other checks read single pixels through GetPixel. The fixture gives each test
 * a new context; a test that needs a clean canvas midway calls CreateImage again, which also drops
 * the selected pen. Inverting operations start from Scribble's uneven background, and the printer
 * test looks at files instead of pixels.
 */
#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using Image = std::vector<std::uint32_t>;

// Pixel (x, y) ends up at y * width + x. The top byte is cleared so that comparisons see colour
// alone. Values are 0xRRGGBB, so RGB(200, 100, 50) appears as 0xC86432 and not as the COLORREF
// 0x003264C8.
Image Snapshot(CDC& dc)
{
    CDC::Pixels px = dc.LockPixels();
    Image out;
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            out.push_back(px.Row(y)[x] & 0xFFFFFF);
        }
    }
    dc.UnlockPixels();
    return out;
}

// Pixels that differ from white, in device units.
std::set<std::pair<int, int>> Marked(CDC& dc)
{
    const Image image = Snapshot(dc);
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < dc.Height(); ++y) {
        for (int x = 0; x < dc.Width(); ++x) {
            if (image[size_t(y * dc.Width() + x)] != 0xFFFFFF) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

// A background in which every pixel differs from its neighbours, so that an inversion or
// exclusive-or that hits a pixel twice, or misses one, shows.
void Scribble(CDC& dc)
{
    CDC::Pixels px = dc.LockPixels();
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            // The unsigned product wraps modulo 2^32, and its upper 24 bits become the colour, the
            // same on every run. The top byte is set to FF, which Snapshot discards.
            px.Row(y)[x] = 0xFF000000u | (std::uint32_t((x * 37 + y * 101) * 2654435761u >> 8) & 0xFFFFFF);
        }
    }
    dc.UnlockPixels();
}

class DCTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dc.CreateImage(64, 48)); }
    CDC dc;
};

// Right and bottom are exclusive, so the frame of 0, 0, 10, 10 lies on rows and columns 0 and 9.
// The null brush keeps the interior white, and the set absorbs corners inserted twice.
TEST_F(DCTest, RectangleTouchesExactlyItsPixelsAndLineToLeavesOutItsLastPixel)
{
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(0, 0, 10, 10);
    std::set<std::pair<int, int>> frame;
    for (int i = 0; i < 10; ++i) {
        frame.insert({i, 0});
        frame.insert({i, 9});
        frame.insert({0, i});
        frame.insert({9, i});
    }
    EXPECT_EQ(Marked(dc), frame);

    // Without a pen the interior stops one pixel short of right and bottom.
    ASSERT_TRUE(dc.CreateImage(64, 48));
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Rectangle(2, 2, 6, 5);
    std::set<std::pair<int, int>> inner;
    for (int y = 2; y < 4; ++y) {
        for (int x = 2; x < 5; ++x) {
            inner.insert({x, y});
        }
    }
    EXPECT_EQ(Marked(dc), inner);

    // NULL_PEN was selected above, so the lines below show only if CreateImage has brought back
    // the black pen.
    ASSERT_TRUE(dc.CreateImage(64, 48));
    dc.MoveTo(3, 7);
    dc.LineTo(8, 7);
    dc.LineTo(8, 10);
    // (8, 7) is left out by the first LineTo but painted as the start of the second. (8, 10) stays
    // white, yet becomes the current position.
    std::set<std::pair<int, int>> line{{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {8, 7}, {8, 8}, {8, 9}};
    EXPECT_EQ(Marked(dc), line);
    POINT cp{};
    dc.GetCurrentPositionEx(&cp);
    EXPECT_EQ(cp, (POINT{8, 10}));
}

TEST_F(DCTest, InvertingRasterOperationsDrawnTwiceRestoreEveryByte)
{
    CPen thin(PS_SOLID, 1, RGB(200, 100, 50));
    CPen wide(PS_SOLID, 5, RGB(10, 200, 30));
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    const POINT star[] = {{32, 2}, {40, 40}, {10, 14}, {54, 14}, {24, 40}};
    const POINT bezier[] = {{2, 40}, {10, -20}, {50, 60}, {62, 5}};
    struct Case {
        const char* name;
        std::function<void(CDC&)> draw;
    };
    const Case cases[] = {
        {"line", [](CDC& d) { d.MoveTo(1, 1), d.LineTo(60, 37); }},
        {"polyline", [&](CDC& d) { d.Polyline(star, 5); }},
        {"rectangle", [](CDC& d) { d.Rectangle(5, 6, 40, 30); }},
        {"ellipse", [](CDC& d) { d.Ellipse(3, 4, 50, 41); }},
        {"arc", [](CDC& d) { d.Arc(3, 4, 50, 41, 60, 4, 0, 20); }},
        {"pie", [](CDC& d) { d.Pie(3, 4, 50, 41, 60, 4, 0, 20); }},
        {"bezier", [&](CDC& d) { d.PolyBezier(bezier, 4); }},
        {"star polygon", [&](CDC& d) { d.Polygon(star, 5); }},
        {"wide pen", [&](CDC& d) { d.SelectObject(&wide), d.MoveTo(4, 40), d.LineTo(60, 3); }},
        {"dotted pen", [&](CDC& d) { d.SelectObject(&dotted), d.Rectangle(3, 3, 60, 44); }},
        {"focus rectangle", [](CDC& d) { d.DrawFocusRect(RECT{2, 3, 30, 20}); }},
        {"inverted rectangle", [](CDC& d) { d.InvertRect(RECT{2, 3, 30, 20}); }},
    };
    // Each of these operations is its own inverse for a fixed pen. With a channel d = 0x0F and pen
    // p = 0xC8, R2_NOTXORPEN gives ~(d ^ p) = 0x38, and then ~(0x38 ^ 0xC8) = 0x0F again. The
    // image comes back only if both passes treat the same pixels alike.
    for (int rop : {R2_NOT, R2_XORPEN, R2_NOTXORPEN}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " rop " << rop);
            CDC d;
            ASSERT_TRUE(d.CreateImage(64, 48));
            Scribble(d);
            d.SetROP2(rop);
            d.SelectObject(GetHalftoneBrush());
            d.SelectObject(&thin);
            const Image before = Snapshot(d);
            c.draw(d);
            // A case may have selected its own pen; going back to the thin one starts the second
            // pass from the same state as the first.
            d.SelectObject(&thin);
            const Image once = Snapshot(d);
            // Without this, a figure that drew nothing would pass as a perfect restoration.
            EXPECT_NE(once, before);
            c.draw(d);
            EXPECT_EQ(Snapshot(d), before);
        }
    }
}

TEST_F(DCTest, InvertingBlitsAreIdentitiesWhenRepeated)
{
    Scribble(dc);
    CDC src;
    ASSERT_TRUE(src.CreateImage(20, 20));
    Scribble(src);
    CBrush brush(RGB(90, 20, 200));
    dc.SelectObject(&brush);
    const Image before = Snapshot(dc);
    // SRCINVERT xors the source into the destination, PATINVERT the brush, and DSTINVERT flips the
    // destination alone. Source and brush stay the same between the two blits, so the second
    // cancels the first and one reference image serves the whole loop.
    for (DWORD rop : {SRCINVERT, PATINVERT, DSTINVERT}) {
        SCOPED_TRACE(rop);
        ASSERT_TRUE(dc.BitBlt(5, 7, 20, 20, &src, 0, 0, rop));
        EXPECT_NE(Snapshot(dc), before);
        ASSERT_TRUE(dc.BitBlt(5, 7, 20, 20, &src, 0, 0, rop));
        EXPECT_EQ(Snapshot(dc), before);
    }
}

TEST_F(DCTest, MaskBlitPaintsTheBrushExactlyWhereTheMaskIsSet)
{
    // A 32 by 32 monochrome mask with a diagonal band and a few dots set.
    std::vector<BYTE> bits(32 * 4, 0);
    std::set<std::pair<int, int>> set;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (std::abs(x - y) < 2 || (x * y) % 29 == 3) {
                // One bit per pixel, leftmost in the high bit, four bytes a row: x = 10 lands in
                // byte 1 of its row as 0x80 >> 2 = 0x20.
                bits[size_t(y * 4 + x / 8)] |= BYTE(0x80 >> (x % 8));
                set.insert({x + 10, y + 5});
            }
        }
    }
    CBitmap mask;
    ASSERT_TRUE(mask.CreateBitmap(32, 32, 1, 1, bits.data()));
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    memory.SelectObject(&mask);

    Scribble(dc);
    const Image before = Snapshot(dc);
    CBrush brush(RGB(200, 100, 50));
    dc.SelectObject(&brush);
    // The destination context colours a monochrome source: clear bits take the text colour, set
    // bits the background colour. Black and white make these all zeros and all ones; other colours
    // would mix brush and destination bits.
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    // Computes ((brush ^ destination) & source) ^ destination: where the source is all ones the
    // brush remains, where it is zero the destination does.
    ASSERT_TRUE(dc.BitBlt(10, 5, 32, 32, &memory, 0, 0, 0x00E20746));
    const Image after = Snapshot(dc);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            size_t i = size_t(y * 64 + x);
            if (set.count({x, y})) {
                EXPECT_EQ(after[i], 0xC86432u) << x << "," << y;
            } else {
                EXPECT_EQ(after[i], before[i]) << x << "," << y;
            }
        }
    }
}

TEST_F(DCTest, HalftoneBrushInvertsAsCheckerboardOrSolidByTextColour)
{
    dc.SelectObject(GetHalftoneBrush());
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.PatBlt(10, 10, 5, 5, PATINVERT);
    int black = 0;
    for (int y = 10; y < 15; ++y) {
        for (int x = 10; x < 15; ++x) {
            bool inverted = dc.GetPixel(x, y) == RGB(0, 0, 0);
            black += inverted;
            if (x < 14) {
                EXPECT_NE(inverted, dc.GetPixel(x + 1, y) == RGB(0, 0, 0)) << x << "," << y;
            }
        }
    }
    // A 5 by 5 checkerboard has 13 squares of the corner's colour and 12 of the other. The count
    // also rules out vertical stripes, which would pass the neighbour check above with 10 or 15
    // black pixels.
    EXPECT_EQ(black, 12 + (dc.GetPixel(10, 10) == 0 ? 1 : 0));
    EXPECT_EQ(Marked(dc).size(), size_t(black));

    // With a white text colour both kinds of bits invert: a solid square.
    ASSERT_TRUE(dc.CreateImage(64, 48));
    dc.SelectObject(GetHalftoneBrush());
    dc.SetTextColor(RGB(255, 255, 255));
    dc.PatBlt(10, 10, 5, 5, PATINVERT);
    EXPECT_EQ(Marked(dc).size(), 25u);
}

TEST_F(DCTest, PatternBrushesTileFromTheBrushOriginAndMonochromeOnesTakeTheContextColours)
{
    // 2 by 2 tile: set bits on the diagonal.
    const BYTE bits[] = {0x80, 0, 0x40, 0};
    CBitmap tile;
    ASSERT_TRUE(tile.CreateBitmap(2, 2, 1, 1, bits));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&tile));
    dc.SetTextColor(RGB(255, 0, 0)); // 0 bits
    dc.SetBkColor(RGB(0, 0, 255));   // 1 bits
    dc.FillRect(RECT{0, 0, 4, 4}, &brush);
    // The tile is anchored at the brush origin, not at the rectangle's corner. With origin 0, x =
    // 10 would start on a set bit just as x = 0 does; origin 1 moves that to x = 11, hence the
    // opposite parity below.
    dc.SetBrushOrg(1, 0);
    dc.FillRect(RECT{10, 0, 14, 4}, &brush);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(dc.GetPixel(x, y), (x + y) % 2 == 0 ? RGB(0, 0, 255) : RGB(255, 0, 0)) << x << "," << y;
            EXPECT_EQ(dc.GetPixel(10 + x, y), (x + y) % 2 == 1 ? RGB(0, 0, 255) : RGB(255, 0, 0)) << x << "," << y;
        }
    }

    // A wide geometric pen painted with the pattern, under plain copying and exclusive-or alike.
    LOGBRUSH lb{BS_PATTERN, 0, tile.GetSafeHandle()};
    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_ROUND, 4, lb));
    dc.SetBrushOrg(0, 0);
    dc.SelectObject(&pen);
    for (int rop : {R2_COPYPEN, R2_XORPEN}) {
        ASSERT_TRUE(dc.CreateImage(64, 48));
        dc.SetTextColor(RGB(255, 0, 0));
        dc.SetBkColor(RGB(0, 0, 255));
        dc.SelectObject(&pen);
        dc.SetROP2(rop);
        dc.MoveTo(10, 20);
        dc.LineTo(40, 20);
        // Exclusive-or on the white image gives complements: blue becomes yellow, red becomes
        // cyan.
        const COLORREF on = rop == R2_COPYPEN ? RGB(0, 0, 255) : RGB(255, 255, 0);
        const COLORREF off = rop == R2_COPYPEN ? RGB(255, 0, 0) : RGB(0, 255, 255);
        for (int x = 12; x < 38; ++x) {
            EXPECT_EQ(dc.GetPixel(x, 20), (x + 20) % 2 == 0 ? on : off) << x;
        }
        EXPECT_EQ(dc.GetPixel(25, 24), RGB(255, 255, 255));
        EXPECT_EQ(dc.GetPixel(8, 20), RGB(255, 255, 255)); // flat end
    }
}

TEST_F(DCTest, PaletteIndexColoursResolveThroughTheSelectedPalette)
{
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette({{1, 2, 3, 0}, {10, 20, 30, 0}, {200, 150, 100, 0}}));
    EXPECT_EQ(dc.ResolveColor(PALETTEINDEX(1)), RGB(128, 0, 0)); // default palette
    dc.SelectPalette(&palette, FALSE);
    EXPECT_EQ(dc.SetPixel(1, 1, PALETTEINDEX(2)), RGB(200, 150, 100));
    // The brush is built without a context, so its index gets a colour only when a context fills
    // with it. The same goes for the pen below.
    CBrush brush(PALETTEINDEX(1));
    dc.FillRect(RECT{5, 5, 8, 8}, &brush);
    EXPECT_EQ(dc.GetPixel(6, 6), RGB(10, 20, 30));
    CPen pen(PS_SOLID, 1, PALETTEINDEX(0));
    dc.SelectObject(&pen);
    dc.MoveTo(0, 20);
    dc.LineTo(10, 20);
    EXPECT_EQ(dc.GetPixel(3, 20), RGB(1, 2, 3));
    // An index past the palette paints black instead of an undefined colour.
    EXPECT_EQ(dc.ResolveColor(PALETTEINDEX(7)), RGB(0, 0, 0));
}

TEST_F(DCTest, SaveAndRestoreRoundTripTheState)
{
    CPen pen(PS_SOLID, 3, RGB(1, 2, 3));
    const int level = dc.SaveDC();
    dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(9, 9, 9));
    dc.SetArcDirection(AD_CLOCKWISE);
    dc.SetViewportOrg(5, 6);
    dc.IntersectClipRect(0, 0, 10, 10);
    dc.SaveDC();
    dc.SetROP2(R2_NOT);
    // -1 undoes the latest save, back to R2_XORPEN. A positive level names the save to return to,
    // here the state before any change.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    EXPECT_EQ(dc.GetCurrentPen(), &pen);
    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetArcDirection(), AD_COUNTERCLOCKWISE);
    EXPECT_EQ(dc.GetViewportOrg(), (POINT{0, 0}));
    EXPECT_EQ(dc.GetCurrentPen(), GetStockGdiObject(BLACK_PEN));
    EXPECT_EQ(dc.GetClipRgn(nullptr), 0);
    EXPECT_FALSE(dc.RestoreDC(1)); // nothing saved any more
}

TEST_F(DCTest, SelectingAnObjectWithoutHandleSelectsNothing)
{
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen empty;
    CBrush noBrush;
    EXPECT_EQ(dc.SelectObject(&red), GetStockGdiObject(BLACK_PEN));
    EXPECT_EQ(dc.SelectObject(&empty), nullptr);
    EXPECT_EQ(dc.SelectObject(&noBrush), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), &red);
    EXPECT_EQ(dc.GetCurrentBrush(), GetStockGdiObject(WHITE_BRUSH));
    // Deleting a selected pen leaves the context drawing with it, not with freed memory.
    {
        CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
        dc.SelectObject(&blue);
    }
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    EXPECT_EQ(dc.GetPixel(2, 0), RGB(0, 0, 255));
    // The returned object must still carry the blue pen's data although the CPen that was selected
    // is gone.
    CPen* previous = dc.SelectObject(&red);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->Data()->color, RGB(0, 0, 255));
}

TEST_F(DCTest, FarOffEndPointsDrawTheRightLine)
{
    // y = x / 2 + 20 from x = -1e7 to 1e7.
    for (int width : {1, 5}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(dc.CreateImage(64, 48));
        CPen pen(PS_SOLID, width, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        // The line spans 2e7 by 1e7, and the product of the two, 2e14, is far beyond 32 bits. Its
        // slope must survive the cut down to the visible image.
        dc.MoveTo(-10000000, -5000000 + 20);
        dc.LineTo(10000000, 5000000 + 20);
        const auto marked = Marked(dc);
        EXPECT_GE(marked.size(), size_t(48 * width));
        for (auto [x, y] : marked) {
            EXPECT_LE(std::abs(y - (x / 2.0 + 20)), width / 2.0 + 1.5) << x << "," << y;
        }
        for (int x = 0; x < 48; ++x) {
            // Halves go to the lower row on screen: x = 1 gives 20.5 and so row 21. Stopping at x
            // = 47, row 44, keeps the check inside the image.
            int y = int(std::floor(x / 2.0 + 20 + 0.5));
            EXPECT_EQ(dc.GetPixel(x, y), RGB(0, 0, 0)) << x;
        }
    }
}

TEST_F(DCTest, DottedPenKeepsItsPhaseWhereTheLineIsClipped)
{
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    dc.SelectObject(&dotted);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(-1000003, 5);
    dc.LineTo(64, 5);
    for (int x = 0; x < 64; ++x) {
        // Three pixels on, three off, counted from the line's start. At x = 0, 1000003 % 6 is 1,
        // so columns 0 and 1 are black, 2 to 4 blank and 5 black again. Restarting the pattern at
        // the image edge would blacken column 2.
        bool on = (x + 1000003) % 6 < 3;
        EXPECT_EQ(dc.GetPixel(x, 5) == RGB(0, 0, 0), on) << x;
    }
}

TEST_F(DCTest, ClipRegionsKeepDrawingOut)
{
    CRgn box;
    box.CreateRectRgn(10, 10, 30, 20);
    CRgn all;
    all.CreateRectRgn(0, 0, 64, 48);
    dc.SelectClipRgn(&all);
    // Leaves the image with a hole in it. The first rectangle lies within the hole; the second
    // reaches column 30, the first one past it, and that is enough to be visible.
    dc.ExtSelectClipRgn(&box, RGN_DIFF);
    EXPECT_FALSE(dc.RectVisible(RECT{12, 12, 20, 18}));
    EXPECT_TRUE(dc.RectVisible(RECT{12, 12, 31, 18}));
    dc.MoveTo(0, 15);
    dc.LineTo(64, 15);
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(dc.GetPixel(x, 15) == RGB(0, 0, 0), x < 10 || x >= 30) << x;
    }
    // Viewport origin: logical (0, 0) is device (5, 5); the clip stays in device units.
    dc.SelectClipRgn(nullptr);
    dc.SetViewportOrg(5, 5);
    dc.IntersectClipRect(0, 0, 4, 4);
    RECT clip{};
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    EXPECT_EQ(clip, (RECT{0, 0, 4, 4}));
    CRgn device;
    dc.GetClipRgn(&device);
    RECT deviceBox{};
    device.GetRgnBox(&deviceBox);
    EXPECT_EQ(deviceBox, (RECT{5, 5, 9, 9}));
}

TEST_F(DCTest, RegionsFillAndFrameInLogicalUnits)
{
    CRgn region;
    region.CreateRectRgn(0, 0, 10, 8);
    CBrush black(RGB(0, 0, 0));
    dc.SetViewportOrg(2, 3);
    // The last two arguments are the thickness of the vertical and the horizontal sides: 2 columns
    // left and right, 1 row top and bottom. Of 80 pixels the 6 by 6 interior stays white, which
    // leaves 44.
    EXPECT_TRUE(dc.FrameRgn(&region, &black, 2, 1));
    std::set<std::pair<int, int>> expected;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) {
            if (x < 2 || x >= 8 || y < 1 || y >= 7) {
                expected.insert({x + 2, y + 3});
            }
        }
    }
    dc.SetViewportOrg(0, 0);
    EXPECT_EQ(Marked(dc), expected);
}

TEST_F(DCTest, PathsRecordInsteadOfDrawingAndBecomeRegions)
{
    dc.SetViewportOrg(1, 1);
    dc.BeginPath();
    dc.MoveTo(0, 0);
    dc.LineTo(20, 0);
    dc.LineTo(20, 10);
    dc.LineTo(0, 10);
    dc.CloseFigure();
    dc.EndPath();
    EXPECT_TRUE(Marked(dc).empty());
    CRgn region;
    ASSERT_TRUE(dc.PathToRegion(&region));
    RECT box{};
    region.GetRgnBox(&box);
    EXPECT_EQ(box, (RECT{1, 1, 21, 11})); // device units
    EXPECT_FALSE(dc.PathToRegion(&region)); // consumed

    dc.BeginPath();
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    dc.EndPath();
    dc.StrokePath();
    EXPECT_EQ(Marked(dc).size(), 6u); // a stroked open figure keeps its last pixel
}

TEST_F(DCTest, MirroredStretchCopiesPixelsInReverse)
{
    CDC src;
    ASSERT_TRUE(src.CreateImage(4, 2));
    // A red ramp on the first row and a green one on the second let the checks tell a left-right
    // flip from an upside-down copy.
    for (int x = 0; x < 4; ++x) {
        src.SetPixel(x, 0, RGB(x * 10, 0, 0));
        src.SetPixel(x, 1, RGB(0, x * 10, 0));
    }
    // Origin at the last column, negative width: a left-right flip.
    ASSERT_TRUE(dc.StretchBlt(3, 0, -4, 2, &src, 0, 0, 4, 2, SRCCOPY));
    // Origin at the last row, negative height: an upside-down copy.
    ASSERT_TRUE(dc.StretchBlt(10, 1, 4, -2, &src, 0, 0, 4, 2, SRCCOPY));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(dc.GetPixel(3 - x, 0), RGB(x * 10, 0, 0));
        EXPECT_EQ(dc.GetPixel(3 - x, 1), RGB(0, x * 10, 0));
        EXPECT_EQ(dc.GetPixel(10 + x, 1), RGB(x * 10, 0, 0));
        EXPECT_EQ(dc.GetPixel(10 + x, 0), RGB(0, x * 10, 0));
    }
    // Doubling: every source pixel twice.
    ASSERT_TRUE(dc.StretchBlt(20, 10, 8, 2, &src, 0, 0, 4, 2, SRCCOPY));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(dc.GetPixel(20 + x, 10), RGB((x / 2) * 10, 0, 0));
    }
}

TEST_F(DCTest, DibSectionsOfEveryDepthTakeTheDrawing)
{
    for (WORD bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        auto dib = std::make_shared<CDib>(16, 8, bits);
        if (bits <= 8) {
            // Low depths store indexes, so black and white need entries 0 and 1 here; deeper
            // pixels hold the colour itself.
            RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
            dib->SetColorTable(0, 2, table);
        }
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateDIBSection(dib));
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        memory.SelectObject(&bitmap);
        CBrush white(RGB(255, 255, 255));
        memory.FillRect(RECT{2, 1, 5, 3}, &white);
        // The bits themselves changed, in the DIB's own row order.
        EXPECT_EQ(dib->GetPixelColor(2, 1), (RGBQUAD{255, 255, 255, 0}));
        EXPECT_EQ(dib->GetPixelColor(4, 2), (RGBQUAD{255, 255, 255, 0}));
        EXPECT_EQ(dib->GetPixelColor(5, 2), (RGBQUAD{0, 0, 0, 0}));
        // Changes made to the bits directly are seen by the next operation, and are not
        // overwritten when the context lets the bitmap go.
        const DWORD whiteBits = bits <= 8 ? 1 : (bits == 16 ? 0x7FFF : 0xFFFFFF);
        // White is index 1 at the low depths and 0x7FFF at 16 bits, five bits per channel.
        dib->SetPixel(0, 7, whiteBits);
        EXPECT_EQ(memory.GetPixel(0, 7), RGB(255, 255, 255));
        // Written after the context last read the bitmap, so a context that flushed an older copy
        // in DeleteDC would wipe it out.
        dib->SetPixel(1, 7, whiteBits);
        memory.DeleteDC();
        EXPECT_EQ(dib->GetPixel(1, 7), whiteBits);
    }

    // A device bitmap made from a DIB keeps the DIB's colours and no link to its bits.
    {
        CDib dib(3, 2, 1);
        RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        dib.SetColorTable(0, 2, table);
        dib.SetPixel(1, 0, 1);
        CBitmap ddb;
        ASSERT_TRUE(ddb.CreateDIBitmap(nullptr, dib));
        // Comes after the copy was made, so (2, 1) must stay black in the device bitmap.
        dib.SetPixel(2, 1, 1);
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        memory.SelectObject(&ddb);
        EXPECT_EQ(memory.GetPixel(1, 0), RGB(255, 255, 255));
        EXPECT_EQ(memory.GetPixel(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(memory.GetPixel(2, 1), RGB(0, 0, 0));
    }

    // Changing the colour table recolours the pixels.
    auto dib = std::make_shared<CDib>(4, 4, 8);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateDIBSection(dib));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    memory.SelectObject(&bitmap);
    // RGBQUAD lists blue, green, red, so this is pure red. The new DIB's pixels are index 0, and
    // replacing that entry recolours them while the bits stay as they are.
    RGBQUAD red{0, 0, 255, 0};
    EXPECT_EQ(memory.SetDIBColorTable(0, 1, &red), 1u);
    RGBQUAD back{};
    EXPECT_EQ(memory.GetDIBColorTable(0, 1, &back), 1u);
    EXPECT_EQ(back, red);
    EXPECT_EQ(memory.GetPixel(1, 1), RGB(255, 0, 0));
}

TEST_F(DCTest, PrinterContextsWriteVectorPages)
{
    testsupport::TempDir dir;
    for (auto format : {CDC::PrintFormat::Pdf, CDC::PrintFormat::PostScript}) {
        const auto path = dir / (format == CDC::PrintFormat::Pdf ? "page.pdf" : "page.ps");
        CDC printer;
        ASSERT_TRUE(printer.CreatePrinterDC(path.string(), format, 2400, 3300, 300));
        EXPECT_TRUE(printer.IsPrinting());
        EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 300);
        printer.StartDoc("test");
        printer.StartPage();
        CPen pen(PS_SOLID, 4, RGB(0, 0, 255));
        printer.SelectObject(&pen);
        printer.Ellipse(100, 100, 900, 600);
        printer.MoveTo(-10000000, 0);
        printer.LineTo(10000000, 3000);
        printer.TextOut(200, 200, "Text", 4);
        printer.EndPage();
        printer.EndDoc();
        printer.DeleteDC();
        // Measured after EndDoc and DeleteDC, when the context is done with the file. The size
        // shows that something was written, not that the drawing is right.
        EXPECT_GT(std::filesystem::file_size(path), 200u);
    }
}

} // namespace
