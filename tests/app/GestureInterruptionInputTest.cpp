// A window opened in the middle of a gesture leaves the program working: every kind of gesture
// is pressed in a drawing window of the main window with real input, a shortcut that opens a
// window is pressed, or a dialog opens by itself and is closed with Escape; afterwards the next
// rectangle is drawn and Ctrl+Z takes it away.

#include "app/palettes/PaletteState.h"
#include "app/palettes/ToolPalette.h"
#include "app/palettes/ToolPaletteBar.h"
#include "document/Layer.h"
#include "platform/wx/WxTrackEventSource.h"
#include "tools/RotateSketcher.h"
#include "view/ViewWindow.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/sizer.h>

namespace gestureInterruptionInputTest {

namespace {

using testsupport::CStepPlayer;
using Sim = wxUIActionSimulator;

constexpr int kRectangleTool = 41017;

struct Gesture {
    const char* name;
    int tool;
    bool ctrl;              // held from the press: the selection's outline dragged
    wxPoint press, through; // drawing points at 100 %
};

// A rectangle (80, 120)-(200, 200) is selected first.
const Gesture kGestures[] = {
    {"the rectangle tool", kRectangleTool, false, {300, 60}, {380, 140}},
    {"a handle drag", kToolArrow, false, {200, 200}, {260, 250}},
    {"the marquee", kToolArrow, false, {300, 60}, {380, 140}},
    {"a move", kToolArrow, false, {120, 160}, {170, 190}},
    {"the outline drag", kToolArrow, true, {120, 160}, {170, 190}},
    {"the rotate dial", kToolRotate, false, {300, 160}, {310, 133}},
};

enum class Interruption { SaveAsKey, CloseKey, Dialog };

const char* Name(Interruption i)
{
    return i == Interruption::SaveAsKey  ? "Ctrl+Shift+S"
           : i == Interruption::CloseKey ? "Ctrl+F4"
                                         : "a dialog";
}

class GestureInterruptionInputTest : public testsupport::CMainFrameTest {
protected:
    GestureInterruptionInputTest() { frameRect = wxRect(20, 20, 900, 700); }
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped())
            return;
        InstallSelectionRotation();
    }
    void TearDown() override
    {
        CRotateSketcher::SetRotateSelection(nullptr);
        if (frame)
            frame->Hide();
        CMainFrameTest::TearDown();
    }

