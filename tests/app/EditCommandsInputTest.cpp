// Duplicate and Repeated Paste in a drawing window of the main window, driven by real keys and
// clicks on the test display through the X clipboard; each checks the drawing and what the
// window shows.

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "tools/OperationContexts.h"
#include "view/AppServices.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>

#include "support/ScreenShot.h"

namespace editCommandsInputTest {

namespace {

using testsupport::CStepPlayer;
using testsupport::ShapeExtents;
using Sim = wxUIActionSimulator;

constexpr unsigned long kRed = 0xFF0000;

CQVShape* RedRect(int l, int t, int r, int b)
{
    CQVShape* shape = testsupport::NewRect(l, t, r, b);
    testsupport::SetFillColor(*shape, RGB(255, 0, 0));
    testsupport::SetPenColor(*shape, RGB(255, 0, 0));
    return shape;
}

LongPoint TopLeft(CQVShape* shape)
{
    const LongRect r = ShapeExtents(*shape);
    return {r.left, r.top};
}

LongPoint ShapeCentre(CQVShape* shape)
{
    const LongRect r = ShapeExtents(*shape);
    return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

void WithControl(Sim& s, int key)
{
    s.KeyDown(WXK_CONTROL);
    s.Char(key);
    s.KeyUp(WXK_CONTROL);
}

bool ShapeListOnClipboard()
{
    if (!wxTheClipboard->Open())
        return false;
    const bool there = wxTheClipboard->IsSupported(wxDataFormat(kShapeClipboardFormat));
    wxTheClipboard->Close();
    return there;
}

class EditCommandsInputTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped())
            return;
        InstallOperationContexts();
        frame->SetSize(wxRect(20, 20, 1100, 900));
    }
    void TearDown() override
    {
        // Off the screen at once, so the next test reads its own window only.
        if (frame)
            frame->Hide();
        CMainFrameTest::TearDown();
        SetOperationContextFactory(nullptr);
    }

    // A drawing window holding the shapes, all selected, without object snap and with the grid
    // given as points a step (0: none).
    void OpenDrawing(const std::vector<CQVShape*>& shapes, int gridStep)
    {
        auto doc = NewDrawing();
        doc->m_snapToObject = false;
        for (CQVShape* shape : shapes)
            doc->AddShape(shape, nullptr);
        doc->SetModifiedFlag(false);
        ShowDrawing(std::move(doc));
        ASSERT_TRUE(testsupport::WaitFor([&] { return viewWindow->IsShownOnScreen(); }));
        view->SetSnapGrid(gridStep, 1);
        for (CQVShape* shape : shapes)
            view->SelectShape(shape, true);
    }

    // Plays the steps and expects every one of them to come.
    void Play(std::vector<CStepPlayer::Step> steps)
    {
        CStepPlayer player(std::move(steps));
        player.Play();
        // The loop of the running program: events, then the idle pass (menus, deferred work).
        player.Finish([] { wxTheApp->ProcessIdle(); });
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready; " << player.Timeline();
    }

    void Focus()
    {
        frame->Raise();
        viewWindow->SetFocus();
    }
    const CQVShapeArray& Shapes() const { return view->GetDocument()->GetActiveLayer()->m_shapes; }
    // The front-most shape.
    CQVShape* Front() const { return Shapes().empty() ? nullptr : Shapes().front(); }

    // Where the drawing's point is on the screen.
    using CMainFrameTest::ScreenOf;
    wxPoint ScreenOf(const LongPoint& p) { return ScreenOf(FixedToDouble(p.x), FixedToDouble(p.y)); }
    static bool RedOnScreenAt(const wxPoint& at)
    {
        const testsupport::CScreenShot shot;
        return shot.IsOk() && shot.Pixel(at.x, at.y) == kRed;
    }
    static bool PointerAt(const wxPoint& at) { return wxGetMousePosition() == at; }

};

