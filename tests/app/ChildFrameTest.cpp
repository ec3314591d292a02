// Drawing windows in the main window: pages that fill it, titled by their drawing, picked in
// Select Window; commands and update handlers routed to the active view first, a disabled
// command dropped however it arrives, the view's shortcuts.

#include "app/CloseDrawings.h"
#include "app/MoreWindowsDlg.h"
#include "app/symbols/SymbolFrame.h"
#include "platform/wx/CommandButton.h"
#include "view/controls/FillWnd.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <wx/accel.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include "app/DocumentArea.h"
#include <wx/statusbr.h>

#include <utility>

namespace childFrameTest {

namespace {

constexpr UINT kZoomOut2X = 40502;
constexpr UINT kZoomOut4X = 40503;
constexpr UINT kHomeView = 40505;
constexpr UINT kSavedViewCtrl7 = 40532;
constexpr UINT kFillSwatch = 32998;
constexpr UINT kFileClose = 57602;
constexpr UINT kWindowMore = 65289;

class ChildFrameTest : public testsupport::CMainFrameTest {
protected:
    ChildFrameTest() { frameRect = wxRect(700, 40, 560, 420); }
};

TEST_F(ChildFrameTest, PagesFillTheMainWindowAndTakeTheirDrawingsTitles)
{
    CChildFrame* a = OpenDrawing("a.z55");
    CChildFrame* b = OpenDrawing("b.z55");
    EXPECT_EQ(frame->MDIGetActive(), b);
    EXPECT_EQ(frame->GetChildFrames(), (std::vector<CChildFrame*>{b, a}));
    EXPECT_EQ(frame->GetDocumentArea()->GetCurrentPage(), b);
    EXPECT_EQ(b->GetSize(), frame->GetDocumentArea()->GetClientSize());
    EXPECT_EQ(b->GetFrameTitle(), "b.z55 - Layer-1 - 1 : 100");
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Zandrel - b.z55 - Layer-1 - 1 : 100");
    EXPECT_EQ(b->GetMinClientSize(), wxSize(304, 104));
    EXPECT_GE(frame->GetMinClientSize().x, 304);
    EXPECT_GE(frame->GetMinClientSize().y, 104);

    // The title follows the drawing at idle time, in one encoding whatever the names hold.
    b->GetDocument()->SetTitle("b\u00e4.z55");
    b->GetDocument()->GetLayer(0).m_name = "W\u00e4nde \u58c1";
    wxTheApp->ProcessIdle();
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Zandrel - b\u00e4.z55 - W\u00e4nde \u58c1 - 1 : 100");
    b->GetDocument()->SetTitle("b.z55");
    b->GetDocument()->GetLayer(0).m_name = "Walls";
    wxTheApp->ProcessIdle();
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Zandrel - b.z55 - Walls - 1 : 100");

    frame->MDIActivate(a);
    EXPECT_EQ(frame->GetDocumentArea()->GetCurrentPage(), a);
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Zandrel - a.z55 - Layer-1 - 1 : 100");

    // Closing the active page activates the one used before it.
    a->Destroy();
    ASSERT_EQ(frame->GetChildFrames(), (std::vector<CChildFrame*>{b}));
    wxTheApp->Yield(true);
    EXPECT_EQ(frame->MDIGetActive(), b);
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Zandrel - b.z55 - Walls - 1 : 100");
}

TEST_F(ChildFrameTest, SelectWindowListsThePagesMostRecentFirstAndActivatesTheChosenOne)
{
    CChildFrame* a = OpenDrawing("a.z55");
    CChildFrame* b = OpenDrawing("b.z55");
    CMoreWindowsDlg dlg(frame);
    ASSERT_EQ(dlg.GetList()->GetCount(), 2u);
    EXPECT_EQ(dlg.GetList()->GetString(0), b->GetFrameTitle());
    EXPECT_EQ(dlg.GetList()->GetSelection(), 0);
    dlg.GetList()->SetSelection(1);
    dlg.OnOK();
    EXPECT_EQ(frame->MDIGetActive(), a);
    EXPECT_EQ(frame->GetDocumentArea()->GetCurrentPage(), a);
}

// The keys go to the window the drafter sees: a drawing made active while More Windows is up
// takes them once the dialog has gone, not while its keys are the dialog's; a symbol library
// opened where no drawing was takes them from the empty area.
TEST_F(ChildFrameTest, KeysGoToTheWindowMadeActiveOnceTheyMay)
{
    // Without a window manager the keyboard follows the pointer: into the main window.
    wxUIActionSimulator().MouseMove(Centre(frame->GetDocumentArea()));
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
    CChildFrame* a = OpenDrawing("a.z55");
    CChildFrame* b = OpenDrawing("b.z55");
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == b->GetViewWindow(); }));
    bool drawingTookTheKeys = false;
    ASSERT_TRUE(Run(kWindowMore, {{[] { return OpenDialog<CMoreWindowsDlg>() != nullptr; },
                                   [&](wxUIActionSimulator& s) {
                                       frame->MDIActivate(a);
                                       wxWindow* focus = wxWindow::FindFocus();
                                       drawingTookTheKeys = focus != nullptr && wxGetTopLevelParent(focus) == frame;
                                       Click(s, Centre(OpenDialog<CMoreWindowsDlg>()->FindWindow(wxID_CANCEL)));
                                   }}}));
    EXPECT_FALSE(drawingTookTheKeys) << "the drawing took the keys from the dialog";
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == a->GetViewWindow(); }));

    for (CChildFrame* drawing : {a, b})
        drawing->Destroy();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == frame->GetDocumentArea(); }));
    CSymbolFrame* symbols = NewSymbolLibrary(*frame);
    ASSERT_NE(symbols, nullptr);
    EXPECT_TRUE(WaitFor([&] { return symbols->IsDescendant(wxWindow::FindFocus()); }))
        << "the keys stayed with the empty area";
}

