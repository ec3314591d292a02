#include "geometry/drawing/DrawContext.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace drawStrokeTest {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

PenModel BlackPen(int widthCode, BYTE style)
{
    PenModel pen;
    pen.kind = kAttrColor;
    pen.value = 0;
    pen.widthCode = BYTE(widthCode);
    pen.style = style;
    return pen;
}

// Pen styles: border bits 4-5, pen style bits 6-7 (3 blade, 1 round), dash bits 0-3.
constexpr BYTE kBladeCentred = 0xD0;
constexpr BYTE kBladeInside = 0xC0;
constexpr BYTE kRoundCentred = 0x50;

struct Canvas {
    explicit Canvas(int w = 120, int h = 120) { dc.CreateImage(w, h); }
    bool Painted(int x, int y) const { return dc.GetPixel(x, y) != kWhite; }
    int CountRow(int y, int x0, int x1) const
    {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += Painted(x, y);
        return n;
    }
    int CountAll() const
    {
        int n = 0;
        for (int y = 0; y < dc.Height(); ++y)
            n += CountRow(y, 0, dc.Width());
        return n;
    }
    CDC dc;
    CMapper mapper;
};

TEST(Stroke, CentredBladeLineIsHalfAWidthLongerAtEachEnd)
{
    Canvas plain, extended, inside;
    {
        CDrawContext ctx(&plain.dc, &plain.mapper);
        ctx.SetPen(BlackPen(8, kBladeCentred));
        ctx.MoveTo(P(30, 50));
        ctx.LineTo(P(90, 50), 0, 0, kExtendStart | kExtendEnd);
    }
    {
        CDrawContext ctx(&extended.dc, &extended.mapper);
        ctx.SetPen(BlackPen(8, kBladeCentred));
        ctx.DrawLine(P(30, 50), P(90, 50), 0, 0, kExtendStart | kExtendEnd);
    }
    {
        CDrawContext ctx(&inside.dc, &inside.mapper);
        ctx.SetPen(BlackPen(8, kBladeInside));
        ctx.DrawLine(P(30, 50), P(90, 50), 0, 0, kExtendStart | kExtendEnd);
    }
    EXPECT_EQ(plain.CountRow(50, 0, 120), 60);
    EXPECT_NEAR(extended.CountRow(50, 0, 120), 68, 1);
    EXPECT_TRUE(extended.Painted(27, 50));
    EXPECT_TRUE(extended.Painted(92, 50));
    EXPECT_EQ(inside.CountRow(50, 0, 120), 60);
}

TEST(Stroke, BladeJointLeavesNoNotchAndRoundPenNeedsNone)
{
    for (const BYTE style : {kBladeCentred, kRoundCentred}) {
        Canvas c;
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.SetPen(BlackPen(8, style));
        ctx.MoveTo(P(20, 60));
        ctx.LineTo(P(60, 60));
        ctx.LineTo(P(60, 20));
        // Outside both bands, inside the joint (or the round cap).
        EXPECT_TRUE(c.Painted(62, 61)) << int(style);
        EXPECT_FALSE(c.Painted(66, 66)) << int(style);
    }
}

// A move between two wide segments parts them: the joint belongs to segments that meet.
TEST(Stroke, MoveBetweenWideSegmentsLeavesNoJointBetweenThem)
{
    for (const BYTE style : {kBladeCentred, kRoundCentred}) {
        Canvas c;
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.SetPen(BlackPen(8, style));
        ctx.MoveTo(P(20, 20));
        ctx.LineTo(P(100, 20));
        ctx.MoveTo(P(20, 100));
        ctx.LineTo(P(100, 100));
        EXPECT_TRUE(c.Painted(60, 20)) << int(style);
        EXPECT_TRUE(c.Painted(60, 100)) << int(style);
        EXPECT_EQ(c.CountRow(60, 0, 120), 0) << int(style);
    }
}

// Opaque wide strokes set their pixels directly, translucent ones go through cairo: both cover
// exactly the same pixels, slanted and joined.
TEST(Stroke, OpaqueAndTranslucentWideStrokesCoverTheSamePixels)
{
    for (const BYTE style : {kBladeCentred, kRoundCentred}) {
        std::vector<bool> covered[2];
        for (const int opacity : {255, 254}) {
            Canvas c;
            CDrawContext ctx(&c.dc, &c.mapper);
            PenModel pen = BlackPen(6, style);
            pen.opacity = opacity;
            ctx.SetPen(pen);
            ctx.MoveTo(P(13, 17));
            ctx.LineTo(P(97, 41));
            ctx.LineTo(P(52, 103));
            std::vector<bool>& pixels = covered[opacity == 255 ? 0 : 1];
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 120; ++x)
                    pixels.push_back(c.Painted(x, y));
        }
        EXPECT_EQ(covered[0], covered[1]) << int(style);
        EXPECT_GT(std::count(covered[0].begin(), covered[0].end(), true), 500) << int(style);
    }
}

