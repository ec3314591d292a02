// Attach, Add and Subtract clicked on the accessory palette of a drawing window with real
// input, each then undone by Ctrl+Z.

#include "app/AccPalette.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PaletteState.h"
#include "app/PaletteToolBar.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "tools/OperationContexts.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "../gui/GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::CStepPlayer;

void Click(wxUIActionSimulator& sim, const wxPoint& at)
{
    sim.MouseMove(at);
    sim.MouseClick();
}

void CtrlZ(wxUIActionSimulator& sim)
{
    sim.KeyDown(WXK_CONTROL);
    sim.Char('Z');
    sim.KeyUp(WXK_CONTROL);
}

CQVShape* Rect(int l, int t, int r, int b)
{
    auto* shape = new CQVRectangle(CQVRectangle::kCornered);
    const LongRect box{IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
    for (int i = 0; i < 4; ++i)
        shape->corners[i] = box.GetCorner(i);
    shape->UpdateExtents();
    return shape;
}

CQVShape* Line(int x1, int y1, int x2, int y2)
{
    auto* line = new CQVLineShape({IntToFixed(x1), IntToFixed(y1)}, {IntToFixed(x2), IntToFixed(y2)}, 0);
    line->UpdateExtents();
    return line;
}

class ShapeOperationsProgramTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        previousInteraction = &AppUserInteraction();
        SetAppUserInteraction(&messages);
        InstallOperationContexts();
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
        frame->SetSize(wxRect(40, 40, 700, 500));
        frame->Show();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
        SetOperationContextFactory(nullptr);
        SetAppUserInteraction(previousInteraction);
    }

    // A drawing window holding the shapes (the last in front), all selected.
    void OpenDrawing(const std::vector<CQVShape*>& shapes)
    {
        auto doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        for (CQVShape* shape : shapes)
            doc->AddShape(shape, nullptr);
        doc->SetModifiedFlag(false);
        CChildFrame* child = frame->CreateChildFrame();
        viewWindow = child->CreateView(std::move(doc));
        wxTheApp->Yield(true);
        view = &child->GetViewWindow()->GetView();
        for (CQVShape* shape : shapes)
            view->SelectShape(shape, true);
    }

    // Clicks the palette's button and waits for the drawing to hold `after` shapes, one of them
    // the polygon the command made; then Ctrl+Z must bring back the `before` shapes drawn.
    void ClickThenUndo(int button, std::size_t before, std::size_t after)
    {
        auto* palette = dynamic_cast<CAccPalette*>(frame->GetPalette(kAccPalette));
        ASSERT_NE(palette, nullptr);
        palette->FloatAt(wxPoint(760, 80));
        palette->ShowPalette(true);
        ASSERT_TRUE(testsupport::WaitFor([&] { return palette->GetBar()->IsShownOnScreen(); }));
        const RECT r = palette->GetBar()->GetItemRect(button);
        const wxPoint at =
            palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        const auto count = [this] { return view->GetDocument()->GetActiveLayer()->m_shapes.size(); };
        const auto made = [this] {
            for (CQVShape* shape : view->GetDocument()->GetActiveLayer()->m_shapes)
                if (shape->IsKindOf(RUNTIME_CLASS(CQVPolygonShape)))
                    return true;
            return false;
        };
        ASSERT_EQ(count(), before);
        CStepPlayer player({
            {nullptr, [&](wxUIActionSimulator& s) { Click(s, at); }},
            {[&] { return count() == after && made() && !view->GetUndoItems().empty(); },
             [&](wxUIActionSimulator& s) {
                 frame->Raise();
                 viewWindow->SetFocus();
                 CtrlZ(s);
             }},
            {[&] { return count() == before && !made(); }, [](wxUIActionSimulator&) {}},
        });
        player.Play();
        testsupport::WaitFor([&] { return player.Done() || player.TimedOut(); }, std::chrono::seconds(90));
        player.Stop();
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";
    }

    testsupport::CMessageRecorder messages;
    CDocUserInteraction* previousInteraction = nullptr;
    CMainFrame* frame = nullptr;
    CZandrelView* view = nullptr;
    wxWindow* viewWindow = nullptr;
};

// The accessory palette's buttons: 1 attach, 3 add, 4 subtract.
TEST_F(ShapeOperationsProgramTest, AttachFromThePaletteThenCtrlZ)
{
    OpenDrawing({Line(20, 20, 120, 20), Line(120, 20, 120, 100)});
    ClickThenUndo(1, 2, 1);
}

TEST_F(ShapeOperationsProgramTest, AddFromThePaletteThenCtrlZ)
{
    OpenDrawing({Rect(20, 20, 120, 100), Rect(80, 60, 200, 160)});
    ClickThenUndo(3, 2, 1);
}

TEST_F(ShapeOperationsProgramTest, SubtractFromThePaletteThenCtrlZ)
{
    // The front rectangle cuts a corner off the back one and stays.
    OpenDrawing({Rect(20, 20, 120, 100), Rect(80, 60, 200, 160)});
    ClickThenUndo(4, 2, 2);
}

} // namespace
