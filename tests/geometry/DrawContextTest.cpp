/*
 * Checks how a drawing context turns pen and fill models into pixels, mostly by painting regions
 * on a device context and reading the pixels back. A test sets modes on the context, document or
 * device context, calls SetPen or SetFill to prepare the drawing objects, then paints with
 * FillRgn, which uses the fill, or FillRgnWithPen, which uses the pen. The order matters: modes
 * come before the model they affect, and SetFill discards the current pen, so a pen has to be set
 * after the fill. Other tests cover colour lookup, marks drawn by inversion, visibility and paths.
 */
#include "geometry/drawing/DrawContext.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"
#include "support/DrawTestBase.h"
#include "support/FakeDrawDocument.h"

#include <gtest/gtest.h>

#include <vector>

namespace drawContextTest {

namespace {

using testsupport::CFakeDrawDocument;

// An 8 x 8 one-bit checkerboard of 2 x 2 cells, by default with a colour table that is anything
// but black and white.
std::unique_ptr<CDib> OddChecker(bool blackAndWhite = false)
{
    // RGBQUAD lists blue first, so {0, 0, 255, 0} is red. Pixel (0, 0) has index 0, (2, 0) has
    // index 1 and (2, 2) has index 0 again.
    auto dib = std::make_unique<CDib>(8, 8, 1);
    dib->ColorTable()[0] = blackAndWhite ? RGBQUAD{0, 0, 0, 0} : RGBQUAD{0, 0, 255, 0};       // red
    dib->ColorTable()[1] = blackAndWhite ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{0, 255, 0, 0}; // green
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            dib->SetPixel(x, y, ((x / 2) + (y / 2)) & 1);
    return dib;
}

class DrawContextTest : public CDrawTestBase {};

TEST_F(DrawContextTest, OpaquePenHasNoGdiPlusPenUnlessForcedOrTranslucent)
{
    struct Case {
        int opacity;
        bool force;
        bool gdiplus;
    };
    for (const Case& c : {Case{255, false, false}, Case{255, true, true}, Case{128, false, true}}) {
        CDrawContext ctx(&dc, &mapper, &doc);
        // This has to be set before SetPen, which is where the GDI+ pen and brush are made.
        ctx.forceGdiPlus = c.force;
        ctx.SetPen(ColourPen(0x01000001, c.opacity, 4));
        ASSERT_EQ(ctx.gdipPen != nullptr, c.gdiplus) << c.opacity << " " << c.force;
        EXPECT_EQ(ctx.gdipBrush != nullptr, c.gdiplus);
        if (c.gdiplus) {
            // The palette reference is resolved for GDI+, with the opacity as alpha.
            EXPECT_EQ(ctx.gdipPen->GetColor(), MakeARGB(BYTE(c.opacity), 200, 0, 0));
            EXPECT_EQ(ctx.gdipPen->GetWidth(), 4.0f);
        }
        // Only the GDI+ colour is resolved; textColor keeps the palette reference as it was given.
        EXPECT_EQ(ctx.textColor, 0x01000001u);
    }
}

TEST_F(DrawContextTest, PaletteReferencesUseLow16BitsAndFallBackToBlack)
{
    const CPalette* palette = doc.GetColorPalette();
    struct Case {
        COLORREF value;
        COLORREF expected;
    };
    // The document's palette has three entries, 0 to 2, so index 3 is already past its end. The
    // last value lacks the 0x01 top byte that marks a reference and comes back unchanged.
    for (const Case& c : {Case{0x01000002, RGB(0, 0, 200)}, Case{0x01000000, RGB(10, 20, 30)},
                          Case{0x01010002, RGB(0, 0, 200)}, // bits above the index are not part of it
                          Case{0x01000102, RGB(0, 0, 0)},   // index 258: no such entry
                          Case{0x01000003, RGB(0, 0, 0)}, Case{0x00123456, 0x00123456}})
        EXPECT_EQ(ResolvePaletteColor(palette, c.value), c.expected) << std::hex << c.value;
    // Without a document nothing is resolved.
    CDrawContext bare(&dc, &mapper);
    // With no palette the reference is read as a plain COLORREF, whose low byte is red, hence a
    // red of 2.
    EXPECT_EQ(bare.ToArgb(0x01000002, 255), MakeARGB(255, 2, 0, 0));
}

TEST_F(DrawContextTest, GrayModeMakesPatternDashedPenSolidLightGreyAndDropsFills)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.grayMode = true;
    PenModel pen;
    pen.SetBitmap(OddChecker());
    // The dash style sits in the low bits of the style byte, so it is combined with OR to leave
    // the other bits alone.
    pen.style = BYTE(pen.style | 3); // dash style 3
    ctx.SetPen(pen);
    EXPECT_EQ(ctx.pen.kind, kAttrColor);
    EXPECT_EQ(ctx.pen.value, 0xD2D2D2);
    EXPECT_EQ(ctx.pen.style & kPenDashMask, 0);
    EXPECT_FALSE(ctx.pen.bitmap);
    EXPECT_FALSE(ctx.IsPenDashedAndShown());
    EXPECT_TRUE(ctx.PathRuleHolds());