TEST_F(ChildFrameTest, CommandsReachTheActiveViewOnlyWhenItsUpdateHandlerEnablesThem)
{
    CChildFrame* child = OpenDrawing("a.z55");
    CZandrelDoc& doc = *child->GetDocument();
    ASSERT_EQ(doc.m_zoom.shift, 0);

    // Update handlers set the menu items.
    wxMenu menu;
    menu.Append(WxIdFromCommand(kZoomOut2X), "Zoom Out 2X");
    menu.Append(WxIdFromCommand(kZoomOut4X), "Zoom Out 4X");
    menu.Append(WxIdFromCommand(41998), "nobody handles this");
    menu.UpdateUI(frame);
    EXPECT_TRUE(menu.IsEnabled(WxIdFromCommand(kZoomOut2X)));
    EXPECT_TRUE(menu.IsEnabled(WxIdFromCommand(kZoomOut4X)));
    EXPECT_FALSE(menu.IsEnabled(WxIdFromCommand(41998)));

    frame->PostCommand(kZoomOut4X); // shift 0 -> -2
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(doc.m_zoom.shift, -2);
    menu.UpdateUI(frame);
    EXPECT_FALSE(menu.IsEnabled(WxIdFromCommand(kZoomOut4X)));

    // Posted while disabled, it is dropped when its turn comes.
    frame->PostCommand(kZoomOut4X);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(doc.m_zoom.shift, -2);
    frame->PostCommand(kHomeView);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(doc.m_zoom.shift, 0);

    // Controls standing for a command take their state from its update handler at idle: the
    // fill swatch, which pops the fill picker up, is enabled while the view has a drawing.
    child->GetViewWindow()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    bool sawSwatch = false;
    for (wxWindow* w : child->GetViewWindow()->GetChildren())
        if (auto* button = dynamic_cast<CFillWnd*>(w);
            button && CommandFromWxId(button->GetId()) == kFillSwatch) {
            sawSwatch = true;
            EXPECT_TRUE(button->IsEnabled());
        }
    EXPECT_TRUE(sawSwatch);
}

TEST_F(ChildFrameTest, SmoothAndUnsmoothInAnOpeningMenuFollowWhatTheSelectionCanTake)
{
    constexpr UINT kSmooth = 40212;
    constexpr UINT kUnsmooth = 40213;
    const auto menuState = [this] {
        wxMenu menu;
        menu.Append(WxIdFromCommand(kSmooth), "Smooth");
        menu.Append(WxIdFromCommand(kUnsmooth), "Unsmooth");
        menu.UpdateUI(frame);
        return std::pair{menu.IsEnabled(WxIdFromCommand(kSmooth)),
                         menu.IsEnabled(WxIdFromCommand(kUnsmooth))};
    };
    OpenDrawing("a.z55");
    EXPECT_EQ(menuState(), std::pair(false, false));
    CQVShape* polygon = testsupport::NewPolygon({{IntToFixed(20), IntToFixed(20)},
                                                 {IntToFixed(120), IntToFixed(20)},
                                                 {IntToFixed(70), IntToFixed(90)}});
    Layer().InsertShape(0, polygon);
    view->SelectShape(polygon, false);
    EXPECT_EQ(menuState(), std::pair(true, false));

    frame->PostCommand(kSmooth);
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(testsupport::IsSmoothPolygon(*polygon));
    EXPECT_EQ(menuState(), std::pair(false, true));
    testsupport::SetLocked(*polygon, true);
    EXPECT_EQ(menuState(), std::pair(false, false));
}