TEST_F(EditCommandsInputTest, DuplicateThenADragThenDuplicateRepeatsTheOffsetAndTheDrag)
{
    CQVShape* source = RedRect(40, 40, 160, 100);
    // A quarter-inch grid: the offset is one step, and the copy is grabbed on a grid point and
    // dragged by whole steps (a placement snaps its displacement to the grid).
    OpenDrawing({source}, 18);
    const Fixed step = IntToFixed(18);
    const LongRect sourceBox = ShapeExtents(*source);
    CQVShape* copy = nullptr;
    LongPoint copiedAt;
    wxPoint grab;
    wxPoint to;
    Play({
        {nullptr,
         [&](Sim& s) {
             Focus();
             WithControl(s, 'D');
         }},
        {[&] {
             return Shapes().size() == 2 && view->IsShapeSelected(Front()) && !view->IsShapeSelected(source);
         },
         [&](Sim& s) {
             copy = Front();
             copiedAt = TopLeft(copy);
             LongPoint on = ShapeCentre(copy);
             view->SnapToGrid(&on);
             grab = ScreenOf(on);
             to = ScreenOf(on + LongPoint{2 * step, step});
             s.MouseMove(grab);
         }},
        {[&] { return PointerAt(grab); }, [](Sim& s) { s.MouseDown(); }},
        {nullptr, [&](Sim& s) { s.MouseMove((grab + to) / 2); }},
        {nullptr, [&](Sim& s) { s.MouseMove(to); }},
        {nullptr, [](Sim& s) { s.MouseUp(); }},
        {[&] { return TopLeft(copy) != copiedAt; },
         [&](Sim& s) {
             Focus();
             WithControl(s, 'D');
         }},
        {[&] { return Shapes().size() == 3 && RedOnScreenAt(ScreenOf(ShapeCentre(Front()))); }, [](Sim&) {}},
    });
    ASSERT_EQ(3u, Shapes().size());
    const LongPoint offset = copiedAt - TopLeft(source);
    const LongPoint dragged = TopLeft(copy) - copiedAt;
    EXPECT_EQ((LongPoint{step, step}), offset) << "the first copy sits one grid step away";
    EXPECT_EQ((LongPoint{2 * step, step}), dragged);
    // The second copy: the offset and the drag on from the dragged copy.
    EXPECT_EQ(offset + dragged, TopLeft(Front()) - TopLeft(copy));
    EXPECT_EQ(sourceBox, ShapeExtents(*source)) << "the source stays";
}

TEST_F(EditCommandsInputTest, RepeatedPastePlacesAtEachClickUntilAnAltClickBringsBackTheArrow)
{
    CQVShape* source = RedRect(40, 40, 160, 100);
    OpenDrawing({source}, 0); // no grid: a paste lands on the click itself
    const LongPoint targets[3] = {{IntToFixed(260), IntToFixed(160)},
                                  {IntToFixed(420), IntToFixed(240)},
                                  {IntToFixed(300), IntToFixed(320)}};
    wxPoint pointer;
    bool menuOpen = false;
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& e) {
        e.Skip();
        menuOpen = true;
    });
    const auto moveTo = [&](int i) {
        return CStepPlayer::Step{nullptr, [&, i](Sim& s) {
                                     pointer = ScreenOf(targets[i]);
                                     s.MouseMove(pointer);
                                 }};
    };
    std::vector<CStepPlayer::Step> steps{
        {nullptr,
         [&](Sim& s) {
             Focus();
             WithControl(s, 'C');
         }},
        // Edit's Paste Options drop-down beside the pointer: its second command.
        {[] { return ShapeListOnClipboard(); },
         [&](Sim& s) {
             s.MouseMove(ScreenOf(targets[0]));
             frame->CallAfter([this] { frame->ShowRibbonItemMenu(40200); });
         }},
        {[&] { return menuOpen; }, [](Sim& s) { s.Char(WXK_DOWN); }},
        {nullptr, [](Sim& s) { s.Char(WXK_DOWN); }},
        {nullptr, [](Sim& s) { s.Char(WXK_RETURN); }},
    };
    const auto append = [&](std::vector<CStepPlayer::Step> more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    steps.push_back({[&] { return view->GetCurrentTool() == kToolRepeatedPaste; }, [](Sim&) {}});
    for (int i = 0; i < 2; ++i)
        append({moveTo(i),
                {[&] { return PointerAt(pointer); }, [](Sim& s) { s.MouseClick(); }},
                {[&, i] { return Shapes().size() == std::size_t(2 + i); }, [](Sim&) {}}});
    append({moveTo(2),
            // The view asks for Alt when it handles the click: Alt stays down until then.
            {[&] { return PointerAt(pointer); }, [](Sim& s) { s.KeyDown(WXK_ALT); }},
            {nullptr, [](Sim& s) { s.MouseClick(); }},
            {[&] { return view->GetCurrentTool() == kToolArrow || Shapes().size() > 3; },
             [](Sim& s) { s.KeyUp(WXK_ALT); }},
            {[&] { return view->GetCurrentTool() == kToolArrow; }, [](Sim&) {}}});
    Play(std::move(steps));

    // Two copies, the later in front, each with its datum on its click; the Alt-click placed none.
    ASSERT_EQ(3u, Shapes().size());
    auto it = Shapes().begin();
    for (int i = 1; i >= 0; --i, ++it) {
        SCOPED_TRACE(i);
        CQVShape* pasted = *it;
        ASSERT_NE(source, pasted);
        EXPECT_EQ(targets[i], testsupport::ShapeDatum(*pasted));
        EXPECT_EQ(ShapeExtents(*source).right - ShapeExtents(*source).left,
                  ShapeExtents(*pasted).right - ShapeExtents(*pasted).left);
        EXPECT_TRUE(testsupport::WaitFor([&] { return RedOnScreenAt(ScreenOf(ShapeCentre(pasted))); }));
    }
}

} // namespace

} // namespace editCommandsInputTest
