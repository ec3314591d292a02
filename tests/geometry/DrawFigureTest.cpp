/*
 * Draws bitmaps, rectangles, polygons and edge chains through CDrawContext and checks the result
 * pixel by pixel on a 64 x 48 image. The fixture supplies the device context, mapper and document,
 * and each test builds its own CDrawContext on them. Where two drawings are compared, the first is
 * kept as a snapshot, the image is created anew to wipe it, and the second is drawn on the blank
 * image.
 */
#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"
#include "platform/Exception.h"
#include "support/DrawTestBase.h"
#include "support/FakeDrawDocument.h"

#include <gtest/gtest.h>

#include <vector>

namespace drawFigureTest {

namespace {

using testsupport::CFakeDrawDocument;

class DrawFigureTest : public CDrawTestBase {};

// A 4 x 2 image: left half opaque blue, right half fully transparent.
std::unique_ptr<CDib> HalfTransparent()
{
    auto dib = std::make_unique<CDib>(4, 2, 32);
    // SetPixel takes alpha in the top byte, then red, green and blue, while the COLORREF read back
    // by the tests has red in its low byte.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            dib->SetPixel(x, y, x < 2 ? 0xFF0000FF : 0x00000000);
    return dib;
}

TEST_F(DrawFigureTest, DrawBitmapShowsTheFillBehindTransparentPixels)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetFill(ColourFill(RGB(255, 0, 0)));
    const auto image = HalfTransparent();
    // Each source pixel is stretched to 10 x 10, so x = 5 shows source column 0 (blue), x = 35
    // column 3 (transparent, fill visible), and x = 45 lies beyond the target.
    ctx.DrawBitmap(RECT{0, 0, 4, 2}, LongRect{0, 0, IntToFixed(40), IntToFixed(20)}, image.get());
    EXPECT_EQ(dc.GetPixel(5, 10), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(35, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(45, 10), kWhite);
}

TEST_F(DrawFigureTest, DrawBitmapOutsideTheClipOrWithAnEmptySourceIsSafe)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetFill(ColourFill(RGB(255, 0, 0)));
    const auto image = HalfTransparent();
    // The clip ends at 20 and the target starts at 30, so the two share no pixel.
    dc.IntersectClipRect(0, 0, 20, 20);
    ctx.DrawBitmap(RECT{0, 0, 4, 2}, LongRect{IntToFixed(30), IntToFixed(30), IntToFixed(50), IntToFixed(40)},
                   image.get());
    dc.SelectClipRgn(nullptr);
    // Zero here means that neither the image nor the red fill leaked past the clip.
    EXPECT_EQ(CountNot(kWhite, RECT{0, 0, 64, 48}), 0);
    // Empty source rectangles and a missing image.
    for (const RECT& s : {RECT{0, 0, 0, 2}, RECT{1, 1, 1, 1}, RECT{3, 0, 1, 2}})
        ctx.DrawBitmap(s, LongRect{0, 0, IntToFixed(10), IntToFixed(10)}, image.get());
    ctx.DrawBitmap(RECT{0, 0, 4, 2}, LongRect{0, 0, IntToFixed(10), IntToFixed(10)}, nullptr);
    // The empty-source draws have no pixel check of their own; they only have to return without
    // failing.
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0)); // the fill is still shown for a missing image
}

TEST_F(DrawFigureTest, DrawBitmapScrolledHalfOutDrawsPixelsWhereTheWholeImageWould)
{
    auto image = std::make_unique<CDib>(8, 1, 24);
    for (int x = 0; x < 8; ++x)
        image->SetPixel(x, 0, x * 30); // blue ramp
    CDrawContext ctx(&dc, &mapper, &doc);
    const LongRect d{0, 0, IntToFixed(64), IntToFixed(8)};
    ctx.DrawBitmap(RECT{0, 0, 8, 1}, d, image.get());
    const std::vector<COLORREF> whole = Snapshot();
    ASSERT_TRUE(dc.CreateImage(64, 48));
    // Each source pixel is 8 wide on the target, and 36 cuts through the middle of source pixel 4
    // (32 to 39). A draw that began the visible part on a whole source pixel would shift the ramp.
    dc.IntersectClipRect(36, 0, 64, 48);
    ctx.DrawBitmap(RECT{0, 0, 8, 1}, d, image.get());
    dc.SelectClipRgn(nullptr);
    // The snapshot is stored row by row, 64 to a row, so pixel (36, 4) is entry 4 * 64 + 36 = 292.
    for (int x = 36; x < 64; ++x)
        ASSERT_EQ(dc.GetPixel(x, 4), whole[std::size_t(4 * 64 + x)]) << x;
    EXPECT_EQ(dc.GetPixel(10, 4), kWhite);
}

TEST_F(DrawFigureTest, GrayModeBitmapDrawsOnlyTheFrame)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.grayMode = true;
    ctx.SetFill(ColourFill(RGB(255, 0, 0)));
    ctx.SetPen(ColourPen(RGB(0, 0, 0)));
    const auto image = HalfTransparent();
    ctx.DrawBitmap(RECT{0, 0, 4, 2}, LongRect{IntToFixed(4), IntToFixed(4), IntToFixed(40), IntToFixed(20)},
                   image.get());
    // Row 4 is the frame's top edge, in the gray mode colour despite the black pen. Pixel (10, 10)
    // lies over the image's opaque blue half, so white there shows that both image and fill were
    // left out.
    EXPECT_EQ(dc.GetPixel(10, 4), kGrayModeColor);
    EXPECT_EQ(dc.GetPixel(10, 10), kWhite);
}