TEST(Stroke, ClosingJointUsesTheFirstCorners)
{
    Canvas c;
    CDrawContext ctx(&c.dc, &c.mapper);
    ctx.SetPen(BlackPen(8, kBladeCentred));
    ctx.MoveTo(P(30, 30));
    ctx.LineTo(P(90, 30));
    ctx.LineTo(P(90, 90));
    ctx.LineTo(P(30, 90));
    ctx.LineTo(P(30, 30));
    EXPECT_FALSE(c.Painted(27, 27));
    EXPECT_FALSE(c.Painted(28, 28)); // the corner before it is closed
    ctx.FillJoint(P(30, 30), nullptr);
    EXPECT_TRUE(c.Painted(28, 29));
    EXPECT_TRUE(c.Painted(87, 27) || c.Painted(92, 28)); // an inner joint, for comparison
}

TEST(Stroke, ZeroLengthSegmentPaintsAPixel)
{
    for (const int width : {2, 4}) {
        Canvas c;
        CDrawContext ctx(&c.dc, &c.mapper);
        PenModel pen = BlackPen(width, kBladeCentred);
        pen.kind = kAttrColor;
        ctx.SetPen(pen);
        ctx.MoveTo(P(40, 40));
        ctx.StrokeSolidSegment(P(40, 40), P(40, 40));
        EXPECT_GE(c.CountAll(), 1) << width;
    }
}

TEST(Stroke, EndMarksShortenTheLineAndAreDrawn)
{
    Canvas c;
    CDrawContext ctx(&c.dc, &c.mapper);
    PenModel pen = BlackPen(1, kBladeCentred);
    pen.endMarks = 0x20; // solid short arrowhead at the end
    ctx.SetPen(pen);
    ctx.MoveTo(P(20, 50));
    ctx.LineTo(P(80, 50), kPenMark, kPenMark, 0);
    // The head spans 75..80 and is 6 wide at its base.
    EXPECT_TRUE(c.Painted(76, 48));
    EXPECT_TRUE(c.Painted(76, 52));
    EXPECT_FALSE(c.Painted(76, 55));
    EXPECT_TRUE(c.Painted(50, 50));
    EXPECT_EQ(ctx.currentPoint, P(80, 50));
}

TEST(Stroke, DashPhaseContinuesAcrossSegments)
{
    // One 1-point dashed line drawn in one piece, in two joined pieces, and in two pieces with
    // a restart.
    Canvas whole, joined, restarted;
    auto draw = [](Canvas& c, std::initializer_list<std::pair<LongPoint, LongPoint>> segments) {
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.SetPen(BlackPen(1, kBladeCentred | 1)); // style 1: 6 on, 2 off
        for (const auto& s : segments) {
            ctx.MoveTo(s.first);
            ctx.LineTo(s.second);
        }
    };
    draw(whole, {{P(10, 20), P(60, 20)}});
    draw(joined, {{P(10, 20), P(13, 20)}, {P(13, 20), P(60, 20)}});
    draw(restarted, {{P(10, 20), P(13, 20)}, {P(14, 20), P(60, 20)}});
    // The shared vertex is a step of both segments, so the second continues one step on.
    for (int x = 10; x < 14; ++x)
        EXPECT_EQ(whole.Painted(x, 20), joined.Painted(x, 20)) << x;
    for (int x = 14; x < 59; ++x)
        EXPECT_EQ(whole.Painted(x + 1, 20), joined.Painted(x, 20)) << x;
    EXPECT_FALSE(whole.Painted(16, 20)); // the first gap
    EXPECT_TRUE(restarted.Painted(16, 20));
    EXPECT_TRUE(restarted.Painted(19, 20));
    EXPECT_FALSE(restarted.Painted(20, 20));
}

