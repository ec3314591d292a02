#include "dimensions/units/DimData.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Rgn.h"

#include <gtest/gtest.h>

#include <vector>

namespace drawDimTest {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr std::uint16_t kSolidArrow = 2; // the solid short arrowhead: 5 long, 6 wide at its base

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

PenModel BlackPen(int widthCode = 1, BYTE style = 0xD0)
{
    PenModel pen;
    pen.kind = kAttrColor;
    pen.value = 0;
    pen.widthCode = BYTE(widthCode);
    pen.style = style;
    return pen;
}

struct Canvas {
    Canvas() { dc.CreateImage(140, 120); }
    bool Painted(int x, int y) const { return dc.GetPixel(x, y) != kWhite; }
    int Count(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += Painted(x, y);
        return n;
    }
    // The painted pixels' bounds within the rectangle; left > right when there are none.
    RECT Bounds(int left, int top, int right, int bottom) const
    {
        RECT r{right, bottom, left - 1, top - 1};
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (Painted(x, y)) {
                    r.left = std::min<LONG>(r.left, x);
                    r.right = std::max<LONG>(r.right, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.bottom = std::max<LONG>(r.bottom, y);
                }
        return r;
    }
    std::vector<COLORREF> Pixels() const
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < dc.Height(); ++y)
            for (int x = 0; x < dc.Width(); ++x)
                out.push_back(dc.GetPixel(x, y));
        return out;
    }
    CDC dc;
    CMapper mapper;
};

// A horizontal dimension from (30, 50) to (90, 50) with witness lines up from y = 80.
struct LineDim {
    LineDim()
    {
        standard.outsideLineLength = 12; // a plain mapper takes it as 12 points
        data.lineStart = P(30, 50);
        data.lineEnd = data.leaderPoint = data.shoulderPoint = P(90, 50);
        data.witness1Start = P(30, 80);
        data.witness1End = P(30, 46);
        data.witness2Start = P(90, 80);
        data.witness2End = P(90, 46);
    }
    DimStandard standard;
    DimFormat format;
    LineDimData data{&standard, &format};
};

TEST(DrawDim, ArrowsOutsideDrawTwoOutwardLinesWithInwardMarks)
{
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        Canvas c;
        LineDim dim;
        dim.format.arrowsInside = inside;
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.SetPen(BlackPen());
        ctx.DrawLineDim(dim.data, kSolidArrow, kSolidArrow, nullptr);
        // Between the ends only when the marks sit inside.
        EXPECT_EQ(c.Painted(60, 50), inside);
        // The outside lines run 12 points beyond each end.
        EXPECT_EQ(c.Painted(20, 50), !inside);
        EXPECT_EQ(c.Painted(100, 50), !inside);
        EXPECT_FALSE(c.Painted(16, 50));
        // Inside the heads' bases lie inside the ends, outside they lie outside.
        EXPECT_EQ(c.Painted(34, 48) && c.Painted(34, 52), inside);
        EXPECT_EQ(c.Painted(26, 48) && c.Painted(26, 52), !inside);
        EXPECT_EQ(c.Painted(86, 48) && c.Painted(86, 52), inside);
        EXPECT_EQ(c.Painted(94, 48) && c.Painted(94, 52), !inside);
        // Witness lines.
        EXPECT_TRUE(c.Painted(30, 70));
        EXPECT_TRUE(c.Painted(90, 70));
    }
}

TEST(DrawDim, LeaderAndShoulderFollowTheLineEnd)
{
    Canvas c;
    LineDim dim;
    dim.format.arrowsInside = false;
    dim.format.witnessLines = false;
    dim.data.leaderPoint = P(110, 30);
    dim.data.shoulderPoint = P(130, 30);
    CDrawContext ctx(&c.dc, &c.mapper);
    ctx.SetPen(BlackPen());
    ctx.DrawLineDim(dim.data, kSolidArrow, kSolidArrow, nullptr);
    EXPECT_FALSE(c.Painted(30, 70)); // no witness lines
    EXPECT_TRUE(c.Painted(100, 40)); // the leader
    EXPECT_TRUE(c.Painted(120, 30)); // the shoulder
    // With a leader the end mark sits on it, not on an outside line.
    EXPECT_FALSE(c.Painted(100, 50));
}

