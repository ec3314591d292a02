// Scrolling, zooming and saved views of the drawing view, through a fake window.

#include "ViewTestSupport.h"

#include "document/SavedView.h"
#include "platform/commands/CmdUI.h"
#include "platform/settings/SettingsStore.h"
#include "support/ScopedAppRecord.h"

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

// Drives a drawing view through scroll, wheel, resize and menu requests and compares its scroll
// origin, bar states, zoom and saved views with fixed numbers. A test calls Open, which gives the
// fixture a view on a drawing of the stated size, and then reads results from the view, the
// document and the fake window `host`. Menu commands go through Run and Enabled, which offer the
// id to the view alone. The answers a dialog or question would get are placed in `host` or `user`
// before the command runs, because the command takes them while it runs.
class ViewScrollTest : public ViewTest {
protected:
    bool Enabled(UINT id)
    {
        // The route holds just the view, so an id it doesn't handle finds no other target. Open
        // must have been called first.
        CCmdUI ui(id);
        CCmdTarget* route[] = {view.get()};
        return UpdateCommandUI(route, ui);
    }
    void Run(UINT id)
    {
        CCmdTarget* route[] = {view.get()};
        DispatchCommand(route, id);
    }
};

TEST_F(ViewScrollTest, DrawingWithRoomToSpareIsCentredWithBothBarsDisabled)
{
    // Area 783 x 583: the drawing plus 100 pixels fits on both axes.
    CZandrelView& v = Open(600, 400);
    EXPECT_FALSE(v.GetScrollBarState(kViewHScrollBarId).enabled);
    EXPECT_FALSE(v.GetScrollBarState(kViewVScrollBarId).enabled);
    const RECT d = v.GetDrawingClipRect();
    // Across, the drawing is centred in the full 800 pixels of the window, which gives 100 on the
    // left. Down, it isn't centred but starts 50 pixels from the top, where centring in 600 would
    // give 100.
    EXPECT_EQ(d.left, (800 - 600) / 2);
    EXPECT_EQ(d.top, 50);
    EXPECT_EQ(d.right - d.left, 600);
    // A disabled bar never moves.
    EXPECT_FALSE(v.OnScroll(0xFF00 | SB_LINEDOWN, 0, true));
    // The wheel call runs before the test of the origin, so this line both sends the notch and
    // checks it. It passes if the view refuses the notch or if the origin is still 0 afterwards.
    EXPECT_FALSE(v.OnMouseWheel(-120) && v.GetScrollOrigin(false).y != 0);
    EXPECT_EQ(v.GetScrollOrigin(false).x, 0);
    EXPECT_EQ(v.GetScrollOrigin(false).y, 0);
}