TEST(Stroke, ThinDashesSetTheSamePixelsOnEveryImage)
{
    // Thin dashes on an image whose pixels carry no alpha are set directly; on one with alpha
    // they go through the mask blit. Both must paint the same pixels, under a clip of two
    // rectangles and a moved origin, leaving the background between the dashes as it was.
    constexpr int kSize = 120;
    cairo_surface_t* surfaces[2] = {cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize),
                                    cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize)};
    std::vector<COLORREF> pixels[2];
    for (int k = 0; k < 2; ++k) {
        CDC dc;
        ASSERT_TRUE(dc.AttachSurface(surfaces[k]));
        dc.FillSolidRect(RECT{0, 0, kSize, kSize}, kWhite);
        for (int y = 0; y < kSize; y += 8)
            dc.FillSolidRect(RECT{0, y, kSize, y + 4}, RGB(200, 180, 40));
        CRgn clip, second;
        clip.CreateRectRgn(5, 5, 70, 115);
        second.CreateRectRgn(80, 10, 112, 60);
        clip.CombineRgn(&clip, &second, RGN_OR);
        dc.SelectClipRgn(&clip);
        dc.SetViewportOrg(3, -2);
        CMapper mapper;
        CDrawContext ctx(&dc, &mapper);
        for (const int dash : {1, 3}) {
            PenModel pen = BlackPen(1, BYTE(kBladeCentred | dash));
            pen.value = 5;
            ctx.SetPen(pen);
            ctx.MoveTo(P(2, 4));
            ctx.LineTo(P(117, 61 + dash));
            ctx.LineTo(P(30, 118));
            ctx.LineTo(P(30 + dash, 0));
            ctx.MoveTo(P(100, 100));
            ctx.LineTo(P(60, 7 * dash));
        }
        dc.SelectClipRgn(nullptr);
        dc.SetViewportOrg(0, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels[k].push_back(dc.GetPixel(x, y));
    }
    for (cairo_surface_t* surface : surfaces)
        cairo_surface_destroy(surface);
    ASSERT_EQ(pixels[0].size(), pixels[1].size());
    int differing = 0;
    for (std::size_t i = 0; i < pixels[0].size(); ++i)
        differing += pixels[0][i] != pixels[1][i];
    EXPECT_EQ(differing, 0);
    const auto background = [](COLORREF c) { return c == kWhite || c == RGB(200, 180, 40); };
    EXPECT_GT(std::count_if(pixels[0].begin(), pixels[0].end(), [&](COLORREF c) { return !background(c); }),
              200);
}

TEST(Stroke, DashedArcWithoutGapsIsSolidWithoutDashesNothing)
{
    std::array<BYTE, 256> table{};
    table.fill(255);
    const BYTE gapsZero[] = {2, 5, 0};
    const BYTE dashesZero[] = {2, 0, 5};
    const BYTE zeros[] = {2, 0, 0};
    std::copy(std::begin(gapsZero), std::end(gapsZero), table.begin() + 16);
    std::copy(std::begin(dashesZero), std::end(dashesZero), table.begin() + 32);
    std::copy(std::begin(zeros), std::end(zeros), table.begin() + 48);
    table[0] = 0;
    auto draw = [&](int dash) {
        Canvas c;
        CDrawContext ctx(&c.dc, &c.mapper);
        ctx.prim.SetDashTable(table.data());
        ctx.SetPen(BlackPen(3, BYTE(kBladeCentred | dash)));
        ctx.DrawArcSegment(P(60, 60), P(30, 30), P(90, 60), P(30, 60), 1, 0, 0, 0, false, 0);
        return c.CountAll();
    };
    // Row 3 holds only zero lengths: drawn solid rather than never ending.
    const int solid = draw(3);
    EXPECT_GT(solid, 100);
    EXPECT_EQ(draw(1), solid);
    EXPECT_EQ(draw(2), 0);
}

// A circle so large (thousands of pixels) that only a sliver of its top crosses the canvas, as
// at high zoom: dashes 10, gaps 5 (dash style 1).
struct WideCircle {
    WideCircle(int radius, int widthCode, const RECT* clip = nullptr)
    {
        table.fill(255);
        const BYTE row[] = {2, 10, 5};
        std::copy(std::begin(row), std::end(row), table.begin() + 16);
        table[0] = 0;
        if (clip != nullptr)
            canvas.dc.IntersectClipRect(*clip);
        CDrawContext ctx(&canvas.dc, &canvas.mapper);
        ctx.prim.SetDashTable(table.data());
        ctx.SetPen(BlackPen(widthCode, BYTE(kBladeCentred | 1)));
        ctx.DrawEllipse(P(60, 60 + radius), P(radius, radius), 0);
        steps = ctx.prim.ArcDashSteps();
    }
    std::array<BYTE, 256> table{};
    Canvas canvas;
    std::uint64_t steps = 0;
};