TEST_F(ChildFrameTest, TheStatusBarCommandHidesAndShowsTheStatusBar)
{
    constexpr UINT kStatusBar = 59393;
    OpenDrawing("a.z55");
    wxMenu menu;
    menu.AppendCheckItem(WxIdFromCommand(kStatusBar), "Status Bar");
    menu.UpdateUI(frame);
    ASSERT_TRUE(menu.IsEnabled(WxIdFromCommand(kStatusBar)));
    EXPECT_TRUE(menu.IsChecked(WxIdFromCommand(kStatusBar)));
    const int bookHeight = frame->GetDocumentArea()->GetSize().y;

    frame->PostCommand(kStatusBar);
    wxTheApp->ProcessPendingEvents();
    testsupport::WaitFor([&] { return frame->GetDocumentArea()->GetSize().y > bookHeight; },
                         std::chrono::seconds(5));
    EXPECT_FALSE(frame->GetStatusBar()->IsShown());
    EXPECT_GT(frame->GetDocumentArea()->GetSize().y, bookHeight); // the drawing window takes its room
    menu.UpdateUI(frame);
    EXPECT_FALSE(menu.IsChecked(WxIdFromCommand(kStatusBar)));

    frame->PostCommand(kStatusBar);
    wxTheApp->ProcessPendingEvents();
    testsupport::WaitFor([&] { return frame->GetDocumentArea()->GetSize().y == bookHeight; },
                         std::chrono::seconds(5));
    EXPECT_TRUE(frame->GetStatusBar()->IsShown());
    EXPECT_EQ(frame->GetDocumentArea()->GetSize().y, bookHeight);
}

TEST_F(ChildFrameTest, TheViewsShortcutsAreTheDrawingWindowsAccelerators)
{
    CChildFrame* child = OpenDrawing("a.z55");
    const struct {
        int key;
        UINT command;
    } cases[] = {{'3', kZoomOut2X},      {'4', kZoomOut4X}, {'H', kHomeView},
                 {'7', kSavedViewCtrl7}, {'[', 40504},      {WXK_F4, kFileClose}};
    for (const auto& c : cases) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.m_controlDown = true;
        EXPECT_EQ(CommandFromWxId(child->GetAcceleratorTable()->GetCommand(key)), c.command) << char(c.key);
    }
}

TEST_F(ChildFrameTest, AChangedDrawingAsksBeforeItsWindowClosesAndCloseAllClosesOnlyWhenAllMay)
{
    CChildFrame* a = OpenDrawing("a.z55");
    CChildFrame* b = OpenDrawing("b.z55");
    b->GetDocument()->SetModifiedFlag(true);

    // File Close on the active window: Cancel keeps it, No closes it.
    frame->PostCommand(kFileClose);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(messages.saveQuestions, std::vector<std::string>{"Save changes to b.z55?"});
    EXPECT_EQ(frame->GetChildFrames(), (std::vector<CChildFrame*>{b, a}));
    messages.saveAnswer = SaveChangesAnswer::No;
    EXPECT_TRUE(b->Close());
    EXPECT_EQ(frame->GetChildFrames(), (std::vector<CChildFrame*>{a}));
    wxTheApp->Yield(true);
    EXPECT_EQ(frame->MDIGetActive(), a);

    // An unchanged drawing closes without a question.
    messages.saveQuestions.clear();
    CChildFrame* c = OpenDrawing("c.z55");
    EXPECT_TRUE(c->Close());
    EXPECT_TRUE(messages.saveQuestions.empty());
    wxTheApp->Yield(true);

    // Close All: one kept drawing keeps every window; else all go.
    CChildFrame* d = OpenDrawing("d.z55");
    a->GetDocument()->SetModifiedFlag(true);
    d->GetDocument()->SetModifiedFlag(true);
    messages.saveAnswer = SaveChangesAnswer::Cancel;
    EXPECT_FALSE(CloseAllDrawingWindows(*frame));
    EXPECT_EQ(messages.saveQuestions.size(), 1u);
    EXPECT_EQ(frame->GetChildFrames(), (std::vector<CChildFrame*>{d, a}));
    messages.saveAnswer = SaveChangesAnswer::No;
    messages.saveQuestions.clear();
    EXPECT_TRUE(CloseAllDrawingWindows(*frame));
    EXPECT_EQ(messages.saveQuestions,
              (std::vector<std::string>{"Save changes to d.z55?", "Save changes to a.z55?"}));
    EXPECT_TRUE(frame->GetChildFrames().empty());
}

} // namespace

} // namespace childFrameTest
