// The arrow tool on a real drawing view: simulated input from a timer reaches the drag loop
// nested in the view's mouse handler through the window's own mouse events; the rectangle
// moves by whole grid steps, Undo puts it back, and the window's image is what a full
// repaint gives.

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVRectangle.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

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
    std::vector<unsigned char> bytes(data, data + cairo_image_surface_get_stride(s) *
                                                      cairo_image_surface_get_height(s));
    for (std::size_t i = 3; i < bytes.size(); i += 4)
        bytes[i] = 0;
    return bytes;
}

class ViewPointingTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(doc.OnNewDocument());
        rect = new CQVRectangle(CQVRectangle::kCornered);
        const LongRect box{Pt(60, 60).x, Pt(60, 60).y, Pt(120, 100).x, Pt(120, 100).y};
        for (int i = 0; i < 4; ++i)
            rect->corners[i] = box.GetCorner(i);
        rect->fill = FillModel(kAttrColor, std::int32_t(RGB(0, 0, 255)));
        rect->UpdateExtents();
        doc.AddShape(rect, nullptr);
        doc.m_snapToObject = false;

        frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(60, 60), wxSize(520, 420));
        window = new CViewWindow(frame);
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(testsupport::WaitFor([&] { return window->IsShownOnScreen(); }));
        window->GetView().OnInitialUpdate(doc);
        window->GetView().SetSnapGrid(10, 1);
        window->SetFocus();
        Settle();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
    }
    void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            window->Update();
            wxTheApp->Yield(true);
        }
    }
    wxPoint ScreenOf(const LongPoint& p)
    {
        const POINT view = window->GetView().GetMapper().PointToView(p);
        const POINT scroll = window->GetView().GetScrollOrigin(true);
        return window->ClientToScreen(wxPoint(view.x - scroll.x, view.y - scroll.y));
    }
    // The image after the whole window is painted again.
    std::vector<unsigned char> Repainted()
    {
        window->Refresh();
        Settle();
        return Image(window);
    }

    CZandrelDoc doc;
    CQVRectangle* rect = nullptr; // owned by the document
    wxFrame* frame = nullptr;
    CViewWindow* window = nullptr;
};

TEST_F(ViewPointingTest, AGridSnappedDragMovesWholeStepsAndUndoPutsItBack)
{
    const wxPoint at = ScreenOf(Pt(90, 80));
    const wxPoint to = ScreenOf(Pt(123, 84));
    bool pressed = false;
    testsupport::CInputPlayer player({
        [&](wxUIActionSimulator& sim) { sim.MouseMove(at); },
        [&](wxUIActionSimulator& sim) { sim.MouseDown(); },
        [&](wxUIActionSimulator& sim) {
            pressed = true;
            sim.MouseMove(at + wxPoint(5, 2));
        },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(to); },
        [&](wxUIActionSimulator& sim) { sim.MouseMove(to); },
        [&](wxUIActionSimulator& sim) { sim.MouseUp(); },
    });
    player.Play();
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return player.Done() && !window->GetView().GetUndoItems().empty();
    })) << "the drag never ended";
    Settle();
    ASSERT_TRUE(pressed);
    CZandrelView& view = window->GetView();
    ASSERT_EQ(view.GetSelection().size(), 1u);
    EXPECT_EQ(view.GetSelection().front(), rect);
    const LongRect moved = *rect->GetExtents();
    EXPECT_EQ(moved.left - Pt(60, 0).x, Pt(30, 0).x);
    EXPECT_EQ(moved.top, Pt(0, 60).y);
    ASSERT_EQ(view.GetUndoItems().size(), 1u);
    EXPECT_EQ(view.GetUndoItems()[0].action, kUndoMove);
    const std::vector<unsigned char> after = Image(window);
    EXPECT_TRUE(after == Repainted());

    view.OnEditUndo();
    Settle();
    EXPECT_EQ(*doc.GetActiveLayer()->m_shapes[0]->GetExtents(),
              (LongRect{Pt(60, 60).x, Pt(60, 60).y, Pt(120, 100).x, Pt(120, 100).y}));
    const std::vector<unsigned char> undone = Image(window);
    EXPECT_TRUE(undone == Repainted());
}

} // namespace