TEST(DrawDim, LinesLeaveTheTextRegionOutAndTheClipComesBack)
{
    Canvas c;
    LineDim dim;
    CRgn text;
    text.CreateRectRgn(50, 40, 70, 60);
    CDrawContext ctx(&c.dc, &c.mapper);
    ctx.SetPen(BlackPen());
    ctx.DrawLineDim(dim.data, 0, 0, &text);
    EXPECT_EQ(c.Count(51, 40, 70, 60), 0);
    EXPECT_TRUE(c.Painted(45, 50));
    EXPECT_TRUE(c.Painted(80, 50));
    EXPECT_EQ(c.dc.ClipRegion(), nullptr);
}

TEST(DrawDim, RoundPenDrawsFlatEndsAndStaysRound)
{
    for (BYTE style : {BYTE(0x50), BYTE(0xD0)}) {
        Canvas c;
        LineDim dim;
        dim.format.witnessLines = false;
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.SetPen(BlackPen(8, style));
        ctx.DrawLineDim(dim.data, 0, 0, nullptr);
        EXPECT_FALSE(c.Painted(27, 50)) << int(style);
        EXPECT_TRUE(c.Painted(32, 50));
        EXPECT_EQ(ctx.pen.style, style);
    }
}

TEST(DrawDim, RadialDrawsNoWitnessLines)
{
    Canvas c;
    LineDim dim;
    CDrawContext ctx(&c.dc, &c.mapper);
    ctx.SetPen(BlackPen());
    ctx.DrawRadialDim(dim.data, kSolidArrow, kSolidArrow, nullptr);
    EXPECT_TRUE(c.Painted(60, 50));
    EXPECT_FALSE(c.Painted(30, 70));
    EXPECT_FALSE(c.Painted(90, 70));
}

TEST(DrawDim, AngularOutsideDrawsNoArcAndTurnsTheMarks)
{
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        Canvas c;
        DimStandard standard;
        DimFormat format;
        format.arrowsInside = inside;
        format.witnessLines = false;
        AngularDimData data{&standard, &format};
        data.vertex = P(60, 80);
        data.lineStart = P(100, 80);
        data.lineEnd = data.leaderPoint = P(60, 40);
        data.direction = 1;
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.SetPen(BlackPen());
        ctx.DrawAngularDim(data, kSolidArrow, kSolidArrow, nullptr);
        // The arc's middle, 40 from the vertex at 45 degrees.
        EXPECT_EQ(c.Count(86, 49, 91, 55) > 0, inside);
        // The start mark lies along the arc inside, on the far side of its end outside.
        EXPECT_EQ(c.Count(97, 75, 104, 79) > 0, inside);
        EXPECT_EQ(c.Count(97, 81, 104, 86) > 0, !inside);
    }
}

struct TextBox {
    LongPoint box[4]{P(10, 20), P(110, 20), P(110, 60), P(10, 60)};
};

TextParams Font()
{
    TextParams params;
    params.font.lfHeight = -16;
    return params;
}

// Without a standard the gap is the 2 points the text was measured with.
TEST(DrawDim, ValueStartsTwoPointsInsideWithoutStandard)
{
    Canvas c;
    TextBox t;
    CDrawContext ctx(&c.dc, &c.mapper);
    ctx.DrawDimText("88", "", "", t.box, Font());
    const RECT ink = c.Bounds(0, 0, 140, 120);
    EXPECT_GE(ink.left, 12);
    EXPECT_LE(ink.left, 15);
    // Vertically centred on the box's middle line.
    EXPECT_LT(ink.top, 40);
    EXPECT_GT(ink.bottom, 40);
    EXPECT_EQ(ctx.savedFont, nullptr);
}

