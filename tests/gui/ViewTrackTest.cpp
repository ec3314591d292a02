// A handle drag on a real drawing view: simulated input from a timer drives the tracking loop
// nested in the view's mouse handler, a release moves the line's end, Esc leaves the drawing
// and the view's image exactly as they were.

#include "document/ZandrelDoc.h"
#include "shapes/QVLineShape.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstring>
#include <vector>

namespace {

LongPoint Pt(int x, int y)
{
    return {x * kFixedOne, y * kFixedOne};
}

std::vector<unsigned char> Image(CSurfaceWindow* window)
{
    cairo_surface_t* s = window->GetBackingSurface();
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    return {data, data + cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s)};
}

class ViewTrackTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(doc.OnNewDocument());
        line = new CQVLineShape(Pt(60, 80), Pt(160, 80), 0);
        doc.AddShape(line, nullptr);

        frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(60, 60), wxSize(520, 420));
        window = new CViewWindow(frame);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(testsupport::WaitFor([&] { return window->IsShownOnScreen(); }));
        // No ruler marks follow the pointer over the image.
        doc.m_showRulers = false;
        window->GetView().OnInitialUpdate(doc);
        // Points go where the pointer puts them: no grid and no object snap.
        doc.m_snapToObject = false;
        window->GetView().SetSnapMode(0);
        window->SetFocus();
        // A press on the view picks up the line's end.
        window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            const POINT scroll = window->GetView().GetScrollOrigin(true);
            const POINT down{event.GetX() + scroll.x, event.GetY() + scroll.y};
            const RECT clip = window->GetView().GetDrawingClipRect();
            released = line->TrackHandle(1, down, &window->GetView(), &clip);
            tracked = true;
        });
        Settle();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
    }
    // Paints what is pending and lets the display catch up.
    void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            window->Update();
            wxTheApp->Yield(true);
        }
    }
    // The screen position of a drawing point.
    wxPoint ScreenOf(const LongPoint& p)
    {
        const POINT view = window->GetView().GetMapper().PointToView(p);
        const POINT scroll = window->GetView().GetScrollOrigin(true);
        return window->ClientToScreen(wxPoint(view.x - scroll.x, view.y - scroll.y));
    }

    CZandrelDoc doc;
    CQVLineShape* line = nullptr; // owned by the document
    wxFrame* frame = nullptr;
    CViewWindow* window = nullptr;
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
    LongPoint end{};
    line->GetShapePoint(&end, 1);
    EXPECT_EQ(end, Pt(200, 110));
    LongPoint start{};
    line->GetShapePoint(&start, 0);
    EXPECT_EQ(start, Pt(60, 80));
}

TEST_F(ViewTrackTest, EscapeCancelsTheDragAndRestoresTheImageByteForByte)
{
    // Selected, so the drag also takes the handles down and puts them back.
    window->GetView().SelectShape(line, false, false);
    Settle();
    const std::vector<unsigned char> before = Image(window);
    const wxPoint handle = ScreenOf(Pt(160, 80));
    bool drawnDuringDrag = false;
    testsupport::CInputPlayer player({
        [&](wxUIActionSimulator& sim) { sim.MouseMove(handle); },
        [&](wxUIActionSimulator& sim) { sim.MouseDown(); },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(handle + wxPoint(30, 40)); },
        [&](wxUIActionSimulator&) { drawnDuringDrag = Image(window) != before; },
        [&](wxUIActionSimulator& sim) { sim.Char(WXK_ESCAPE); },
        [&](wxUIActionSimulator& sim) { sim.MouseUp(); },
    });
    player.Play();
    ASSERT_TRUE(testsupport::WaitFor([&] { return tracked && player.Done(); })) << "the drag never ended";
    Settle();
    EXPECT_FALSE(released);
    EXPECT_TRUE(drawnDuringDrag);
    LongPoint end{};
    line->GetShapePoint(&end, 1);
    EXPECT_EQ(end, Pt(160, 80));
    EXPECT_TRUE(Image(window) == before);
}

} // namespace