    // Even an opaque red fill must leave the whole surface white in gray mode.
    ctx.SetFill(ColourFill(RGB(255, 0, 0)));
    ctx.FillRgn(RectRegion(0, 0, 64, 48));
    EXPECT_EQ(CountNot(kWhite, RECT{0, 0, 64, 48}), 0);
}

TEST_F(DrawContextTest, SetFillResetsThePen)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    // An opacity below 255 is needed here, because an opaque pen would have no GDI+ objects whose
    // release could be checked.
    PenModel pen = ColourPen(RGB(255, 0, 0), 100, 6);
    pen.endMarks = 0x21;
    ctx.SetPen(pen);
    ASSERT_TRUE(ctx.gdipPen);
    ctx.SetFill(ColourFill(RGB(0, 255, 0)));
    // A default-constructed PenModel is the reference, so the checks follow the model's defaults
    // if these change.
    const PenModel standard;
    EXPECT_EQ(ctx.pen.kind, standard.kind);
    EXPECT_EQ(ctx.pen.value, standard.value);
    EXPECT_EQ(ctx.pen.widthCode, standard.widthCode);
    EXPECT_EQ(ctx.pen.endMarks, 0);
    EXPECT_EQ(ctx.pen.opacity, 255);
    EXPECT_EQ(ctx.gdiPen.GetSafeHandle(), GetStockObject(BLACK_PEN));
    EXPECT_FALSE(ctx.penBrush.GetSafeHandle());
    // A translucent pen's GDI+ objects do not outlive it.
    EXPECT_FALSE(ctx.gdipPen);
    EXPECT_FALSE(ctx.gdipBrush);
}

TEST_F(DrawContextTest, HideFillsStopsFillRgnButNotFillRgnWithPen)
{
    doc.hideFills = true;
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetFill(ColourFill(RGB(255, 0, 0)));
    ctx.FillRgn(RectRegion(2, 2, 10, 10));
    EXPECT_EQ(CountNot(kWhite, RECT{0, 0, 64, 48}), 0);

    ctx.SetPen(ColourPen(RGB(0, 0, 255)));
    ctx.FillRgnWithPen(RectRegion(2, 2, 10, 10));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
    // The right and bottom edges of a region are exclusive: 2 to 10 covers pixels 2 to 9, so (10,
    // 10) stays white.
    EXPECT_EQ(dc.GetPixel(10, 10), kWhite);
}

TEST_F(DrawContextTest, SolidFillHonoursOpacityAndPalette)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetFill(ColourFill(0x01000001, 255));
    ctx.FillRgn(RectRegion(0, 0, 8, 8));
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(8, 4), kWhite);

    ctx.SetFill(ColourFill(RGB(0, 0, 0), 128));
    ctx.FillRgn(RectRegion(20, 0, 28, 8));
    const COLORREF half = dc.GetPixel(24, 4);
    // Black at 128 over white leaves 255 * 127 / 255 = 127; the margin of 2 allows for rounding in
    // the blend.
    EXPECT_NEAR(GetRValue(half), 127, 2);
}

