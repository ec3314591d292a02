// The selection dragged with Ctrl from one drawing window into another on the test display,
// with real input from a timer (the drag's loop is nested in the press): the second drawing
// receives a copy, the first keeps its shapes.

#include "support/DrawingShapes.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::CStepPlayer;
using testsupport::NewFilledRect;
using testsupport::Pt;
using testsupport::WaitFor;

class ViewOutlineDragTest : public testsupport::CViewWindowTest {
protected:
    void TearDown() override
    {
        if (otherFrame) {
            otherFrame->Destroy();
            wxTheApp->Yield(true);
        }
        CViewWindowTest::TearDown();
    }

    // Fixture members: the windows close (TearDown) before the drawings go.
    CZandrelDoc source;
    CZandrelDoc target;
    wxFrame* otherFrame = nullptr;
    CViewWindow* otherWindow = nullptr;
};

TEST_F(ViewOutlineDragTest, ASelectionDraggedWithCtrlIntoAnotherDrawingLandsThere)
{
    ASSERT_TRUE(source.OnNewDocument());
    source.m_snapToObject = false;
    const LongRect box{Pt(60, 60).x, Pt(60, 60).y, Pt(120, 100).x, Pt(120, 100).y};
    CQVShape* rect = NewFilledRect(box, RGB(0, 0, 255));
    source.AddShape(rect, nullptr);
    ASSERT_TRUE(target.OnNewDocument());
    target.m_snapToObject = false;

    ShowInFrame(source);
    View().SetSnapGrid(0, 0);
    View().SelectShape(rect, false);
    otherFrame = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(620, 60), wxSize(520, 420));
    otherWindow = new CViewWindow(otherFrame);
    otherFrame->Show();
    ASSERT_TRUE(WaitFor([&] { return otherWindow->IsShownOnScreen(); }));
    otherWindow->GetView().OnInitialUpdate(target);
    otherWindow->GetView().SetSnapGrid(0, 0);
    frame->Raise();
    window->SetFocus();
    Settle();

    CZandrelView& other = otherWindow->GetView();
    const auto otherScreenOf = [&](const LongPoint& p) {
        const POINT at = other.GetMapper().PointToView(p);
        const POINT scroll = other.GetScrollOrigin(true);
        return otherWindow->ClientToScreen(wxPoint(at.x - scroll.x, at.y - scroll.y));
    };
    const wxPoint grab = ScreenOf(Pt(70, 70));
    const wxPoint drop = otherScreenOf(Pt(200, 150));
    const wxPoint halfway((grab.x + drop.x) / 2, (grab.y + drop.y) / 2);
    CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(grab); }},
        {nullptr, [](wxUIActionSimulator& s) { s.KeyDown(WXK_CONTROL); }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseDown(); }},
        {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(halfway); }},
        {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(drop + wxPoint(4, 4)); }},
        {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(drop); }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseUp(); }},
        {[&] { return !target.GetActiveLayer()->m_shapes.empty(); },
         [](wxUIActionSimulator& s) { s.KeyUp(WXK_CONTROL); }},
    });
    player.Play();
    EXPECT_TRUE(player.Finish()) << "step " << player.NextStep() << " never became ready";

    ASSERT_EQ(1u, target.GetActiveLayer()->m_shapes.size());
    const LongRect placed = testsupport::ShapeExtents(*target.GetActiveLayer()->m_shapes.front());
    EXPECT_EQ(placed.right - placed.left, Pt(60, 0).x);
    EXPECT_EQ(placed.bottom - placed.top, Pt(0, 40).y);
    // Held 10 points into the box: the copy's corner lands 10 points before the drop (give or
    // take a pixel of the two zooms).
    EXPECT_NEAR(FixedToDouble(placed.left), 190.0, 2.0);
    EXPECT_NEAR(FixedToDouble(placed.top), 140.0, 2.0);
    EXPECT_EQ(std::list<CQVShape*>{target.GetActiveLayer()->m_shapes.front()}, other.GetSelection());
    // The source keeps its rectangle where it was.
    ASSERT_EQ(1u, source.GetActiveLayer()->m_shapes.size());
    EXPECT_EQ(box, testsupport::ShapeExtents(*rect));
    EXPECT_TRUE(View().GetUndoItems().empty());
}

} // namespace