    bool Tracking() { return dynamic_cast<CWxTrackEventSource&>(viewWindow->GetTrackEvents()).IsTracking(); }
    // The screen point of the tool palette's button for the tool, the palette floating beside
    // the main window and shown.
    wxPoint ToolButton(UINT tool)
    {
        auto* palette = dynamic_cast<CToolPalette*>(frame->GetPalette(kToolPalette));
        EXPECT_NE(palette, nullptr);
        if (palette == nullptr)
            return {};
        palette->FloatAt(wxPoint(960, 80));
        palette->ShowPalette(true);
        EXPECT_TRUE(testsupport::WaitFor([&] { return palette->GetBar()->IsShownOnScreen(); }));
        const RECT r = palette->GetBar()->GetItemRect(CToolPalette::FindOwningButton(tool));
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    std::size_t ShapeCount() { return Layer().m_shapes.size(); }
    void Focus()
    {
        frame->Raise();
        viewWindow->SetFocus();
    }

    // The gesture pressed and moved, interrupted, released; then the next rectangle drawn and
    // taken away again with Ctrl+Z.
    void Run(const Gesture& gesture, Interruption interruption)
    {
        auto doc = NewDrawing();
        doc->m_snapToObject = false;
        doc->m_showRulers = false;
        CQVShape* rect = testsupport::NewRect(80, 120, 200, 200);
        doc->AddShape(rect, nullptr);
        doc->SetModifiedFlag(true);
        ShowDrawing(std::move(doc));
        ASSERT_TRUE(testsupport::WaitFor([&] { return viewWindow->IsShownOnScreen(); }));
        view->SetSnapGrid(0, 0);
        view->SelectShape(rect, false);
        // A drawing tool is taken on the palette, as a drafter does: the palette's window has
        // had the keyboard since.
        const wxPoint toolButton = gesture.tool == kRectangleTool ? ToolButton(gesture.tool) : wxPoint();
        if (gesture.tool != kRectangleTool)
            view->OnToolCommand(gesture.tool);

        testsupport::CModalDialogs dialogs;
        wxDialog* opened = nullptr;
        bool dialogClosed = false;
        const auto openDialog = [&] {
            wxDialog dialog(frame, wxID_ANY, "Interruption");
            dialog.SetSizer(dialog.CreateButtonSizer(wxOK | wxCANCEL));
            dialog.Fit();
            opened = &dialog;
            dialog.ShowModal();
            opened = nullptr;
            dialogClosed = true;
        };
        std::size_t before = 0;
        const wxPoint press = ScreenOf(gesture.press.x, gesture.press.y);
        const wxPoint through = ScreenOf(gesture.through.x, gesture.through.y);
        const wxPoint next1 = ScreenOf(40, 300), next2 = ScreenOf(160, 380);
        std::vector<CStepPlayer::Step> steps{
            {nullptr,
             [&](Sim& s) {
                 if (toolButton == wxPoint()) {
                     Focus();
                 } else {
                     s.MouseMove(toolButton);
                     s.MouseClick();
                 }
             }},
            {[&] { return view->GetCurrentTool() == gesture.tool; }, [&](Sim& s) { s.MouseMove(press); }},
            {[&] { return wxGetMousePosition() == press; },
             [&](Sim& s) {
                 if (gesture.ctrl)
                     s.KeyDown(WXK_CONTROL);
                 s.MouseDown();
             }},
            {nullptr, [&](Sim& s) { s.MouseMove((press + through) / 2); }},
            {[&] { return Tracking(); }, [&](Sim& s) { s.MouseMove(through); }},
        };
        switch (interruption) {
        case Interruption::SaveAsKey:
        case Interruption::CloseKey:
            steps.push_back({nullptr, [&](Sim& s) {
                                 if (interruption == Interruption::SaveAsKey)
                                     s.Char('S', wxMOD_CONTROL | wxMOD_SHIFT);
                                 else
                                     s.Char(WXK_F4, wxMOD_CONTROL);
                             }});
            // Whatever opened is closed as the user would (Escape, Cancel).
            steps.push_back({nullptr, [&](Sim& s) {
                                 if (dialogs.Innermost() != nullptr)
                                     s.Char(WXK_ESCAPE);
                             }});
            break;
        case Interruption::Dialog:
            steps.push_back({nullptr, [&](Sim&) { frame->CallAfter(openDialog); }});
            steps.push_back({[&] { return opened != nullptr && opened->IsShownOnScreen(); },
                             [](Sim& s) { s.Char(WXK_ESCAPE); }});
            steps.push_back({[&] { return dialogClosed; }, [](Sim&) {}});
            break;
        }
        steps.push_back({nullptr, [&](Sim& s) {
                             s.MouseUp();
                             if (gesture.ctrl)
                                 s.KeyUp(WXK_CONTROL);
                         }});
        // The next rectangle, drawn with the tool taken anew.
        steps.push_back({[&] { return !Tracking() && dialogs.Innermost() == nullptr; },
                         [&](Sim& s) {
                             view->OnToolCommand(kRectangleTool);
                             before = ShapeCount();
                             Focus();
                             s.MouseMove(next1);
                         }});
        steps.push_back({[&] { return wxGetMousePosition() == next1; }, [](Sim& s) { s.MouseDown(); }});
        steps.push_back({nullptr, [&](Sim& s) { s.MouseMove((next1 + next2) / 2); }});
        steps.push_back({nullptr, [&](Sim& s) { s.MouseMove(next2); }});
        steps.push_back({nullptr, [](Sim& s) { s.MouseUp(); }});
        steps.push_back({[&] { return ShapeCount() == before + 1; },
                         [&](Sim& s) {
                             Focus();
                             s.Char('Z', wxMOD_CONTROL);
                         }});
        steps.push_back({[&] { return ShapeCount() == before; }, [](Sim&) {}});

        CStepPlayer player(std::move(steps), std::chrono::seconds(30));
        player.Play();
        player.Finish([] { wxTheApp->ProcessIdle(); });
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready; "
                                   << player.Timeline();
        EXPECT_EQ(dialogs.Innermost(), nullptr);
        // A dialog left open would hold the next case.
        while (wxDialog* left = dialogs.Innermost())
            left->EndModal(wxID_CANCEL);
    }
};

TEST_F(GestureInterruptionInputTest, AfterAWindowOpenedMidGestureTheNextRectangleIsDrawnAndUndone)
{
    for (Interruption interruption : {Interruption::SaveAsKey, Interruption::CloseKey, Interruption::Dialog})
        for (const Gesture& gesture : kGestures) {
            SCOPED_TRACE(std::string(gesture.name) + ", " + Name(interruption));
            Run(gesture, interruption);
            if (HasFatalFailure())
                return;
        }
}

} // namespace

} // namespace gestureInterruptionInputTest