TEST_F(DrawContextTest, OneBitPatternIsBlackOnWhiteAndPhasedAtTheRegionCorner)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    FillModel fill;
    fill.SetBitmap(OddChecker());
    ctx.SetFill(fill);
    // The corner (5, 3) is no multiple of the 8-pixel tile, so a pattern phased at the device
    // origin would fail. The region spans three tiles across and two down, which also tests the
    // seams.
    ctx.FillRgn(RectRegion(5, 3, 29, 19));
    for (int y = 3; y < 19; ++y) {
        for (int x = 5; x < 29; ++x) {
            const int i = x - 5, j = y - 3;
            // Index 0 paints black and index 1 white, whatever the red and green colour table
            // says. Pixel (7, 3), for instance, has i = 2 and j = 0 and must be white.
            const COLORREF want = (((i % 8) / 2 + (j % 8) / 2) & 1) ? kWhite : RGB(0, 0, 0);
            ASSERT_EQ(dc.GetPixel(x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(dc.GetPixel(4, 3), kWhite);
    EXPECT_EQ(dc.GetPixel(29, 3), kWhite);
}

TEST_F(DrawContextTest, PatternOverAHugeRegionKeepsItsPhase)
{
    // A patterned shape at high zoom: far larger than any image the fill could afford.
    CDrawContext ctx(&dc, &mapper, &doc);
    FillModel fill;
    fill.SetBitmap(OddChecker());
    ctx.SetFill(fill);
    ctx.FillRgn(RectRegion(-1000003, -1000000, 1000000, 1000000));
    for (int x = 0; x < 8; ++x) {
        // The phase counts from the region's far-off left edge, not from the visible part: at x =
        // 0, 1000003 % 8 is 3, in the second cell, so white. The top edge is a multiple of 8 away,
        // so row 0 is the tile's first row and needs no term.
        const int i = (x + 1000003) % 8;
        EXPECT_EQ(dc.GetPixel(x, 0), ((i / 2) & 1) ? kWhite : RGB(0, 0, 0)) << x;
    }
}

TEST_F(DrawContextTest, PrintedPatternTilesArePointSizedAndAnchoredAtTheExtent)
{
    dc.SetPrinting(true);
    CFactorMapper twice(2.0, LongPoint{});
    CDrawContext ctx(&dc, &twice, &doc);
    FillModel fill;
    fill.SetBitmap(OddChecker());
    ctx.SetFill(fill);
    // Anchored at device x 6: the tile grid (16 device pixels a tile) starts at 0, not at the
    // region's corner.
    LongRect extent{IntToFixed(3), 0, IntToFixed(20), IntToFixed(8)};
    ctx.extentRect = &extent;
    ctx.FillRgn(RectRegion(6, 0, 40, 16));
    // The context holds only a pointer, and extent, declared after ctx, is destroyed before it.
    // Clearing the pointer keeps it from dangling.
    ctx.extentRect = nullptr;
    for (int y = 0; y < 16; ++y) {
        for (int x = 6; x < 40; ++x) {
            // Each pattern pixel covers 2 x 2 device pixels. At x = 6, i is 3 and the first row is
            // white; a grid starting at the region's corner would give black there.
            const int i = (x / 2) % 8, j = (y / 2) % 8;
            const COLORREF want = ((i / 2 + j / 2) & 1) ? kWhite : RGB(0, 0, 0);
            ASSERT_EQ(dc.GetPixel(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(DrawContextTest, PatternOpacityZeroLeavesTheRegionAndFillListTilesWork)
{
    const int index = doc.AddPattern(*OddChecker(true));
    CDrawContext ctx(&dc, &mapper, &doc);
    FillModel fill(kAttrFillIndex, index);
    fill.opacity = 0;
    ctx.SetFill(fill);
    ctx.FillRgn(RectRegion(0, 0, 16, 16));
    EXPECT_EQ(CountNot(kWhite, RECT{0, 0, 64, 48}), 0);

    fill.opacity = 255;
    ctx.SetFill(fill);
    ctx.FillRgn(RectRegion(0, 0, 16, 16));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(2, 0), kWhite);

    // An index beyond the list is no gradient, and paints nothing.
    fill.value = 40;
    ctx.SetFill(fill);
    // Patterns and gradients are both chosen through kAttrFillIndex, and fillGradientIndex tells
    // them apart: it is the index for a gradient and -1 when the value names none.
    EXPECT_EQ(ctx.fillGradientIndex, -1);
    ctx.FillRgn(RectRegion(32, 0, 48, 16));
    EXPECT_EQ(CountNot(kWhite, RECT{32, 0, 48, 16}), 0);
}

TEST_F(DrawContextTest, VectorTargetPaintsPatternFillsSolid)
{
    dc.SetVectorTarget(true);
    CDrawContext ctx(&dc, &mapper, &doc);
    FillModel fill;
    fill.SetBitmap(OddChecker());
    ctx.SetFill(fill);
    ctx.FillRgn(RectRegion(0, 0, 16, 16));
    // Which colour stands in for the pattern is left open; it only has to be the same everywhere
    // and not white.
    const COLORREF first = dc.GetPixel(0, 0);
    EXPECT_NE(first, kWhite);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(dc.GetPixel(x, y), first);
}

CGradientPack RedToBlue()
{
    CGradientPack g;
    g.positions = {0.0, 1.0};
    // The colours are COLORREFs with red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    g.colours = {0x0000FF, 0xFF0000};
    return g;
}

TEST_F(DrawContextTest, GradientFillRunsTopToBottom)
{
    const int index = doc.AddGradient(RedToBlue());
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetFill(FillModel(kAttrFillIndex, index));
    EXPECT_EQ(ctx.fillGradientIndex, index);
    ctx.FillRgn(RectRegion(0, 0, 20, 40));
    const COLORREF top = dc.GetPixel(10, 0);
    const COLORREF bottom = dc.GetPixel(10, 39);
    // Over 40 rows each channel changes by about 6 a row, so the first and last rows are near the
    // pure end colours and the loose limits leave room for how a row is sampled.
    EXPECT_GT(GetRValue(top), 200);
    EXPECT_LT(GetBValue(top), 50);
    EXPECT_GT(GetBValue(bottom), 200);
    EXPECT_LT(GetRValue(bottom), 50);
}

TEST_F(DrawContextTest, GradientPenOverAnExtentOfZeroHeightStillPaints)
{
    const int index = doc.AddGradient(RedToBlue());
    CDrawContext ctx(&dc, &mapper, &doc);
    PenModel pen;
    pen.kind = kAttrFillIndex;
    pen.value = index;
    ctx.SetPen(pen);
    ASSERT_TRUE(ctx.IsGradientPen());
    EXPECT_EQ(ctx.penGradientIndex, index);
    EXPECT_FALSE(ctx.PathRuleHolds());
    // Top and bottom are both 10, as for a horizontal line, so the gradient has no height to run
    // over. All 40 x 4 pixels of the region must be coloured all the same.
    LongRect flat{IntToFixed(0), IntToFixed(10), IntToFixed(40), IntToFixed(10)};
    ctx.extentRect = &flat;
    ctx.FillRgnWithPen(RectRegion(0, 8, 40, 12));
    ctx.extentRect = nullptr;
    EXPECT_EQ(CountNot(kWhite, RECT{0, 8, 40, 12}), 40 * 4);
}

TEST_F(DrawContextTest, DrawHandleTwiceRestoresThePixels)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    // The handle is drawn over a coloured square, so restoring is tested on more than plain white.
    ctx.SetFill(ColourFill(RGB(30, 140, 90)));
    ctx.FillRgn(RectRegion(8, 8, 20, 20));
    const std::vector<COLORREF> before = Snapshot();
    for (bool black : {true, false}) {
        ctx.DrawHandle(P(10, 10), black);
        // Without this check a DrawHandle that did nothing would pass the test.
        EXPECT_NE(Snapshot(), before);
        ctx.DrawHandle(P(10, 10), black);
        EXPECT_EQ(Snapshot(), before);
    }
    ctx.InvertBitmapMark(P(30, 30), 294);
    EXPECT_EQ(CountNot(kWhite, RECT{30, 26, 37, 35}) > 0, true);
    ctx.InvertBitmapMark(P(30, 30), 294);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DrawContextTest, RectVisibilityAndPaths)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    EXPECT_TRUE(ctx.IsRectVisible(LongRect{IntToFixed(60), IntToFixed(40), IntToFixed(63), IntToFixed(47)}));
    EXPECT_FALSE(ctx.IsRectVisible(LongRect{IntToFixed(70), IntToFixed(0), IntToFixed(80), IntToFixed(10)}));
    // A region traced in a path comes back in logical units, whatever the viewport origin.
    dc.SetViewportOrg(5, 7);
    ASSERT_TRUE(ctx.BeginPath());
    dc.MoveTo(0, 0);
    dc.LineTo(10, 0);
    dc.LineTo(10, 10);
    dc.LineTo(0, 10);
    CRgn region;
    // GDI makes a region from a path in device units, here a box from (5, 7) to (15, 17); EndPath
    // has to take the viewport origin off again to give (0, 0) to (10, 10).
    ASSERT_TRUE(ctx.EndPath(&region));
    EXPECT_FALSE(ctx.pathOpen);
    RECT box{};
    region.GetRgnBox(&box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
}

} // namespace

} // namespace drawContextTest
