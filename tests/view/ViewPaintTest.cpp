// Painting, cursor marks, rulers and grid, selection and text editing of the drawing view.

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include "dimensions/QVArea.h"
#include "dimensions/QVDimStr.h"
#include "document/Layer.h"
#include "platform/settings/SettingsStore.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "support/TestSupport.h"
#include "view/AppServices.h"
#include "view/RulerGrid.h"
#include "support/ScopedAppRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using testsupport::DocRect;
using testsupport::NewFilledRect;
using testsupport::NewFrameText;

namespace viewPaintTest {

using namespace viewtest;

namespace {

constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// ---------------------------------------------------------------------------------------------
// Rulers and grid as coordinate lists

std::vector<int> Positions(const std::vector<RulerTick>& ticks, std::size_t count)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < count && i < ticks.size(); ++i)
        out.push_back(ticks[i].pos);
    return out;
}

TEST(RulerGridTest, TickParametersByUnitsAndZoom)
{
    struct Case {
        bool english;
        int r;
        double z;
        int spacing, labelStep, divisions, second;
    } cases[] = {
        {true, 72, 1.0, 72, 1, 8, 2},  {true, 72, 0.25, 72, 4, 8, 2},  {true, 72, 0.125, 90, 10, 10, 2},
        {true, 72, 0.5, 36, 1, 8, 2},  {true, 86, 1.0, 86, 1, 2, 8},   {true, 86, 0.125, 86, 10, 2, 8},
        {false, 28, 1.0, 56, 2, 4, 4}, {false, 28, 0.25, 56, 8, 4, 4}, {false, 28, 0.125, 56, 20, 4, 4},
        {true, 72, 0.1, 84, 12, 2, 8}, {false, 28, 0.1, 50, 20, 4, 4},
    };
    for (const Case& c : cases) {
        const RulerTickParams p = GetRulerTickParams(c.english, c.r, c.z);
        EXPECT_EQ(p.spacing, c.spacing) << c.r << " at " << c.z;
        EXPECT_EQ(p.labelStep, c.labelStep) << c.r << " at " << c.z;
        EXPECT_EQ(p.divisions, c.divisions) << c.r << " at " << c.z;
        EXPECT_EQ(p.lengths[0], 16);
        EXPECT_EQ(p.lengths[1], c.second) << c.r << " at " << c.z;
    }
}