PenModel FigurePen(BYTE style, BYTE widthCode)
{
    PenModel pen = ColourPen(RGB(0, 0, 0), 255, widthCode);
    // The dash is in bits 0-3, the border in bits 4-5 and the pen shape in bits 6-7: 0xE0 splits
    // into dash 0, border 2 (outside) and shape 3 (blade).
    pen.style = style;
    return pen;
}

bool Dark(COLORREF c)
{
    // Red alone is enough for black ink on white; a half-covered edge pixel counts as dark only
    // below 128.
    return GetRValue(c) < 128;
}

TEST_F(DrawFigureTest, OutsideBladeRectangleHasSquareCornersFourPointsOut)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetPen(FigurePen(0xE0, 4)); // blade, outside, solid
    // The width of 4 lies wholly outside the corners: columns 6 to 9 on the left and 40 to 43 on
    // the right.
    ctx.DrawRectangle(P(10, 10), P(40, 30), 0);
    EXPECT_TRUE(Dark(dc.GetPixel(6, 6))); // the square corner
    EXPECT_TRUE(Dark(dc.GetPixel(43, 33)));
    EXPECT_FALSE(Dark(dc.GetPixel(5, 20))); // 4 points out, no further
    EXPECT_FALSE(Dark(dc.GetPixel(44, 20)));
    EXPECT_TRUE(Dark(dc.GetPixel(9, 20)));
    EXPECT_FALSE(Dark(dc.GetPixel(11, 20))); // nothing inside the given corners
}

TEST_F(DrawFigureTest, OutsideRoundRectangleHasRoundCorners)
{
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetPen(FigurePen(0x60, 4)); // round, outside, solid
    ctx.DrawRectangle(P(10, 10), P(40, 30), 0);
    // The centre of pixel (6, 6) is about 4.9 from the corner (10, 10), beyond the round pen's
    // reach of 4, although the straight sides do extend to 6.
    EXPECT_FALSE(Dark(dc.GetPixel(6, 6)));
    EXPECT_TRUE(Dark(dc.GetPixel(7, 20)));
    EXPECT_TRUE(Dark(dc.GetPixel(20, 7)));
}

TEST_F(DrawFigureTest, TwoPointPolygonIsALineWithBothMarks)
{
    PenModel pen = FigurePen(0xD0, 2);
    // One hex digit for each end of the line, so both ends carry mark 1.
    pen.endMarks = 0x11;
    const LongPoint points[2] = {P(8, 24), P(56, 24)};
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetPen(pen);
    ctx.DrawPolygon(points, 2, 2, false, kPenMark, kPenMark);
    const std::vector<COLORREF> polygon = Snapshot();

    ASSERT_TRUE(dc.CreateImage(64, 48));
    ctx.SetPen(pen);
    ctx.DrawLine(points[0], points[1], kPenMark, kPenMark, kExtendStart | kExtendEnd);
    EXPECT_EQ(Snapshot(), polygon);
    // A bare band 48 long and 2 wide has 96 pixels. Demanding more proves that the ends add ink,
    // and rules out two blank images comparing equal.
    EXPECT_GT(CountNot(kWhite, RECT{0, 0, 64, 48}), 48 * 2);
    // Same points as before, but a third argument of 3 does not fit two points and must be
    // refused.
    EXPECT_THROW(ctx.DrawPolygon(points, 2, 3, false, 0, 0), CInvalidArgException);
}

// A straight edge that draws itself as a line, whatever the edges' own drawing does.
class CLineEdge : public CEdge {
public:
    using CEdge::CEdge;
    void Draw(CDrawContext& ctx) const override { ctx.DrawLine(start, end); }
};

TEST_F(DrawFigureTest, ClosedEdgeChainIsStrokedAsOneFigure)
{
    CEdgeList edges;
    const LongPoint corners[4] = {P(10, 10), P(40, 10), P(40, 30), P(10, 30)};
    // The modulo brings the last edge back to the first corner: edge 3 runs from (10, 30) to (10,
    // 10).
    for (int i = 0; i < 4; ++i)
        edges.push_back(std::make_unique<CLineEdge>(corners[i], corners[(i + 1) % 4]));
    CDrawContext ctx(&dc, &mapper, &doc);
    ctx.SetPen(FigurePen(0xD0, 4)); // blade, centred: the path rule holds
    ctx.DrawEdgeList(edges, true);
    EXPECT_FALSE(ctx.pathOpen);
    // Column 10 is the closing edge, so ink here shows that the last side was stroked too; the
    // blank centre shows that the outline was not filled.
    EXPECT_TRUE(Dark(dc.GetPixel(10, 20)));
    EXPECT_TRUE(Dark(dc.GetPixel(25, 10)));
    EXPECT_TRUE(Dark(dc.GetPixel(40, 29)));
    EXPECT_FALSE(Dark(dc.GetPixel(25, 20)));
    // A dashed pen has no path: the sides are stroked one by one and the chain still closes.
    ASSERT_TRUE(dc.CreateImage(64, 48));
    // Only the dash bits differ from the solid pen above.
    ctx.SetPen(FigurePen(0xD1, 4));
    ctx.DrawEdgeList(edges, true);
    EXPECT_GT(CountNot(kWhite, RECT{0, 0, 64, 48}), 0);
    EXPECT_FALSE(Dark(dc.GetPixel(25, 20)));
}

} // namespace

} // namespace drawFigureTest