TEST_F(ViewScrollTest, ScrollRequestsMoveAsTheTableSays)
{
    CZandrelView& v = Open(2000, 3000);
    const ViewScrollBarState& bar = v.GetScrollBarState(kViewVScrollBarId);
    ASSERT_TRUE(bar.enabled);
    // A bar stops one page short of its inclusive range, as a Win32 scroll bar does: a range up to
    // 999 with a page of 100 ends at 900. SB_BOTTOM has to land there.
    const int limit = bar.maxPos - bar.page + 1;
    // A line is 36 pixels (100 to 136 or 64) and a page 360 (100 to 460, 400 to 40). A page up
    // from 100 would give -260 and stops at 0. `pos` counts for SB_THUMBTRACK, but
    // SB_THUMBPOSITION leaves the bar at 100 although it carries 777.
    struct Case {
        UINT code;
        int pos;
        int start;
        int expected;
    } cases[] = {
        {SB_LINEDOWN, 0, 100, 136},        {SB_LINEUP, 0, 100, 64},     {SB_PAGEDOWN, 0, 100, 460},
        {SB_PAGEUP, 0, 400, 40},           {SB_PAGEUP, 0, 100, 0},      {SB_THUMBTRACK, 777, 100, 777},
        {SB_THUMBPOSITION, 777, 100, 100}, {SB_ENDSCROLL, 0, 100, 100}, {SB_TOP, 0, 500, 0},
        {SB_BOTTOM, 0, 100, limit},
    };
    for (const Case& c : cases) {
        // A request holds one code per axis, horizontal in the low byte and vertical in the high
        // byte, and 0xFF leaves that axis alone. Tracking the thumb to `start` keeps each row
        // independent of the one before.
        v.OnScroll((SB_THUMBTRACK << 8) | 0xFF, c.start, true);
        ASSERT_EQ(v.GetScrollOrigin(false).y, c.start);
        v.OnScroll((c.code << 8) | 0xFF, c.pos, true);
        EXPECT_EQ(v.GetScrollOrigin(false).y, c.expected) << "request " << c.code;
    }
    // The view's own code 0x10 moves the vertical bar by pos; above 0x10FF nothing moves.
    v.OnScroll((SB_THUMBTRACK << 8) | 0xFF, 200, true);
    // Here `pos` is a distance and not a position: 200 + 50 = 250.
    v.OnScroll(0x10FF, 50, true);
    EXPECT_EQ(v.GetScrollOrigin(false).y, 250);
    EXPECT_FALSE(v.OnScroll(0x1100 | 0xFF, 50, true));
    EXPECT_EQ(v.GetScrollOrigin(false).y, 250);
    // Horizontal requests in the low byte; the vertical position stays.
    v.OnScroll(SB_LINEDOWN | 0xFF00, 0, true);
    EXPECT_EQ(v.GetScrollOrigin(false).x, 36);
    EXPECT_EQ(v.GetScrollOrigin(false).y, 250);
    // Without scrolling the answer says whether it would move, and nothing moves.
    EXPECT_TRUE(v.OnScroll(SB_LINEDOWN | 0xFF00, 0, false));
    // Still 36 and not 72, because the last argument of the call above was false.
    EXPECT_EQ(v.GetScrollOrigin(false).x, 36);
}

TEST_F(ViewScrollTest, WheelNotchScrollsSixtyPixelsUpOrDownNeverSideways)
{
    CZandrelView& v = Open(2000, 3000);
    // The vertical bar goes from 300 to 360 with one notch down, then to 240 with two notches up.
    // The horizontal bar also starts away from 0, so a sideways move in either direction would
    // show.
    v.OnScroll((SB_THUMBTRACK << 8) | 0xFF, 300, true);
    v.OnScroll(SB_THUMBTRACK | 0xFF00, 300, true);
    EXPECT_TRUE(v.OnMouseWheel(-120)); // towards the user: down
    EXPECT_EQ(v.GetScrollOrigin(false).y, 360);
    v.OnMouseWheel(120);
    v.OnMouseWheel(120);
    EXPECT_EQ(v.GetScrollOrigin(false).y, 240);
    EXPECT_EQ(v.GetScrollOrigin(false).x, 300);
    EXPECT_EQ(host.bars[kViewVScrollBarId].pos, 240);
}

