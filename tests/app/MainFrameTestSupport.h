#pragma once

// The program's main window in the test process, for tests that open drawing windows in it
// and drive its commands and dialogs with real input: messages and save-changes questions
// recorded rather than shown (so none can hold a dialog open), the drawing window's view and
// document, a command run while input steps play into its dialog, and the screen points the
// steps aim at. A test that wants the window elsewhere sets frameRect in its constructor.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/wx/WxCmdUI.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "../gui/GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"
#include "support/MessageRecorder.h"
#include "support/UserTime.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/menu.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class CMainFrameTest : public CWxTest {
protected:
    using Step = CStepPlayer::Step;

    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        previousInteraction = &AppUserInteraction();
        SetAppUserInteraction(&messages);
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
        frame->SetSize(frameRect);
        frame->Show();
        // The test starts as if the user had just clicked into its window, whoever moved the
        // keyboard focus last.
        CatchUpUserTime();
    }
    void TearDown() override
    {
        ReleasePointer();
        DestroyTopLevel(frame);
        frame = nullptr;
        SetAppUserInteraction(previousInteraction);
        CWxTest::TearDown();
    }

    // A new drawing, not yet in a window.
    static std::unique_ptr<CZandrelDoc> NewDrawing()
    {
        auto doc = std::make_unique<CZandrelDoc>();
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
    // A drawing window in the main window on the drawing; its view and document.
    CZandrelDoc& ShowDrawing(std::unique_ptr<CZandrelDoc> doc)
    {
        child = frame->CreateChildFrame();
        viewWindow = child->CreateView(std::move(doc));
        wxTheApp->Yield(true);
        view = &viewWindow->GetView();
        document = view->GetDocument();
        return *document;
    }
    CLayer& Layer() { return *document->GetActiveLayer(); }
    // A new drawing of the title in a new drawing window; the window.
    CChildFrame* OpenDrawing(const std::string& title)
    {
        std::unique_ptr<CZandrelDoc> doc = NewDrawing();
        doc->SetTitle(title);
        ShowDrawing(std::move(doc));
        return child;
    }
    // Whether the command's update handler enables it, as a menu would show it (the program's
    // menu items are check items, which any update handler may tick).
    bool IsEnabled(UINT command)
    {
        wxMenu menu;
        menu.AppendCheckItem(WxIdFromCommand(command), "item");
        menu.UpdateUI(frame);
        return menu.IsEnabled(WxIdFromCommand(command));
    }

    // Runs the command with the steps playing; false when a step's condition never held. The
    // command returns once its dialog has closed.
    bool Run(UINT command, std::vector<Step> steps, std::chrono::seconds patience = std::chrono::seconds(60))
    {
        CStepPlayer player(std::move(steps), patience);
        player.Play();
        frame->PostCommand(command);
        wxTheApp->ProcessPendingEvents();
        player.Finish();
        EXPECT_FALSE(player.TimedOut()) << "step " << player.NextStep() << " never became ready; "
                                        << player.Timeline();
        WaitFor([] { return OpenDialog<wxDialog>() == nullptr; }, std::chrono::seconds(10));
        return !player.TimedOut();
    }

    // Plays the input steps from a timer (so menus and tracking loops receive them) until all
    // are played and what they should bring about (when given) holds; false when a step or that
    // never came.
    static bool PlayInput(std::vector<Step> steps, const std::function<bool()>& done = {})
    {
        CStepPlayer player(std::move(steps), std::chrono::seconds(60));
        if (done)
            player.ThenWaitUntil(done);
        player.Play();
        player.Finish();
        EXPECT_FALSE(player.TimedOut()) << "step " << player.NextStep() << " never became ready; "
                                        << player.Timeline();
        return !player.TimedOut();
    }

    // The dialog of the type that shows, or null.
    template <typename Dialog> static Dialog* OpenDialog()
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<Dialog*>(w); dialog != nullptr && dialog->IsShownOnScreen())
                return dialog;
        return nullptr;
    }
    // The centre of a window on the screen.
    static wxPoint Centre(const wxWindow* w)
    {
        const wxRect r = w->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    static void Click(wxUIActionSimulator& sim, const wxPoint& at)
    {
        sim.MouseMove(at);
        sim.MouseClick();
    }
    // The screen point of a drawing point in the drawing window.
    wxPoint ScreenOf(double x, double y)
    {
        const POINT at = view->GetMapper().PointToView({DoubleToFixed(x), DoubleToFixed(y)});
        const POINT o = view->GetScrollOrigin(true);
        return viewWindow->ClientToScreen(wxPoint(at.x - o.x, at.y - o.y));
    }

    wxRect frameRect{40, 40, 700, 500};
    CMessageRecorder messages;
    CDocUserInteraction* previousInteraction = nullptr;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    CViewWindow* viewWindow = nullptr;
    CZandrelView* view = nullptr;
    CZandrelDoc* document = nullptr;
};

} // namespace testsupport