TEST(DrawDim, TolerancesStackCentredWithoutValueAndRightAlignedWithOne)
{
    {
        Canvas c;
        TextBox t;
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.DrawDimText("", "+1", "-1", t.box, Font());
        const RECT top = c.Bounds(0, 0, 140, 40);
        const RECT bottom = c.Bounds(0, 40, 140, 120);
        // Centred on the middle (x = 60), 3 points inside the top and bottom edges.
        EXPECT_NEAR((top.left + top.right) / 2.0, 60, 2);
        EXPECT_NEAR((bottom.left + bottom.right) / 2.0, 60, 2);
        EXPECT_GE(top.top, 23);
        EXPECT_LE(bottom.bottom, 57);
    }
    {
        Canvas c;
        TextBox t;
        CDrawContext ctx(&c.dc, &c.mapper);
        // A second tolerance without a first is not drawn.
        ctx.DrawDimText("", "", "-1", t.box, Font());
        ctx.DrawDimText("8", "", "-1", t.box, Font());
        EXPECT_EQ(c.Count(60, 0, 140, 120), 0);
    }
    {
        Canvas c;
        TextBox t;
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.DrawDimText("8", "+1", "-1", t.box, Font());
        const RECT top = c.Bounds(60, 0, 140, 40);
        const RECT bottom = c.Bounds(60, 40, 140, 120);
        // Right-aligned 2 points inside the right edge, above and below the middle line.
        EXPECT_LE(top.right, 108);
        EXPECT_GE(top.right, 104);
        EXPECT_LE(bottom.right, 108);
        EXPECT_GE(bottom.right, 104);
        EXPECT_LT(top.bottom, 41);
        EXPECT_GT(bottom.top, 39);
    }
}

TEST(DrawDim, GrayModeDrawsTheBoxOutline)
{
    Canvas c;
    TextBox t;
    CDrawContext ctx(&c.dc, &c.mapper);
    ctx.grayMode = true;
    ctx.SetPen(BlackPen());
    ctx.DrawDimText("88", "", "", t.box, Font());
    EXPECT_TRUE(c.Painted(10, 40));
    EXPECT_TRUE(c.Painted(60, 20));
    EXPECT_EQ(c.Count(12, 22, 108, 58), 0);
}

class Document : public CDocZoomSource {
public:
    explicit Document(bool english) : english(english) {}
    DocZoom GetDocZoom() const override { return {}; }
    bool IsEnglishUnits() const override { return english; }
    std::int32_t GetResolutionCode() const override { return english ? 72 : 28; }
    bool english;
};

TEST(DrawDim, FactorMapperOfADocumentDrawsWhatTheScreenDraws)
{
    Document english(true);
    CDocMapper screen(&english);
    CFactorMapper print(1.0, {}, &english);
    auto draw = [](CMapper& mapper) {
        Canvas c;
        LineDim dim;
        dim.standard.Init(DimStandard::kEnglish); // outside lines of 18 points
        dim.format.arrowsInside = false;
        CDrawContext ctx(&c.dc, &mapper);
        ctx.SetPen(BlackPen());
        ctx.DrawLineDim(dim.data, kSolidArrow, kSolidArrow, nullptr);
        return c.Pixels();
    };
    EXPECT_EQ(draw(screen), draw(print));
    // 6 mm are 16.8 points, not a fraction of one.
    Document metric(false);
    CFactorMapper printMetric(2.0, {}, &metric);
    EXPECT_EQ(printMetric.ValueToFixed(6.0), CDocMapper(&metric).ValueToFixed(6.0));
    EXPECT_GT(printMetric.ValueToFixed(6.0), IntToFixed(16));
}

} // namespace

} // namespace drawDimTest