// A view scrolled to the far end of both bars, into the margin beyond the drawing, stays where it
// is when the window changes size; a larger window moves it only as far as the new bars' end.
TEST_F(ViewScrollTest, AResizeKeepsTheViewWhereTheBarsStillReach)
{
    // A smaller window lengthens the reach of the bars, so the old position is still valid and
    // nothing moves. A window 20 pixels taller shortens the vertical reach by 20, which pulls a
    // view at the far end back by 20. At the near end there is nothing to pull back.
    struct Case {
        const char* what;
        SIZE resize;
        bool farEnd;
        POINT moved; // how far the scroll origin moves with the resize
    } cases[] = {
        {"narrower", {-30, 0}, true, {0, 0}},
        {"shorter", {0, -16}, true, {0, 0}},
        {"smaller", {-40, -50}, true, {0, 0}},
        {"taller", {0, 20}, true, {0, -20}},
        {"wider and taller", {25, 40}, true, {-25, -40}},
        {"taller, at the near end", {0, 40}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        CZandrelView& v = Open(2000, 3000, true, SIZE{800, 600});
        const UINT end = c.farEnd ? SB_BOTTOM : SB_TOP;
        v.OnScroll((end << 8) | end, 0, true);
        const POINT before = v.GetScrollOrigin(true);
        host.Resize({800 + c.resize.cx, 600 + c.resize.cy});
        // The fake window is resized first, because OnSize is given the client size read back from
        // it.
        v.OnSize(host.client.cx, host.client.cy);
        const POINT after = v.GetScrollOrigin(true);
        EXPECT_EQ(after.x - before.x, c.moved.x) << c.what;
        EXPECT_EQ(after.y - before.y, c.moved.y) << c.what;
        for (int id : {kViewHScrollBarId, kViewVScrollBarId})
            EXPECT_EQ(host.bars[id].pos, v.GetScrollBarState(id).pos) << c.what;
    }
}

TEST_F(ViewScrollTest, WithRulersEachStripMovesAlongItsOwnAxis)
{
    CZandrelView& v = Open(2000, 3000, true);
    const int right = 800 - kScrollBarSize;
    const int bottom = 600 - kScrollBarSize + 1;
    host.scrolls.clear();
    v.OnScroll((SB_LINEDOWN << 8) | 0xFF, 0, true);
    ASSERT_EQ(host.scrolls.size(), 1u);
    // The picture moves up when the bar moves down, hence the minus sign. The rectangle starts
    // below the horizontal ruler, which must stay put.
    EXPECT_EQ(host.scrolls[0].dy, -36);
    EXPECT_EQ(host.scrolls[0].rect, (RECT{0, kRulerSize, right, bottom})); // with the vertical ruler

    host.scrolls.clear();
    v.OnScroll(SB_LINEDOWN | 0xFF00, 0, true);
    ASSERT_EQ(host.scrolls.size(), 1u);
    EXPECT_EQ(host.scrolls[0].dx, -36);
    EXPECT_EQ(host.scrolls[0].rect, (RECT{kRulerSize, 0, right, bottom}));

    host.scrolls.clear();
    // With both axes moving, one rectangle can't carry the rulers along, since each follows a
    // single axis. The drawing is scrolled first, then the top ruler by x alone and the left ruler
    // by y alone. The corner where the rulers meet lies in none of the three rectangles.
    v.OnScrollBy({10, 20}, true);
    ASSERT_EQ(host.scrolls.size(), 3u);
    EXPECT_EQ(host.scrolls[0].rect, (RECT{kRulerSize, kRulerSize, right, bottom}));
    EXPECT_EQ((std::pair{host.scrolls[1].dx, host.scrolls[1].dy}), (std::pair{-10, 0}));
    EXPECT_EQ(host.scrolls[1].rect, (RECT{kRulerSize, 0, right, kRulerSize - 1}));
    EXPECT_EQ((std::pair{host.scrolls[2].dx, host.scrolls[2].dy}), (std::pair{0, -20}));
    EXPECT_EQ(host.scrolls[2].rect, (RECT{0, kRulerSize, kRulerSize - 1, bottom}));
}

TEST_F(ViewScrollTest, ZoomTextAndZoomRules)
{
    // The first argument is a power of two, and a non-zero second argument is a plain factor.
    // Reductions appear as a negated reciprocal: shift -1 gives -2x, and 0.75 gives 1 / 0.75 =
    // 1.33, shown as -1.3x.
    EXPECT_EQ(FormatZoomText(0, 0), "1x");
    EXPECT_EQ(FormatZoomText(2, 0), "4x");
    EXPECT_EQ(FormatZoomText(-1, 0), "-2x");
    EXPECT_EQ(FormatZoomText(0, 1.5), "1.5x");
    EXPECT_EQ(FormatZoomText(0, 0.75), "-1.3x");

    CZandrelView& v = Open(600, 400);
    EXPECT_EQ(host.texts[kViewZoomTextId], "1x");
    // Writing the shift straight into the document is enough, since the rules read it when asked.
    // Zoom Out 4X takes two steps: from -2 it would reach -4 and is refused, from -1 it reaches -3
    // and is allowed.
    doc->m_zoom.shift = -2;
    EXPECT_FALSE(Enabled(40503)); // Zoom Out 4X
    EXPECT_TRUE(Enabled(40502));
    doc->m_zoom.shift = -1;
    EXPECT_TRUE(Enabled(40503));
    doc->m_zoom.shift = doc->m_zoom.maxShift;
    EXPECT_FALSE(v.CanZoomIn(1));
    doc->m_zoom.shift = doc->m_zoom.maxShift - 1;
    EXPECT_TRUE(v.CanZoomIn(1));
    EXPECT_FALSE(v.CanZoomIn(2));
    // Zoom In 2X and 4X follow the same rule.
    EXPECT_TRUE(Enabled(40501));
    EXPECT_FALSE(Enabled(40500));
}

TEST_F(ViewScrollTest, ZoomAroundCentreKeepsTheMiddlePointOnItsPixel)
{
    for (bool rulers : {false, true}) {
        CZandrelView& v = Open(3000, 3000, rulers);
        v.OnScroll((SB_THUMBTRACK << 8) | SB_THUMBTRACK, 700, true);
        const SIZE area = v.GetDrawingAreaSize();
        // The drawing area begins after the rulers, so its middle in window coordinates is shifted
        // by their size.
        const int r = rulers ? kRulerSize : 0;
        const POINT middle{r + area.cx / 2, r + area.cy / 2};
        const auto docAt = [&](POINT client) {
            const POINT o = v.GetScrollOrigin(true);
            return v.GetMapper().PointToDoc({client.x + o.x, client.y + o.y});
        };
        // Taken before the zoom, which changes both the mapper and the scroll origin.
        const LongPoint before = docAt(middle);
        v.ZoomAroundCentre(0.5, -1);
        EXPECT_EQ(doc->m_zoom.shift, -1);
        const POINT o = v.GetScrollOrigin(true);
        const POINT now = v.GetMapper().PointToView(before);
        // One pixel of tolerance covers the rounding on the way from pixels to drawing units and
        // back.
        EXPECT_NEAR(now.x - o.x, middle.x, 1) << "rulers " << rulers;
        EXPECT_NEAR(now.y - o.y, middle.y, 1) << "rulers " << rulers;
        EXPECT_EQ(host.texts[kViewZoomTextId], "-2x");
    }
}

TEST_F(ViewScrollTest, RestorePreviousZoomTwiceReturns)
{
    CZandrelView& v = Open(3000, 3000);
    v.OnScroll((SB_THUMBTRACK << 8) | SB_THUMBTRACK, 500, true);
    const POINT start = v.GetScrollOrigin(true);
    v.ZoomAroundCentre(2.0, 1);
    const POINT zoomed = v.GetScrollOrigin(true);
    ASSERT_EQ(doc->m_zoom.shift, 1);
    // The command swaps the current zoom and scroll position with the remembered ones, so running
    // it again returns to the zoomed state.
    Run(40504);
    EXPECT_EQ(doc->m_zoom.shift, 0);
    EXPECT_EQ(v.GetScrollOrigin(true).x, start.x);
    EXPECT_EQ(v.GetScrollOrigin(true).y, start.y);
    Run(40504);
    EXPECT_EQ(doc->m_zoom.shift, 1);
    EXPECT_EQ(v.GetScrollOrigin(true).x, zoomed.x);
    EXPECT_EQ(v.GetScrollOrigin(true).y, zoomed.y);
}

TEST_F(ViewScrollTest, OpenAtCenterCentresANewDrawingUnlessAltIsHeld)
{
    ScopedAppRecord record;
    // Set before Open, because the setting takes effect while a drawing is opened.
    record.Doc().openAtCenter = 1;
    CZandrelView& v = Open(3000, 2000);
    const SIZE area = v.GetDrawingAreaSize();
    EXPECT_EQ(v.GetScrollOrigin(true).x, (3000 - area.cx) / 2);
    EXPECT_EQ(v.GetScrollOrigin(true).y, (2000 - area.cy) / 2);

    user.alt = true;
    CZandrelView& w = Open(3000, 2000);
    // The setting is still on, but Alt makes the drawing open at its near corner, with 50 pixels
    // of margin in front of it.
    EXPECT_EQ(w.GetScrollOrigin(true).x, -50);
    EXPECT_EQ(w.GetScrollOrigin(true).y, -50);
}

// ---------------------------------------------------------------------------------------------
// Saved views

std::unique_ptr<CSavedView> Saved(const char* name, int shortcut, int x = 0, int y = 0)
{
    auto v = std::make_unique<CSavedView>();
    v->name = name;
    v->shortcut = shortcut;
    v->x = x;
    v->y = y;
    return v;
}

TEST_F(ViewScrollTest, ShortcutGoesToItsViewWhereverItStands)
{
    CZandrelView& v = Open(3000, 3000);
    doc->m_savedViews.push_back(Saved("one", 1, 100, 200));
    doc->m_savedViews.push_back(Saved("none", 0, 10, 20));
    doc->m_savedViews.push_back(Saved("three", 3, 300, 400));
    // This command looks for shortcut 3, which sits behind a view without a shortcut, so the
    // number decides and not the place in the list. Command 40513 below goes by place: index 1
    // holds the view at x 10.
    Run(40532); // Ctrl+7
    EXPECT_EQ(v.GetScrollOrigin(true).x, 300);
    EXPECT_EQ(v.GetScrollOrigin(true).y, 400);
    Run(40533); // Ctrl+8: no such view
    EXPECT_EQ(v.GetScrollOrigin(true).x, 300);
    Run(40513); // the second entry of the menu
    EXPECT_EQ(v.GetScrollOrigin(true).x, 10);
}

TEST_F(ViewScrollTest, SavedViewKeepsTheScrollOriginAndZoomAndComesBack)
{
    // At 700 the drawing is narrower than the window, but with its 100 pixels of margin it needs
    // 800 and the area offers 783.
    for (int width : {3000, 700}) { // 700 points: centred in the window, bar still needed
        CZandrelView& v = Open(width, 3000);
        v.OnScroll((SB_THUMBTRACK << 8) | SB_THUMBTRACK, 40, true);
        v.ZoomAroundCentre(2.0, 1);
        const POINT origin = v.GetScrollOrigin(true);
        host.saveAnswer = SaveViewChoice{"here", 2};
        Run(40510);
        ASSERT_EQ(doc->m_savedViews.size(), 1u);
        const CSavedView& saved = *doc->m_savedViews[0];
        EXPECT_EQ(saved.x, origin.x);
        EXPECT_EQ(saved.y, origin.y);
        EXPECT_EQ(saved.zoomCode, EncodeZoom(1, 0));
        EXPECT_TRUE(doc->IsModified());

        // Moves the view away first; otherwise the checks after GoToSavedView would also pass if
        // that call did nothing.
        Run(40505); // Home View
        EXPECT_EQ(doc->m_zoom.shift, 0);
        v.GoToSavedView(0);
        EXPECT_EQ(doc->m_zoom.shift, 1);
        EXPECT_EQ(v.GetScrollOrigin(true).x, origin.x) << width;
        EXPECT_EQ(v.GetScrollOrigin(true).y, origin.y) << width;
    }
}

TEST_F(ViewScrollTest, SaveViewPlacesShortcutsFirstInOrder)
{
    Open(3000, 3000);
    doc->m_savedViews.push_back(Saved("1", 1));
    doc->m_savedViews.push_back(Saved("3", 3));
    doc->m_savedViews.push_back(Saved("none", 0));
    // Shortcut 2 has to land between 1 and 3, while a view without a shortcut goes to the end.
    host.saveAnswer = SaveViewChoice{"2", 2};
    Run(40510);
    host.saveAnswer = SaveViewChoice{"plain", 0};
    Run(40510);
    std::vector<std::string> names;
    for (const auto& v : doc->m_savedViews)
        names.push_back(v->name);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "none", "plain"}));
    host.saveAnswer.reset(); // Cancel adds nothing
    Run(40510);
    EXPECT_EQ(doc->m_savedViews.size(), 5u);
}