TEST(Stroke, WideDashedArcWalksOnlyWhatCanBeSeen)
{
    const WideCircle near(5000, 1), far(20000, 1);
    const RECT narrow{40, 0, 80, 120};
    const WideCircle part(5000, 1, &narrow);
    // The whole circle would take 512 steps and thousands of cuts; 120 visible pixels of
    // dashes 15 long take a few steps and about 16 cuts, whatever the radius.
    EXPECT_GT(near.steps, 0u);
    EXPECT_LT(near.steps, 40u);
    EXPECT_LT(far.steps, 40u);
    EXPECT_LT(part.steps, near.steps);
    EXPECT_GT(near.canvas.CountAll(), 60);
}

TEST(Stroke, WideDashedArcKeepsItsDashesInAPartialRepaint)
{
    for (const int widthCode : {1, 4}) {
        const WideCircle whole(6000, widthCode);
        for (const RECT& part : {RECT{40, 0, 80, 120}, RECT{0, 0, 13, 120}, RECT{97, 50, 120, 70}}) {
            const WideCircle repainted(6000, widthCode, &part);
            for (int y = part.top; y < part.bottom; ++y)
                for (int x = part.left; x < part.right; ++x)
                    ASSERT_EQ(whole.canvas.Painted(x, y), repainted.canvas.Painted(x, y))
                        << widthCode << " at " << x << "," << y;
        }
    }
}

TEST(Stroke, WideDashedArcDashesHaveTheirLengths)
{
    const WideCircle circle(8000, 1);
    // The top of the circle runs along the canvas almost level: columns inked in runs of
    // about 10 and left blank in runs of about 5.
    std::vector<std::pair<bool, int>> runs; // inked, length
    for (int x = 0; x < 120; ++x) {
        bool inked = false;
        for (int y = 55; y < 66; ++y)
            inked = inked || circle.canvas.Painted(x, y);
        if (runs.empty() || runs.back().first != inked)
            runs.emplace_back(inked, 0);
        ++runs.back().second;
    }
    ASSERT_GE(runs.size(), 14u);
    // The runs cut by the canvas's edges are left out.
    for (std::size_t i = 1; i + 1 < runs.size(); ++i)
        EXPECT_NEAR(runs[i].second, runs[i].first ? 10 : 5, 1) << i;
}

// A turned ellipse, and an arc of one, turn the way their geometry does (RotateVector): the end
// of the x axis is inked where the shape's handles put it, not where its mirror image has it.
TEST(Stroke, TurnedEllipsesAndArcsTurnAsTheirGeometry)
{
    const LongPoint centre = P(60, 60);
    const Fixed rx = IntToFixed(45), ry = IntToFixed(12);
    const auto onCurve = [&](double degrees, Fixed rotation) {
        // Screen angles: counter-clockwise as seen, y down.
        const double r = degrees * std::numbers::pi / 180;
        const LongPoint own{Fixed(std::lround(rx * std::cos(r))), Fixed(std::lround(-ry * std::sin(r)))};
        return centre + RotateVector(own, rotation);
    };
    const auto inkedNear = [](const Canvas& canvas, const LongPoint& p) {
        const int x = FixedRound(p.x), y = FixedRound(p.y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (canvas.Painted(x + dx, y + dy))
                    return true;
        return false;
    };
    for (const int degrees : {30, 100, 200, 330}) {
        SCOPED_TRACE(degrees);
        const Fixed rotation = IntToFixed(degrees);
        Canvas whole, arc;
        {
            CDrawContext ctx(&whole.dc, &whole.mapper);
            ctx.SetPen(BlackPen(1, kBladeCentred));
            ctx.DrawEllipse(centre, {rx, ry}, rotation);
        }
        {
            // A quarter, counter-clockwise from the end of the x axis to the end of the y axis.
            CDrawContext ctx(&arc.dc, &arc.mapper);
            ctx.SetPen(BlackPen(1, kBladeCentred));
            ctx.DrawArc(centre, {rx, ry}, onCurve(0, rotation), onCurve(90, rotation), 1, rotation, 0, 0, false);
        }
        EXPECT_TRUE(inkedNear(whole, onCurve(0, rotation)));
        EXPECT_TRUE(inkedNear(whole, onCurve(120, rotation)));
        EXPECT_FALSE(inkedNear(whole, onCurve(0, WrapNeg(rotation))));
        EXPECT_TRUE(inkedNear(arc, onCurve(45, rotation)));
        EXPECT_FALSE(inkedNear(arc, onCurve(-45, rotation)));
        EXPECT_FALSE(inkedNear(arc, onCurve(45, WrapNeg(rotation))));
    }
}

} // namespace

} // namespace drawStrokeTest
