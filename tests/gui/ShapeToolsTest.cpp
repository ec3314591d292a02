// The shape tools in a drawing view on the test display, driven by real input from a timer so
// that the tracking loop nested in the view's click receives it: each row chooses a tool,
// plays its gesture, waits until the drawing shows the shape, and then the view's image must
// be what a full repaint gives (the feedback took itself down). An arc cancelled half-way
// leaves nothing of its rubber band, and a shape moved behind another shows behind it once
// the button is released.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/palettes/PaletteState.h"
#include "app/palettes/ToolPalette.h"
#include "app/palettes/ToolPaletteBar.h"
#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "view/models/ShapeToolDialogs.h"

#include "ViewWindowTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/ScreenShot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::Pt;
using testsupport::WaitFor;

class ShapeToolsTest : public testsupport::CViewWindowTest {
protected:
    void Open()
    {
        doc = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        ShowInFrame(*doc);
        View().SetSnapGrid(0, 0);
    }
    CLayer& Layer() { return doc->GetLayer(0); }
    CQVShape* Made() { return Layer().m_shapes.empty() ? nullptr : Layer().m_shapes[0]; }
    int Handles() { return Made() != nullptr ? Made()->GetNumShapeHandles() : 0; }
    // What a failure needs to tell apart: the shapes made, the text being edited and who has the keys.
    std::string State()
    {
        std::string text = std::to_string(Layer().m_shapes.size()) + " shapes";
        if (View().IsEditingText()) {
            CStyledText typed;
            View().GetInplaceEdit().GetText(typed);
            text += ", editing \"" + typed.GetBytes() + "\"";
        }
        text += wxWindow::FindFocus() == window ? ", the view has the keys" : ", the view lacks the keys";
        text += wxGetActiveWindow() == frame ? "" : ", its frame is not the active window";
        return text;
    }

    std::unique_ptr<CZandrelDoc> doc;
};

TEST_F(ShapeToolsTest, GesturesMakeTheirShapesAndTheFeedbackLeavesNothingBehind)
{
    struct Row {
        const char* name;
        int tool;
        std::function<std::vector<Step>()> input;
        std::function<bool()> done;
        std::function<void()> check;
    };
    const std::vector<Row> rows{
        {"a Shift-drag with the rectangle tool makes a square that Ctrl+Z removes", 41017,
         [&] {
             return Join({{KeyDown(WXK_SHIFT)}, Drag(50, 50, 110, 80), {KeyUp(WXK_SHIFT)}});
         },
         [&] { return Made() != nullptr; },
         [&] {
             EXPECT_EQ(*Made()->GetExtents(),
                       (LongRect{Pt(50, 50).x, Pt(50, 50).y, Pt(80, 80).x, Pt(80, 80).y}));
             View().OnEditUndo();
             EXPECT_EQ(Layer().GetShapeCount(false), 0);
         }},
        {"polygon clicks closed by a double click", 41036,
         [&] {
             return Join(
                 {Drag(50, 50, 150, 50), Click(150, 120), {At(60, 130), DoubleClick()}});
         },
         [&] { return Made() != nullptr; },
         [&] {
             auto* polygon = dynamic_cast<CQVPolygonShape*>(Made());
             ASSERT_NE(polygon, nullptr);
             EXPECT_EQ(polygon->GetNumShapeHandles(), 4);
             EXPECT_TRUE(polygon->IsClosed());
         }},
        {"a Bezier press-drag-release, clicks and a double click", 41040,
         [&] {
             return Join({Drag(40, 60, 70, 40),
                          Click(120, 60),
                          Click(170, 110),
                          {At(220, 80), DoubleClick()}});
         },
         [&] { return Made() != nullptr; },
         [&] {
             ASSERT_NE(dynamic_cast<CQVBezierShape*>(Made()), nullptr);
             EXPECT_EQ(Handles(), 7);
         }},
        {"a freehand stroke of many moves", 41038,
         [&] {
             std::vector<Step> steps{At(40, 100), Down()};
             for (int i = 1; i <= 40; ++i)
                 steps.push_back(At(40 + 4 * i, 100 + (i % 5) * 3));
             steps.push_back(Up());
             return steps;
         },
         [&] { return Made() != nullptr; }, [&] { EXPECT_GE(Handles(), 20); }},
        {"the text tool dragged out, then typing shows in the new text", 41052,
         [&] {
             return Join({Drag(50, 50, 200, 120), {Char('a'), Char('b'), Char('c')}});
         },
         [&] {
             CStyledText typed;
             View().GetInplaceEdit().GetText(typed);
             return View().IsEditingText() && typed.GetLength() == 3;
         },
         [&] {
             View().EndTextEdit();
             auto* text = dynamic_cast<CQVText*>(Made());
             ASSERT_NE(text, nullptr);
             EXPECT_EQ(text->kind, CQVText::kFrame);
             EXPECT_EQ(text->styledText.GetLength(), 3);
         }},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Open();
        if (HasFatalFailure())
            return;
        View().OnToolCommand(row.tool);
        Settle();
        const bool handled = Play(row.input(), row.done);
        EXPECT_TRUE(handled) << "the input was not handled; " << State();
        if (handled) {
            Settle();
            row.check();
            EXPECT_EQ(LeftOver(), "");
        }
        CloseFrame();
    }
}

// The screen's colour at a drawing point, 0xRRGGBB.
unsigned long ScreenColour(const wxPoint& at)
{
    const testsupport::CScreenShot shot;
    EXPECT_TRUE(shot.IsOk());
    return shot.IsOk() ? shot.Pixel(at.x, at.y) : 0;
}