TEST(RulerGridTest, LabelsStrideOverTicksTooCloseForThem)
{
    const struct {
        int spacing, widest, stride;
    } cases[] = {{72, 30, 1}, {18, 13, 1}, {18, 20, 2}, {9, 30, 5}, {56, 60, 2},
                 {3, 30, 20}, {1, 30, 50}, {0, 30, 1},  {7, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(RulerLabelStride(c.spacing, c.widest), c.stride) << c.spacing << " " << c.widest;
    // Every stride keeps labels apart.
    for (int spacing = 1; spacing < 100; ++spacing)
        for (int widest : {6, 25, 48})
            EXPECT_GE(RulerLabelStride(spacing, widest) * spacing, widest + 4);
}

TEST(RulerGridTest, EnglishAndMetricAtFullSize)
{
    // English: ticks every 9 pixels, eight to an inch of 72, major index k at 18 + 72k.
    const RulerLayout english = LayoutRuler(GetRulerTickParams(true, 72, 1.0), 0, -50, 300);
    EXPECT_EQ(Positions(english.ticks, 9), (std::vector<int>{18, 27, 36, 45, 54, 63, 72, 81, 90}));
    EXPECT_EQ(english.ticks[4].length, 8);
    ASSERT_GE(english.labels.size(), 4u);
    EXPECT_EQ(english.labels[1].index, 1);
    EXPECT_EQ(english.labels[1].pos, 90);
    EXPECT_EQ(english.labels[3].pos, 234);

    const RulerLayout metric = LayoutRuler(GetRulerTickParams(false, 28, 1.0), 0, -50, 300);
    EXPECT_EQ(Positions(metric.ticks, 5), (std::vector<int>{18, 32, 46, 60, 74}));
    EXPECT_EQ(metric.labels[1].pos, 74);

    EXPECT_EQ(ComputeGridSpacing(72, 72).dot, 6); // 72 halves to 9, drawn as 6
    EXPECT_EQ(ComputeGridSpacing(72, 72).minor, 18);
    EXPECT_EQ(ComputeGridSpacing(28, 56).dot, 7);
    EXPECT_EQ(ComputeGridSpacing(28, 56).minor, 14);
    EXPECT_EQ(GridMajorLines(72, 0, -50, 300), (std::vector<int>{0, 72, 144, 216, 288}));
    EXPECT_EQ(GridMinorRows(72, 72, 0, -50, 150), (std::vector<int>{18, 36, 54, 90, 108, 126}));
    EXPECT_EQ(GridMinorRows(28, 56, 0, -50, 60), (std::vector<int>{14, 28, 42}));
}

TEST(RulerGridTest, MinorPointsAndOrigin)
{
    EXPECT_TRUE(GridShowsMinorPoints(72, 0, -1));
    EXPECT_FALSE(GridShowsMinorPoints(72, 0, -2));
    EXPECT_FALSE(GridShowsMinorPoints(86, 0, 0));
    EXPECT_TRUE(GridShowsMinorPoints(72, 0.3, -3));

    // An origin 100 pixels in: 0 falls on it, the tick before it is index -1.
    const RulerLayout r = LayoutRuler(GetRulerTickParams(true, 72, 1.0), 100, -50, 300);
    ASSERT_GE(r.labels.size(), 3u);
    EXPECT_EQ(r.labels[0].index, -2);
    EXPECT_EQ(r.labels[2].index, 0);
    EXPECT_EQ(r.labels[2].pos, 118);
    EXPECT_EQ(GridMajorLines(72, 100, -50, 300), (std::vector<int>{28, 100, 172, 244}));
    // Scrolled far in, the ruler starts at the interval before the visible start.
    const RulerLayout far = LayoutRuler(GetRulerTickParams(true, 72, 1.0), 0, 1000, 300);
    EXPECT_EQ(far.labels[0].index, 13);
    EXPECT_EQ(far.labels[0].pos, 13 * 72 + 18);

}

// ---------------------------------------------------------------------------------------------

class ViewPaintTest : public ViewTest {
protected:
    ViewPaintTest() : ViewTest({400, 300}) {}

    // Client pixel of a document point given in whole points.
    POINT Client(int x, int y)
    {
        const POINT v = view->GetMapper().PointToView({IntToFixed(x), IntToFixed(y)});
        const POINT o = view->GetScrollOrigin(true);
        return {v.x - o.x, v.y - o.y};
    }
    COLORREF At(int x, int y)
    {
        const POINT p = Client(x, y);
        return host.Pixel(p.x, p.y);
    }
};

TEST_F(ViewPaintTest, PaintsTheDrawingOnlyAfterTheInitialUpdate)
{
    doc = NewDrawing(200, 100);
    doc->GetLayer(0).InsertShape(0, NewFilledRect(10, 10, 60, 40, kRed));
    view = std::make_unique<CZandrelView>(host);
    view->OnSize(400, 300);
    host.Paint(*view);
    EXPECT_NE(host.Pixel(200, 100), kRed);
    EXPECT_NE(host.Pixel(200, 100), kWhite);

    view->OnInitialUpdate(*doc);
    host.Paint(*view);
    EXPECT_EQ(At(30, 20), kRed);
    EXPECT_EQ(At(100, 80), kWhite);
    const RECT d = view->GetDrawingClipRect();
    EXPECT_EQ(host.Pixel(d.left - 10, d.top + 5), kColor3DLight);
    // A paint of nothing draws nothing.
    const auto before = host.Snapshot();
    doc->m_showRulers = true;
    host.Paint(*view, RECT{0, 0, 0, 0});
    EXPECT_EQ(host.Snapshot(), before);
}

// Each two-digit label of both rulers stands whole beside its major tick: its box holds
// exactly the label's own text on white, no tick line between or through the digits.
TEST_F(ViewPaintTest, RulerLabelsStandClearOfTheTicks)
{
    Open(2000, 2000, true, SIZE{1100, 1100});
    // Metric at 100 %: a major tick every 2 cm, 56 pixels, labelled 2, 4, 6 ...
    ASSERT_FALSE(doc->m_englishUnits);
    doc->m_zoom.shift = 0;
    doc->m_zoom.factor = 0;
    doc->UpdateAllViews(nullptr, kHintZoomChanged);
    host.Paint(*view);
    for (const bool vertical : {false, true}) {
        LOGFONTA font{};
        font.lfHeight = -10;
        font.lfWeight = 400;
        font.lfEscapement = font.lfOrientation = vertical ? 900 : 0;
        std::strcpy(font.lfFaceName, "Geneva");
        CFont labelFont;
        labelFont.CreateFontIndirect(font);
        for (int k = 5; k <= 8; ++k) {
            const std::string text = std::to_string(2 * k);
            const POINT scroll = view->GetScrollOrigin(true);
            const int tick = kRulerSize + 56 * k - (vertical ? scroll.y : scroll.x);
            CDC expected;
            ASSERT_TRUE(expected.CreateImage(host.client.cx, host.client.cy));
            expected.FillSolidRect(RECT{0, 0, host.client.cx, host.client.cy}, kWhite);
            expected.SelectObject(&labelFont);
            const int at = vertical ? tick - kRulerLabelGap : tick + kRulerLabelGap;
            expected.TextOut(vertical ? 0 : at, vertical ? at : 0, text.data(), int(text.size()));
            const SIZE extent = expected.GetTextExtent(text.data(), int(text.size()));
            TEXTMETRICA metrics{};
            expected.GetTextMetrics(&metrics);
            // The band of the digits, short of the baseline rule at 16.
            const int across = std::min<int>(metrics.tmAscent, 15);
            // Dark pixels only: the glyphs' soft edges may differ by a shade.
            const auto dark = [](COLORREF c) { return GetRValue(c) < 128; };
            int inked = 0;
            for (int along = 0; along < extent.cx; ++along)
                for (int side = 0; side < across; ++side) {
                    const int x = vertical ? side : at + along;
                    const int y = vertical ? at - along : side;
                    ASSERT_EQ(dark(host.Pixel(x, y)), dark(expected.GetPixel(x, y)))
                        << (vertical ? "vertical " : "horizontal ") << text << " at " << x << "," << y;
                    inked += dark(expected.GetPixel(x, y));
                }
            EXPECT_GT(inked, 10) << text;
        }
    }
}

// Moves the pixels of the host's recorded scrolls as the window does, each inside its rectangle;
// the strips they uncover.
std::vector<RECT> ApplyScrolls(CFakeViewHost& host)
{
    std::vector<RECT> uncovered;
    cairo_surface_flush(host.backing);
    unsigned char* data = cairo_image_surface_get_data(host.backing);
    const int stride = cairo_image_surface_get_stride(host.backing);
    for (const CFakeViewHost::Scroll& scroll : host.scrolls) {
        const RECT a = scroll.rect;
        const int dx = scroll.dx, dy = scroll.dy;
        const RECT moved{std::max(a.left, a.left + dx), std::max(a.top, a.top + dy),
                         std::min(a.right, a.right + dx), std::min(a.bottom, a.bottom + dy)};
        if (moved.left < moved.right && moved.top < moved.bottom) {
            const std::size_t bytes = std::size_t(moved.right - moved.left) * 4;
            std::vector<unsigned char> copy(bytes * std::size_t(moved.bottom - moved.top));
            for (int y = moved.top; y < moved.bottom; ++y)
                std::memcpy(&copy[std::size_t(y - moved.top) * bytes],
                            data + (y - dy) * stride + (moved.left - dx) * 4, bytes);
            for (int y = moved.top; y < moved.bottom; ++y)
                std::memcpy(data + y * stride + moved.left * 4, &copy[std::size_t(y - moved.top) * bytes],
                            bytes);
        }
        if (dx != 0)
            uncovered.push_back(dx > 0 ? RECT{a.left, a.top, moved.left, a.bottom}
                                       : RECT{moved.right, a.top, a.right, a.bottom});
        if (dy != 0)
            uncovered.push_back(dy > 0 ? RECT{a.left, a.top, a.right, moved.top}
                                       : RECT{a.left, moved.bottom, a.right, a.bottom});
    }
    cairo_surface_mark_dirty(host.backing);
    host.scrolls.clear();
    return uncovered;
}

// The rulers scrolled as the window scrolls them, their pixels moved and drawn only where each
// scroll uncovered them and where the view asked, end as the whole view drawn at once: a label
// reaching in from a tick beyond the uncovered strip is drawn in part, and near the corner box
// a label the box would cut is left out, one it cut before drawn whole. The middle of a ruler
// is moved, never drawn again.
TEST_F(ViewPaintTest, ARulerScrolledPieceByPieceShowsWhatARepaintShows)
{
    const struct {
        const char* name;
        POINT from;
        SIZE step;
        int steps;
    } cases[] = {
        {"down a pixel at a time", {0, 7400}, {0, 1}, 100},
        {"up a pixel at a time", {0, 7500}, {0, -1}, 100},
        {"right a pixel at a time", {7400, 0}, {1, 0}, 100},
        {"left a pixel at a time", {7500, 0}, {-1, 0}, 100},
        {"down and right by 37", {7000, 7000}, {37, 37}, 12},
        {"up and left by 37", {7450, 7450}, {-37, -37}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Large enough for labels of three digits at its far ends.
        Open(8000, 8000, true, SIZE{300, 400});
        view->ScrollTo(c.from.x, c.from.y);
        host.Paint(*view);
        const POINT middle{(kRulerSize + host.client.cx - kScrollBarSize) / 2,
                           (kRulerSize + host.client.cy - kScrollBarSize) / 2};
        const auto inside = [](const RECT& r, POINT p) {
            return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        };
        for (int i = 0; i < c.steps; ++i) {
            host.invalidated.clear();
            host.scrolls.clear();
            ASSERT_TRUE(view->OnScrollBy(c.step, true));
            for (const RECT& asked : host.invalidated) {
                EXPECT_FALSE(c.step.cy != 0 && inside(asked, POINT{kRulerSize / 2, middle.y}))
                    << "the vertical ruler drawn again at step " << i;
                EXPECT_FALSE(c.step.cx != 0 && inside(asked, POINT{middle.x, kRulerSize / 2}))
                    << "the horizontal ruler drawn again at step " << i;
            }
            for (const RECT& strip : ApplyScrolls(host))
                host.Paint(*view, strip);
            for (const RECT& asked : host.invalidated)
                host.Paint(*view, asked);
        }
        const std::vector<unsigned char> scrolled = host.Snapshot();
        host.Paint(*view);
        const std::vector<unsigned char> whole = host.Snapshot();
        // What the window shows of its image: the bars along its bottom and right edges cover
        // the rest.
        const int stride = cairo_image_surface_get_stride(host.backing);
        int differ = 0;
        POINT first{-1, -1};
        for (int y = 0; y < host.client.cy - kScrollBarSize; ++y)
            for (int x = 0; x < host.client.cx - kScrollBarSize; ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4;
                if (std::memcmp(&whole[at], &scrolled[at], 4) != 0 && differ++ == 0)
                    first = {x, y};
            }
        EXPECT_EQ(differ, 0) << "pixels unlike a repaint, the first at " << first.x << ", " << first.y;
    }
}

TEST_F(ViewPaintTest, LayersEditedTextGreyedLayersAndCtrlBreak)
{
    Open(200, 100);
    CLayer& bottom = doc->GetLayer(0);
    bottom.InsertShape(0, NewFilledRect(10, 10, 60, 40, kRed));
    const std::string name = "Top";
    CLayer* top = doc->AddLayer(&name);
    ASSERT_NE(top, nullptr);
    CQVRectangle* upper = NewFilledRect<CQVRectangle>(100, 10, 150, 40, kRed);
    top->InsertShape(0, upper);

    // Ctrl+Break at the second shape: the upper layer stays undrawn, the next paint draws all.
    user.cancelFrom = 2;
    host.Paint(*view);
    EXPECT_EQ(At(30, 20), kRed);
    EXPECT_EQ(At(120, 20), kWhite);
    user.cancelFrom = 0;
    host.Paint(*view);
    EXPECT_EQ(At(120, 20), kRed);

    // A greyed layer draws grey unless it is the active one.
    bottom.m_greyed = true;
    doc->SetActiveLayer(1);
    host.Paint(*view);
    EXPECT_NE(At(30, 20), kRed);
    doc->SetActiveLayer(0);
    host.Paint(*view);
    EXPECT_EQ(At(30, 20), kRed);

    // While an import fills the drawing, shapes wait.
    doc->m_shapesReady = false;
    host.Paint(*view);
    EXPECT_EQ(At(30, 20), kWhite);
}

TEST_F(ViewPaintTest, CrossHairIsAllowedByToolAndSetting)
{
    CZandrelView& v = Open(200, 100);
    struct Case {
        int tool;
        int pick;
        bool drag;
        bool allowed;
    } cases[] = {
        {41000, 0, false, false}, {41000, 0, true, true},       {41001, 0, false, false},
        {41012, 0, false, false}, {41020, 0, false, true},      {41051, 0, false, true},
        {41052, 0, false, false}, {41020, 41156, false, false}, {41020, 41169, false, true},
    };
    for (const Case& c : cases) {
        v.SetCurrentTool(c.tool);
        v.SetPickMode(c.pick);
        v.SetHandleDrag(c.drag);
        EXPECT_EQ(v.IsCrossHairAllowed(), c.allowed) << c.tool << " " << c.pick;
    }
    ScopedAppRecord record;
    record.App().crossCursor = 0;
    v.SetCurrentTool(41020);
    v.SetPickMode(0);
    EXPECT_FALSE(v.IsCrossHairAllowed());
}

TEST_F(ViewPaintTest, CursorMarksRunThroughTheRulersAndEraseThemselves)
{
    for (bool rulers : {true, false}) {
        CZandrelView& v = Open(300, 200, rulers);
        v.SetCurrentTool(41020);
        host.Paint(v);
        const POINT p = Client(50, 50);
        v.SetLastCursorPoint(p);
        const auto clean = host.Snapshot();
        // Within the ruler the ruler mark and the crosshair cover each other; below the tick
        // area the crosshair alone shows.
        const COLORREF above[] = {host.Pixel(p.x, 17), host.Pixel(p.x + 1, 17)};
        v.ShowCursorMarks(true);
        const auto marked = host.Snapshot();
        EXPECT_NE(marked, clean);
        const bool changedInRuler = host.Pixel(p.x, 17) != above[0] || host.Pixel(p.x + 1, 17) != above[1];
        EXPECT_EQ(changedInRuler, rulers);
        // A repaint keeps the marks as they were.
        host.Paint(v);
        EXPECT_EQ(host.Snapshot(), marked);
        v.ShowCursorMarks(false);
        EXPECT_EQ(host.Snapshot(), clean) << "rulers " << rulers;
    }
}

TEST_F(ViewPaintTest, CursorMarksGoAsTheyWereDrawnWhateverChangedSince)
{
    // Marks drawn under a tool that shows them are taken down whole after the tool, the
    // cursor point, the rulers or the window's size changed without taking them down first.
    const std::vector<std::pair<const char*, std::function<void(CZandrelView&)>>> changes{
        {"the arrow tool", [](CZandrelView& v) { v.SetCurrentTool(kToolArrow); }},
        {"another cursor point", [this](CZandrelView& v) { v.SetLastCursorPoint(Client(90, 70)); }},
        {"the rulers hidden", [this](CZandrelView&) { doc->m_showRulers = false; }},
        {"a narrower window", [](CZandrelView& v) { v.OnSize(260, 200); }},
    };
    for (const auto& [what, change] : changes) {
        CZandrelView& v = Open(300, 200, true);
        v.SetCurrentTool(41020);
        host.Paint(v);
        v.SetLastCursorPoint(Client(50, 50));
        const auto clean = host.Snapshot();
        v.ShowCursorMarks(true);
        EXPECT_NE(host.Snapshot(), clean) << what;
        change(v);
        v.ShowCursorMarks(false);
        EXPECT_EQ(host.Snapshot(), clean) << what;
        EXPECT_TRUE(v.GetShownCursorMarks().empty()) << what;
    }
}

TEST_F(ViewPaintTest, EditDatumToolMarksTheFirstSelectedShapeOnly)
{
    CZandrelView& v = Open(300, 200);
    CQVRectangle* first = NewFilledRect<CQVRectangle>(10, 10, 50, 50, kWhite);
    CQVRectangle* second = NewFilledRect<CQVRectangle>(100, 10, 140, 50, kWhite);
    doc->GetLayer(0).InsertShape(0, first);
    doc->GetLayer(0).InsertShape(0, second);
    v.SelectShape(first, false, false);
    v.SelectShape(second, true, false);
    v.SetCurrentTool(kToolEditDatum);
    host.Paint(v);
    LongPoint d1, d2;
    first->GetDatum(&d1);
    second->GetDatum(&d2);
    const POINT o = v.GetScrollOrigin(true);
    const POINT p1 = v.GetMapper().PointToView(d1);
    const POINT p2 = v.GetMapper().PointToView(d2);
    ASSERT_NE(p1.x, p2.x);
    // Beyond the handle drawn at the datum, on the X's diagonals.
    EXPECT_EQ(host.Pixel(p1.x - o.x + 4, p1.y - o.y + 4), RGB(0, 0, 0));
    EXPECT_EQ(host.Pixel(p1.x - o.x - 4, p1.y - o.y + 4), RGB(0, 0, 0));
    EXPECT_EQ(host.Pixel(p2.x - o.x + 4, p2.y - o.y + 4), kWhite);
}

TEST_F(ViewPaintTest, InvalidateShapeCoversItsExtentsWithAMargin)
{
    CZandrelView& v = Open(300, 200);
    CQVRectangle* rect = NewFilledRect<CQVRectangle>(10, 20, 30, 40, kRed);
    doc->GetLayer(0).InsertShape(0, rect);
    const POINT o = v.GetScrollOrigin(true);
    LongRect box = *rect->GetExtents();
    rect->ExtendForPen(&box);
    const RECT shape = v.GetMapper().RectToView(box);
    for (bool handles : {true, false}) {
        host.invalidated.clear();
        v.InvalidateShape(rect, handles);
        ASSERT_EQ(host.invalidated.size(), 1u);
        const RECT& r = host.invalidated[0];
        const int m = handles ? 3 : 1;
        // 13 points round the shape (13 pixels at full size), then m pixels, in client pixels.
        EXPECT_NEAR(shape.left - o.x - r.left, 13 + m, 1);
        EXPECT_NEAR(shape.top - o.y - r.top, 13 + m, 1);
        EXPECT_NEAR(r.right - (shape.right - o.x), 13 + m, 1);
        EXPECT_NEAR(r.bottom - (shape.bottom - o.y), 13 + m, 1);
    }
}

TEST_F(ViewPaintTest, LayerButtonsShowWhichWaysAreOpen)
{
    CZandrelView& v = Open(300, 200);
    const std::string name = "Second";
    doc->AddLayer(&name);
    doc->SetActiveLayer(0);
    host.Paint(v);
    const int x = host.client.cx + (kScrollBarSize - 13) / 2 - kScrollBarSize + 1;
    // Image n's pixel (ix, iy) as drawn in a button at y with its image origin.
    const auto same = [&](int image, int y, int originY, int height) {
        CDC* img = AppServices().GetLayerButtonImage(image);
        for (int iy = 0; iy < height; ++iy)
            for (int ix = 0; ix < 13; ++ix)
                if (host.Pixel(x + ix, y + iy) != img->GetPixel(ix, originY + iy))
                    return false;
        return true;
    };
    EXPECT_TRUE(same(4, 0, 9, 9));   // up: open
    EXPECT_TRUE(same(7, 10, 9, 9));  // down: the lowest visible layer is active
    EXPECT_TRUE(same(2, 22, 5, 13)); // two layers visible
    EXPECT_TRUE(same(0, 39, 0, 18));
    doc->GetLayer(1).m_hidden = true;
    host.Paint(v);
    EXPECT_TRUE(same(5, 0, 9, 9));
    EXPECT_TRUE(same(3, 22, 5, 13));
    EXPECT_TRUE(same(1, 39, 0, 18));
}

// ---------------------------------------------------------------------------------------------
// Selection, hints and text editing

TEST_F(ViewPaintTest, HintsEmptyTheSelectionAndRepaint)
{
    CZandrelView& v = Open(300, 200);
    CQVRectangle* rect = NewFilledRect<CQVRectangle>(10, 20, 30, 40, kRed);
    doc->GetLayer(0).InsertShape(0, rect);
    v.SelectShape(rect, false, false);
    host.invalidated.clear();
    doc->UpdateAllViews(nullptr, kHintClearSelection);
    EXPECT_TRUE(v.GetSelection().empty());
    EXPECT_TRUE(host.invalidated.empty());

    v.SelectShape(rect, false, false);
    host.invalidated.clear();
    doc->UpdateAllViews(nullptr, kHintRepaintSelection);
    EXPECT_EQ(host.invalidated.size(), 1u);
    doc->UpdateAllViews(nullptr, kHintLockUpdates);
    EXPECT_TRUE(host.locked);
    doc->UpdateAllViews(nullptr, kHintUnlockUpdates);
    EXPECT_FALSE(host.locked);
}

TEST_F(ViewPaintTest, DropFromSelectionTakesLockedShapesAndDimensionTextsInOnePass)
{
    CZandrelView& v = Open(300, 200);
    CQVRectangle* locked = NewFilledRect<CQVRectangle>(10, 20, 30, 40, kRed);
    locked->locked = true;
    CQVRectangle* plain = NewFilledRect<CQVRectangle>(50, 20, 70, 40, kRed);
    auto* label = new CQVDimStr(true, nullptr);
    label->extents = DocRect(0, 0, 5, 5);
    for (CQVShape* s : std::initializer_list<CQVShape*>{locked, plain, label}) {
        doc->GetLayer(0).InsertShape(0, s);
        v.SelectShape(s, true, false);
    }
    v.DropFromSelection(1);
    EXPECT_EQ(v.GetSelection().size(), 2u);
    v.SelectShape(locked, true, false);
    v.DropFromSelection(1 | 2);
    EXPECT_EQ(v.GetSelection(), (std::list<CQVShape*>{plain}));
}

TEST_F(ViewPaintTest, DeletingAShapeWithItsSelectedAreaLabelTouchesNoFreedLabel)
{
    // Both orders: the label first, then the shape; the shape first, then the label.
    for (bool labelFirst : {true, false}) {
        CZandrelView& v = Open(300, 200);
        CQVRectangle* rect = NewFilledRect<CQVRectangle>(10, 20, 60, 60, kRed);
        doc->GetLayer(0).InsertShape(0, rect);
        rect->ShowAreaLabel(true, &v); // selects the new label
        ASSERT_TRUE(rect->HasAreaLabel());
        CQVShape* labelShape = v.GetSelection().back();
        v.GetSelection().clear();
        v.SelectShape(labelFirst ? labelShape : rect, true, false);
        v.SelectShape(labelFirst ? rect : labelShape, true, false);
        v.DeleteSelection();
        EXPECT_TRUE(v.GetSelection().empty());
        EXPECT_EQ(doc->GetLayer(0).m_shapes.size(), 0u) << labelFirst;
    }
}

TEST_F(ViewPaintTest, EndingTextEditingKeepsDeletesOrTurnsTheText)
{
    CZandrelView& v = Open(300, 200);
    CQVRectangle* other = NewFilledRect<CQVRectangle>(100, 100, 120, 120, kRed);
    CQVText* text = NewFrameText<CQVText>("abc", DocRect(10, 10, 80, 40));
    doc->GetLayer(0).InsertShape(0, other);
    doc->GetLayer(0).InsertShape(0, text);

    // Unchanged text: frame and handles stay as they were.
    const LongRect extents = *text->GetExtents();
    LongPoint handle0;
    text->GetShapeHandle(&handle0, 0);
    text->fill = FillModel(kAttrColor, std::int32_t(kRed));
    host.Paint(v);
    EXPECT_EQ(At(11, 11), kRed);
    v.BeginTextEdit(text);
    // The edited text is drawn by the editor on the fill's colour, inside the text's margin,
    // not by its layer.
    host.Paint(v);
    EXPECT_EQ(At(11, 11), kWhite);
    EXPECT_EQ(At(74, 35), kRed);
    v.GetInplaceEdit().SetText(text->styledText);
    v.GetInplaceEdit().GetText(text->styledText); // the editor's form of the same text
    v.EndTextEdit();
    EXPECT_FALSE(v.IsEditingText());
    EXPECT_EQ(*text->GetExtents(), extents);
    LongPoint after;
    text->GetShapeHandle(&after, 0);
    EXPECT_EQ(after, handle0);
    EXPECT_FALSE(doc->IsModified());

    // A turned text is edited unturned and turned again afterwards.
    const LongPoint centre = extents.Center();
    text->DoShapeRotate(IntToFixed(30), 2, &centre);
    v.BeginTextEdit(text);
    EXPECT_EQ(text->rotation, 0);
    v.EndTextEdit();
    EXPECT_EQ(text->rotation, IntToFixed(30));

    // Emptied: the text alone goes, the other selected shape stays.
    v.SelectShape(other, false, false);
    v.SelectShape(text, true, false);
    v.BeginTextEdit(text);
    v.GetInplaceEdit().SetText(CStyledText());
    v.EndTextEdit();
    ASSERT_EQ(doc->GetLayer(0).m_shapes.size(), 1u);
    EXPECT_EQ(doc->GetLayer(0).m_shapes[0], other);
    EXPECT_EQ(v.GetEditedTextShape(), nullptr);
}

TEST_F(ViewPaintTest, ClosedViewLeavesNeitherFirstViewNorObserver)
{
    Open(300, 200);
    EXPECT_EQ(doc->GetFirstView(), static_cast<CDocFirstView*>(view.get()));
    CFakeViewHost otherHost;
    {
        CZandrelView second(otherHost);
        second.OnInitialUpdate(*doc);
        EXPECT_EQ(doc->GetFirstView(), static_cast<CDocFirstView*>(view.get()));
    }
    view.reset();
    EXPECT_EQ(doc->GetFirstView(), nullptr);
    doc->UpdateAllViews(nullptr, kHintRecompute); // would reach a freed view under ASan
}

TEST_F(ViewPaintTest, ScrolledViewSavesItsOriginInTheDrawingFile)
{
    CZandrelView& v = Open(3000, 3000);
    v.OnScroll((SB_THUMBTRACK << 8) | SB_THUMBTRACK, 321, true);
    const POINT origin = v.GetScrollOrigin(true);
    testsupport::TempDir dir;
    const std::string path = (dir / "scrolled.z55").string();
    ASSERT_TRUE(doc->SaveZ55(path));

    CFakeViewHost otherHost{SIZE{400, 300}};
    auto loaded = std::make_unique<CZandrelDoc>();
    loaded->OnNewDocument();
    CZandrelView other(otherHost);
    other.OnSize(400, 300);
    other.OnInitialUpdate(*loaded);
    ASSERT_TRUE(loaded->LoadZ55(path));
    EXPECT_EQ(other.GetScrollOrigin(true).x, origin.x);
    EXPECT_EQ(other.GetScrollOrigin(true).y, origin.y);
    other.OnDestroy();
}

} // namespace

namespace {

TEST_F(ViewPaintTest, RulerLabelsCountUnitsOrScaledLengths)
{
    CZandrelView& v = Open(600, 400, true);
    doc->m_standardRulers = true;
    EXPECT_EQ(v.GetRulerLabel(3, 1), "3");
    EXPECT_EQ(v.GetRulerLabel(-2, 4), "8"); // left of the origin still positive

    // Scale rulers: the length of k label steps at the active layer's scale, in its unit.
    doc->m_standardRulers = false;
    ScaleUnitsSettings inches;
    inches.unitsCode = 0x4000; // decimal inches
    inches.defaultScaleIndex = 0;
    doc->SetScaleAndUnits(inches);
    // The first English scale is 1/8" = 1': an inch of paper reads 96 inches.
    EXPECT_EQ(v.GetRulerLabel(1, 1), "96\"");
    EXPECT_EQ(v.GetRulerLabel(-2, 1), "192\"");
}

} // namespace

namespace {

TEST_F(ViewPaintTest, HideTextLeavesTextsUndrawn)
{
    CZandrelView& v = Open(300, 200);
    CQVText* text = NewFrameText<CQVText>("WWWW", DocRect(10, 10, 150, 60));
    doc->GetLayer(0).InsertShape(0, text);
    const auto inked = [&] {
        int dark = 0;
        for (int y = 10; y < 60; ++y)
            for (int x = 10; x < 150; ++x)
                dark += At(x, y) != kWhite ? 1 : 0;
        return dark;
    };
    host.Paint(v);
    EXPECT_GT(inked(), 20);
    doc->m_hideText = true;
    host.Paint(v);
    EXPECT_EQ(inked(), 0);
}

TEST_F(ViewPaintTest, APartialRepaintDrawsWhatTheFullOneDrawsThere)
{
    // Lines of every kind of reach beyond their end points (thick pens, end marks) scattered
    // over the drawing; a repaint of a small part must draw there exactly what a full one does,
    // whatever the zoom and scroll position.
    CZandrelView& v = Open(600, 400);
    CLayer& layer = doc->GetLayer(0);
    std::uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(range));
    };
    for (int i = 0; i < 400; ++i) {
        const int x = next(600), y = next(400);
        auto* line =
            new CQVLineShape(LongPoint{IntToFixed(x), IntToFixed(y)},
                             LongPoint{IntToFixed(x + next(41) - 20), IntToFixed(y + next(41) - 20)}, 0);
        line->pen.kind = kAttrColor;
        line->pen.value = std::int32_t(RGB(next(256), 0, 0x80));
        line->pen.widthCode = BYTE(1 + next(8));
        line->pen.endMarks = BYTE(i % 3 == 0 ? 0x11 : 0);
        if (i % 4 == 0)
            line->pen.SetBladePen();
        line->UpdateExtents();
        layer.InsertShape(0, line);
    }
    struct Case {
        std::int32_t shift;
        double factor;
        int scroll;
    } cases[] = {{0, 0, 0}, {0, 0, 130}, {-3, 0, 0}, {2, 0, 250}, {0, 1.5, 77}};
    const RECT parts[] = {{150, 100, 214, 164}, {0, 0, 37, 283}, {301, 5, 383, 11}};
    for (const Case& c : cases) {
        doc->m_zoom.shift = c.shift;
        doc->m_zoom.factor = c.factor;
        doc->UpdateAllViews(nullptr, 2);
        v.OnScroll((SB_THUMBTRACK << 8) | SB_THUMBTRACK, c.scroll, true);
        host.Paint(v);
        const auto full = host.Snapshot();
        const std::size_t stride = std::size_t(cairo_image_surface_get_stride(host.backing));
        for (const RECT& part : parts) {
            host.Resize(host.client); // a grey image: nothing left over
            host.Paint(v, part);
            const auto now = host.Snapshot();
            for (int y = part.top; y < part.bottom; ++y) {
                const std::size_t row = std::size_t(y) * stride;
                ASSERT_TRUE(std::equal(now.begin() + std::ptrdiff_t(row + std::size_t(part.left) * 4),
                                       now.begin() + std::ptrdiff_t(row + std::size_t(part.right) * 4),
                                       full.begin() + std::ptrdiff_t(row + std::size_t(part.left) * 4)))
                    << "shift " << c.shift << " factor " << c.factor << " row " << y;
            }
        }
    }
}

} // namespace

} // namespace viewPaintTest
