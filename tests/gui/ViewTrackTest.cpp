// A handle drag on a real drawing view: simulated input from a timer drives the tracking loop
// nested in the view's mouse handler, a release moves the line's end, Esc leaves the drawing
// and the view's image exactly as they were.

#include "support/DrawingShapes.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::Pt;
using testsupport::ShapeHandles;

class ViewTrackTest : public testsupport::CViewWindowTest {
protected:
    void SetUp() override
    {
        CViewWindowTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(doc.OnNewDocument());
        line = testsupport::NewLine(Pt(60, 80), Pt(160, 80));
        doc.AddShape(line, nullptr);
        // No ruler marks follow the pointer over the image.
        doc.m_showRulers = false;
        ShowInFrame(doc);
        // Points go where the pointer puts them: no grid and no object snap.
        doc.m_snapToObject = false;
        View().SetSnapMode(0);
        // A press on the view picks up the line's end.
        window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            const POINT scroll = View().GetScrollOrigin(true);
            const POINT down{event.GetX() + scroll.x, event.GetY() + scroll.y};
            released = testsupport::TrackShapeHandle(*line, 1, down, &View());
            tracked = true;
        });
        Settle();
    }

    CZandrelDoc doc;
    CQVShape* line = nullptr; // owned by the document
    bool tracked = false;
    bool released = false;
};

TEST_F(ViewTrackTest, DraggingTheEndHandleMovesItWhereTheButtonIsReleased)
{
    const wxPoint handle = ScreenOf(Pt(160, 80));
    testsupport::CInputPlayer player({
        [&](wxUIActionSimulator& sim) { sim.MouseMove(handle); },
        [&](wxUIActionSimulator& sim) { sim.MouseDown(); },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(handle + wxPoint(20, 10)); },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(handle + wxPoint(40, 30)); },
        [&](wxUIActionSimulator& sim) { sim.MouseUp(); },
    });
    player.Play();
    ASSERT_TRUE(testsupport::WaitFor([&] { return tracked; })) << "the drag never ended";
    EXPECT_TRUE(released);
    EXPECT_EQ(ShapeHandles(*line), (std::vector<LongPoint>{Pt(60, 80), Pt(200, 110)}));
}

TEST_F(ViewTrackTest, EscapeCancelsTheDragAndRestoresTheImageByteForByte)
{
    // Selected, so the drag also takes the handles down and puts them back.
    View().SelectShape(line, false, false);
    Settle();
    const std::vector<unsigned char> before = Image();
    const wxPoint handle = ScreenOf(Pt(160, 80));
    bool drawnDuringDrag = false;
    testsupport::CInputPlayer player({
        [&](wxUIActionSimulator& sim) { sim.MouseMove(handle); },
        [&](wxUIActionSimulator& sim) { sim.MouseDown(); },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(handle + wxPoint(30, 40)); },
        [&](wxUIActionSimulator&) { drawnDuringDrag = Image() != before; },
        [&](wxUIActionSimulator& sim) { sim.Char(WXK_ESCAPE); },
        [&](wxUIActionSimulator& sim) { sim.MouseUp(); },
    });
    player.Play();
    ASSERT_TRUE(testsupport::WaitFor([&] { return tracked && player.Done(); })) << "the drag never ended";
    Settle();
    EXPECT_FALSE(released);
    EXPECT_TRUE(drawnDuringDrag);
    EXPECT_EQ(ShapeHandles(*line).at(1), Pt(160, 80));
    EXPECT_TRUE(Image() == before);
}

} // namespace