unsigned long Rgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

constexpr int kToolArc = 41032;
constexpr COLORREF kFront = RGB(200, 0, 0);
constexpr COLORREF kBack = RGB(0, 0, 200);

TEST_F(ShapeToolsTest, AShapeMovedBehindAnotherShowsBehindItOnceReleased)
{
    Open();
    // The layer's array runs from the front: the red square is in front of the blue one.
    CQVShape* back = testsupport::NewFilledRect(40, 40, 100, 100, kBack);
    Layer().InsertShape(0, back);
    Layer().InsertShape(0, testsupport::NewFilledRect(150, 40, 230, 120, kFront));
    window->InvalidateRect(nullptr, true); // shapes put in the layer behind the view's back
    View().SelectShape(back, false, false);
    Settle();

    // Dragged 100 points right, into the red square; the screen is read once the window has
    // painted for the first time since the drawing has the move: the screen reaches what the
    // image holds at the toolkit's next frame, not at once.
    bool paintedSinceMove = false;
    window->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        paintedSinceMove = paintedSinceMove || back->GetExtents()->left == Pt(140, 0).x;
        event.Skip();
    });
    unsigned long seen = 0;
    const bool handled = Play(Join(
        {Drag(70, 70, 170, 70),
         {When([&] { return paintedSinceMove; }, [&] { seen = ScreenColour(ScreenOf(Pt(170, 70))); })}}));
    ASSERT_TRUE(handled);
    EXPECT_EQ(back->GetExtents()->left, Pt(140, 0).x);
    EXPECT_EQ(seen, Rgb(kFront)) << std::hex << seen;
    Settle();
    EXPECT_EQ(ScreenColour(ScreenOf(Pt(170, 70))), Rgb(kFront));
    EXPECT_EQ(ScreenColour(ScreenOf(Pt(145, 70))), Rgb(kBack)); // the part left of the red square
    EXPECT_EQ(LeftOver(), "");
}

TEST_F(ShapeToolsTest, ACancelledArcLeavesNoRubberBand)
{
    Open();
    View().OnToolCommand(kToolArc);
    Settle();
    const std::vector<unsigned char> before = Image();
    // The radius dragged out and the sweep begun, then Escape. A busy display delivers the
    // input late: each step waits for what the one before it showed, the end for the gesture
    // to let the mouse go.
    bool drawn = false;
    const bool handled =
        Play(Join({Drag(120, 120, 200, 120),
                   {At(150, 60), At(120, 50), At(110, 50),
                    When([&] { return window->HasCapture() && Image() != before; }, [&] { drawn = true; })},
                   {KeyDown(WXK_ESCAPE), KeyUp(WXK_ESCAPE)}}),
             [&] { return !window->HasCapture(); });
    ASSERT_TRUE(handled);
    Settle();
    EXPECT_TRUE(drawn) << "no feedback was drawn";
    EXPECT_EQ(Layer().GetShapeCount(false), 0);
    EXPECT_TRUE(Image() == before) << "the rubber band stayed";
    EXPECT_EQ(LeftOver(), "");
}

// The program's main window: Alt on the regular polygon button of the tool palette.
class ShapeToolOptionsTest : public testsupport::CViewWindowTest {
protected:
    void TearDown() override
    {
        testsupport::CViewWindowTest::TearDown();
        SetAppUserInteraction(nullptr);
    }
    struct CRecorder : CSilentUserInteraction {
        void ShowMessage(UINT id, const std::string&) override { shown.push_back(id); }
        std::vector<UINT> shown;
    };
    CRecorder messages;
};

TEST_F(ShapeToolOptionsTest, AltOnThePaletteButtonOpensTheDialogWhichRefusesSeventeenSides)
{
    auto drawing = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(drawing->OnNewDocument());
    ShowInMainFrame(std::move(drawing));
    if (HasFatalFailure())
        return;
    main->Raise();
    Settle();

    auto* palette = dynamic_cast<CToolPalette*>(main->GetPalette(kToolPalette));
    ASSERT_NE(palette, nullptr);
    const wxPoint button = [&] {
        const RECT r = palette->GetBar()->GetItemRect(CToolPalette::FindOwningButton(41019));
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }();
    const auto dialogOpen = [] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CRegularPolyDlg*>(w); dialog != nullptr && dialog->IsModal())
                return true;
        return false;
    };
    testsupport::CStepPlayer player({
        {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(button); }},
        {nullptr, [](wxUIActionSimulator& s) { s.KeyDown(WXK_ALT); }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }},
        {dialogOpen, [](wxUIActionSimulator& s) { s.KeyUp(WXK_ALT); }},
        {nullptr, [](wxUIActionSimulator& s) { s.Text("17"); }},
        {nullptr, [](wxUIActionSimulator& s) { s.Char(WXK_RETURN); }},
        {[&] { return !messages.shown.empty(); }, [](wxUIActionSimulator& s) { s.Char(WXK_ESCAPE); }},
    });
    // Set after the window, which installs the program's own.
    SetAppUserInteraction(&messages);
    player.ThenWaitUntil([&] { return !dialogOpen(); });
    player.Play();
    ASSERT_TRUE(player.Finish()) << "waiting at step " << player.NextStep();
    EXPECT_EQ(messages.shown, std::vector<UINT>{61714});
    EXPECT_EQ(View().GetCurrentTool(), 41019);
    EXPECT_EQ(View().GetShapeToolSettings().polygonSides, 6);
}

} // namespace
