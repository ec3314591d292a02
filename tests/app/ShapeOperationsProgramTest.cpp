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

#include "MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::CStepPlayer;

void CtrlZ(wxUIActionSimulator& sim)
{
    sim.KeyDown(WXK_CONTROL);
    sim.Char('Z');
    sim.KeyUp(WXK_CONTROL);
}

CQVShape* Line(int x1, int y1, int x2, int y2)
{
    auto* line = new CQVLineShape({IntToFixed(x1), IntToFixed(y1)}, {IntToFixed(x2), IntToFixed(y2)}, 0);
    line->UpdateExtents();
    return line;
}

class ShapeOperationsProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        InstallOperationContexts();
        CMainFrameTest::SetUp();
    }
    void TearDown() override
    {
        CMainFrameTest::TearDown();
        SetOperationContextFactory(nullptr);
    }

    // A drawing window holding the shapes (the last in front), all selected.
    void OpenDrawing(const std::vector<CQVShape*>& shapes)
    {
        auto doc = NewDrawing();
        for (CQVShape* shape : shapes)
            doc->AddShape(shape, nullptr);
        doc->SetModifiedFlag(false);
        ShowDrawing(std::move(doc));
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
        const auto count = [this] { return Layer().m_shapes.size(); };
        const auto made = [this] {
            for (CQVShape* shape : Layer().m_shapes)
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
};

// The accessory palette's buttons: 1 attach, 3 add, 4 subtract.
TEST_F(ShapeOperationsProgramTest, AttachFromThePaletteThenCtrlZ)
{
    OpenDrawing({Line(20, 20, 120, 20), Line(120, 20, 120, 100)});
    ClickThenUndo(1, 2, 1);
}

TEST_F(ShapeOperationsProgramTest, AddFromThePaletteThenCtrlZ)
{
    OpenDrawing({NewRect(20, 20, 120, 100), NewRect(80, 60, 200, 160)});
    ClickThenUndo(3, 2, 1);
}

TEST_F(ShapeOperationsProgramTest, SubtractFromThePaletteThenCtrlZ)
{
    // The front rectangle cuts a corner off the back one and stays.
    OpenDrawing({NewRect(20, 20, 120, 100), NewRect(80, 60, 200, 160)});
    ClickThenUndo(4, 2, 2);
}

} // namespace
