// Attach, Add and Subtract clicked on the accessory palette of a drawing window with real
// input, each then undone by Ctrl+Z; Link and Unlink clicked there, then at two shapes' shared
// vertex.

#include "app/AccPalette.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PaletteState.h"
#include "app/PaletteToolBar.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/StringTable.h"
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

    // The screen point of the accessory palette's button, the palette floating beside the
    // main window.
    wxPoint PaletteButton(int button)
    {
        auto* palette = dynamic_cast<CAccPalette*>(frame->GetPalette(kAccPalette));
        EXPECT_NE(palette, nullptr);
        if (palette == nullptr)
            return {};
        palette->FloatAt(wxPoint(760, 80));
        palette->ShowPalette(true);
        EXPECT_TRUE(testsupport::WaitFor([&] { return palette->GetBar()->IsShownOnScreen(); }));
        const RECT r = palette->GetBar()->GetItemRect(button);
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    // Clicks the palette's button and waits for the drawing to hold `after` shapes, one of them
    // the polygon the command made; then Ctrl+Z must bring back the `before` shapes drawn.
    void ClickThenUndo(int button, std::size_t before, std::size_t after)
    {
        const wxPoint at = PaletteButton(button);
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

// Link (button 10) joins the two lines' shared corner with one click there, Unlink (button 11)
// parts it again; each is one undo step named after it, and each button is enabled only when
// it has something to work on.
TEST_F(ShapeOperationsProgramTest, LinkAndUnlinkFromThePaletteJoinAndPartTwoVertices)
{
    OpenDrawing({Line(40, 40, 160, 40), Line(160, 40, 160, 140)});
    view->ClearSelection(true);
    const wxPoint link = PaletteButton(10), unlink = PaletteButton(11);
    const wxPoint corner = ScreenOf(160, 40);
    const auto links = [this] { return Layer().m_links.GetCount(); };
    // The undo steps by their texts.
    const auto undoTexts = [this] {
        std::vector<std::string> texts;
        for (const auto& item : view->GetUndoItems())
            texts.push_back(LoadString(UINT(item.action)));
        return texts;
    };
    EXPECT_TRUE(IsEnabled(kPickLink));
    EXPECT_FALSE(IsEnabled(kPickUnlink));

    CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { Click(s, link); }},
        {[&] { return view->GetPickMode() == kPickLink; }, [&](wxUIActionSimulator& s) { Click(s, corner); }},
        {[&] { return links() == 2 && view->GetPickMode() == 0; },
         [&](wxUIActionSimulator& s) { Click(s, unlink); }},
        {[&] { return view->GetPickMode() == kPickUnlink; }, [&](wxUIActionSimulator& s) { Click(s, corner); }},
        {[&] { return links() == 0 && view->GetPickMode() == 0; }, [](wxUIActionSimulator&) {}},
    });
    std::vector<std::string> undoAfterLink;
    player.Play();
    testsupport::WaitFor(
        [&] {
            if (links() == 2 && undoAfterLink.empty())
                undoAfterLink = undoTexts();
            return player.Done() || player.TimedOut();
        },
        std::chrono::seconds(90));
    player.Stop();
    ASSERT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";

    EXPECT_EQ(undoAfterLink, std::vector<std::string>{"Link"});
    EXPECT_EQ(undoTexts(), (std::vector<std::string>{"Link", "Unlink"}));
    EXPECT_FALSE(IsEnabled(kPickUnlink));

    // Undoing the unlink brings the joined corner back; undoing the link parts it.
    view->OnEditUndo();
    EXPECT_EQ(links(), 2);
    view->OnEditUndo();
    EXPECT_EQ(links(), 0);
}

// A click in link mode away from any vertex joins nothing and leaves no undo step.
TEST_F(ShapeOperationsProgramTest, LinkClickAwayFromVerticesLeavesNoUndoStep)
{
    OpenDrawing({Line(40, 40, 160, 40), Line(160, 40, 160, 140)});
    view->ClearSelection(true);
    view->RunCommand(kPickLink);
    ASSERT_EQ(view->GetPickMode(), kPickLink);
    const wxPoint away = ScreenOf(100, 100);
    CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { Click(s, away); }},
        {[&] { return view->GetPickMode() == 0; }, [](wxUIActionSimulator&) {}},
    });
    player.Play();
    testsupport::WaitFor([&] { return player.Done() || player.TimedOut(); }, std::chrono::seconds(60));
    player.Stop();
    ASSERT_TRUE(player.Done());
    EXPECT_EQ(Layer().m_links.GetCount(), 0);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

} // namespace