TEST_F(ViewScrollTest, SaveViewStopsAtOneHundredViewsAndKeepsMoreFromAFile)
{
    Open(3000, 3000);
    for (int i = 0; i < 120; ++i)
        doc->m_savedViews.push_back(Saved("v", 0));
    EXPECT_FALSE(Enabled(40510));
    host.saveAnswer = SaveViewChoice{"more", 0};
    Run(40510);
    // The command gives up before it asks for a name, so the prepared answer isn't used.
    EXPECT_EQ(host.saveAsked, 0);
    EXPECT_EQ(doc->m_savedViews.size(), 120u);
    Run(37005); // Delete View removes one entry
    EXPECT_EQ(doc->m_savedViews.size(), 119u);
}

TEST_F(ViewScrollTest, DeleteAllViewsAsksFirst)
{
    Open(3000, 3000);
    doc->m_savedViews.push_back(Saved("a", 1));
    user.yes = false;
    Run(40511);
    // A No must leave both the list and the modified flag as they were.
    EXPECT_EQ(user.asked, std::vector<UINT>{249});
    EXPECT_EQ(doc->m_savedViews.size(), 1u);
    EXPECT_FALSE(doc->IsModified());
    user.yes = true;
    Run(40511);
    EXPECT_TRUE(doc->m_savedViews.empty());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ViewScrollTest, MoreViewsGoesToThePickedView)
{
    CZandrelView& v = Open(3000, 3000);
    for (int i = 0; i < 7; ++i)
        doc->m_savedViews.push_back(Saved("v", 0, i * 100, 0));
    // The answer is an index into the whole list, so 6 means the seventh view, at x 600. An empty
    // answer stands for Cancel and leaves the view there.
    host.selectAnswer = 6;
    Run(40517);
    EXPECT_EQ(v.GetScrollOrigin(true).x, 600);
    host.selectAnswer.reset();
    Run(40517);
    EXPECT_EQ(v.GetScrollOrigin(true).x, 600);
}

} // namespace

namespace {

TEST_F(ViewScrollTest, PointsInTheDrawingRoundToWholePoints)
{
    CZandrelView& v = Open(600, 400);
    struct Case {
        // Coordinates are fixed point with 0x10000 to a point, and the far edges count as inside.
        // 600 plus 0x8000 rounds to 600, but plus 0x8001 it rounds to 601 and falls outside. The
        // near edge gets no such allowance: a single unit below 0 is already out.
        Fixed x, y;
        bool inside;
    } cases[] = {
        {0, 0, true},
        {-1, 0, false},
        {IntToFixed(600), IntToFixed(400), true},
        {IntToFixed(600) + 0x8000, 0, true}, // half a point rounds down
        {IntToFixed(600) + 0x8001, 0, false},
        {0, IntToFixed(401), false},
    };
    for (const Case& c : cases) {
        const LongPoint p{c.x, c.y};
        EXPECT_EQ(v.IsPointInDrawing(&p), c.inside) << c.x << "," << c.y;
    }
}

} // namespace
