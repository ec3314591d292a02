// Attach, Add and Subtract clicked on the accessory palette of a drawing window with real
// input, each then undone by Ctrl+Z; Link and Unlink clicked there, then at two shapes' shared
// vertex.

#include "app/palettes/AccPalette.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/palettes/PaletteState.h"
#include "app/palettes/PaletteToolBar.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/text/StringTable.h"
#include "tools/OperationContexts.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using testsupport::NewLine;
using testsupport::NewRect;
using testsupport::PolygonVertices;

using testsupport::CStepPlayer;

void CtrlKey(wxUIActionSimulator& sim, int key)
{
    sim.KeyDown(WXK_CONTROL);
    sim.Char(key);
    sim.KeyUp(WXK_CONTROL);
}

void CtrlZ(wxUIActionSimulator& sim)
{
    CtrlKey(sim, 'Z');
}

// A regular polygon of n vertices and radius r about (cx, cy) points: a circle as a polygon.
CQVShape* RoundPolygon(int n, double cx, double cy, double r)
{
    std::vector<LongPoint> vertices(std::size_t(n), LongPoint{});
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        vertices[std::size_t(i)] = {DoubleToFixed(cx + r * std::cos(a)), DoubleToFixed(cy + r * std::sin(a))};
    }
    return testsupport::NewPolygon(vertices);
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

    // The screen point of the accessory palette's button, the palette floating and shown.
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
                if (PolygonVertices(*shape).has_value())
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
        player.Finish();
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";
    }
};

// The accessory palette's buttons: 1 attach, 3 add, 4 subtract.
TEST_F(ShapeOperationsProgramTest, AttachFromThePaletteThenCtrlZ)
{
    OpenDrawing({NewLine(20, 20, 120, 20), NewLine(120, 20, 120, 100)});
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
    OpenDrawing({NewLine(40, 40, 160, 40), NewLine(160, 40, 160, 140)});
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
    player.Finish([&] {
        if (links() == 2 && undoAfterLink.empty())
            undoAfterLink = undoTexts();
    });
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
    OpenDrawing({NewLine(40, 40, 160, 40), NewLine(160, 40, 160, 140)});
    view->ClearSelection(true);
    view->RunCommand(kPickLink);
    ASSERT_EQ(view->GetPickMode(), kPickLink);
    const wxPoint away = ScreenOf(100, 100);
    CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { Click(s, away); }},
        {[&] { return view->GetPickMode() == 0; }, [](wxUIActionSimulator&) {}},
    });
    player.Play();
    player.Finish();
    ASSERT_TRUE(player.Done());
    EXPECT_EQ(Layer().m_links.GetCount(), 0);
    EXPECT_TRUE(view->GetUndoItems().empty());
}

// Two circles of 2,000 vertices as polygons, cut and pasted back with the keyboard (the paste
// selects both), united with the palette's Add, undone with one Ctrl+Z, selected again with
// Ctrl+A and cut with Subtract, undone again. Radius 100, centres 60 apart: the union is two
// discs less their lens, the cut one disc less the lens.
TEST_F(ShapeOperationsProgramTest, TwoThousandVertexCirclesAddAndSubtractInOneUndoStepEach)
{
    constexpr int kVertices = 2000;
    OpenDrawing({RoundPolygon(kVertices, 150, 150, 100), RoundPolygon(kVertices, 210, 150, 100)});
    view->DeselectAll();
    const double r = 100, d = 60;
    const double lens = 2 * r * r * std::acos(d / (2 * r)) - d / 2 * std::sqrt(4 * r * r - d * d);
    const double disc = M_PI * r * r;
    // The polygons' area falls short of the discs' by about a millionth.
    const double tolerance = 1e-5 * disc;

    const wxPoint add = PaletteButton(3);
    const wxPoint subtract = PaletteButton(4);
    const wxPoint empty = ScreenOf(20, 20);
    const auto shapes = [this] { return Layer().m_shapes.size(); };
    const auto circles = [&] {
        std::size_t n = 0;
        for (CQVShape* shape : Layer().m_shapes)
            if (PolygonVertices(*shape) == std::size_t(kVertices))
                ++n;
        return n;
    };
    const auto selected = [this] { return view->GetSelection().size(); };
    const auto focus = [this] {
        frame->Raise();
        viewWindow->SetFocus();
    };
    std::size_t undoBefore = 0;
    std::vector<double> areas;
    const auto record = [&] {
        double sum = 0;
        for (CQVShape* shape : Layer().m_shapes)
            sum += std::fabs(testsupport::ShapeArea(*shape));
        areas.push_back(sum);
        undoBefore = view->GetUndoItems().size();
    };
    std::size_t undoAfterAdd = 0;
    std::size_t undoAfterSubtract = 0;
    CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { Click(s, empty); }},
        {nullptr, [&](wxUIActionSimulator& s) { focus(); CtrlKey(s, 'A'); }},
        {[&] { return selected() == 2; }, [&](wxUIActionSimulator& s) { CtrlKey(s, 'X'); }},
        {[&] { return shapes() == 0; }, [&](wxUIActionSimulator& s) { CtrlKey(s, 'V'); }},
        {[&] { return shapes() == 2 && circles() == 2 && selected() == 2; },
         [&](wxUIActionSimulator& s) {
             record();
             Click(s, add);
         }},
        {[&] { return shapes() == 1 && circles() == 0; },
         [&](wxUIActionSimulator& s) {
             undoAfterAdd = view->GetUndoItems().size() - undoBefore;
             record();
             focus();
             CtrlZ(s);
         }},
        // The undo brings the circles back selected: a click on empty paper first, so that the
        // next step starts only once Ctrl+A has been handled.
        {[&] { return shapes() == 2 && circles() == 2; }, [&](wxUIActionSimulator& s) { Click(s, empty); }},
        {[&] { return selected() == 0; }, [&](wxUIActionSimulator& s) { focus(); CtrlKey(s, 'A'); }},
        {[&] { return selected() == 2; },
         [&](wxUIActionSimulator& s) {
             record();
             Click(s, subtract);
         }},
        {[&] { return shapes() == 2 && circles() == 1; },
         [&](wxUIActionSimulator& s) {
             undoAfterSubtract = view->GetUndoItems().size() - undoBefore;
             record();
             focus();
             CtrlZ(s);
         }},
        {[&] { return shapes() == 2 && circles() == 2; }, [&](wxUIActionSimulator&) { record(); }},
    });
    player.Play();
    player.Finish();
    ASSERT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";
    ASSERT_EQ(areas.size(), 5u);
    EXPECT_NEAR(areas[0], 2 * disc, tolerance);
    EXPECT_NEAR(areas[1], 2 * disc - lens, tolerance) << "the united outline";
    EXPECT_EQ(undoAfterAdd, 1u);
    // The cutter stays beside the cut disc.
    EXPECT_NEAR(areas[3], disc + (disc - lens), tolerance) << "the cutter and the cut disc";
    EXPECT_EQ(undoAfterSubtract, 1u);
    EXPECT_NEAR(areas[4], 2 * disc, tolerance);
}

} // namespace
