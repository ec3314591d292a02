// The slide show on the test display: the dialog's checks, then the show over the whole screen,
// driven with real keys and clicks and read back from the screen.

#include "../app/MainFrameTestSupport.h"

#include "dialogs/SlideShowDlg.h"
#include "support/DrawingShapes.h"
#include "support/ScreenShot.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <cmath>
#include <optional>

namespace slideShowTest {

namespace {

using namespace testsupport;

// These constants hold red in the high byte, the reverse of COLORREF, so a shape drawn with RGB(0,
// 0, 255) is looked for on the screen as 0x0000FF. The two kinds of value must not be mixed.
constexpr unsigned long kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00;

// Each test starts from a drawing of three layers in pure, distinct colours, so a search of the
// screen for a colour tells which layers the current slide shows.
class SlideShowTest : public CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here before the drawing is built.
        if (IsSkipped())
            return;
        InstallSlideShow();
        // Three layers, each with a rectangle of its own colour.
        CZandrelDoc& doc = ShowDrawing(NewDrawing());
        // A new drawing already has one layer, so two additions make the three that the loop below
        // fills.
        doc.AddLayer();
        doc.AddLayer();
        const COLORREF colours[3] = {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0)};
        // The squares span 20 to 70, 80 to 130 and 140 to 190 across, so none hides another and
        // each colour can be found on its own.
        for (int i = 0; i < 3; ++i)
            doc.GetLayer(i).InsertShape(0, NewFilledRect(20 + 60 * i, 20, 70 + 60 * i, 70, colours[i]));
    }
    void TearDown() override
    {
        // A test that failed half way may leave its show open; it is closed before the base class
        // takes the main window down.
        if (CSlideShowFrame* show = Show())
            show->CloseShow();
        SlideShowCommand() = nullptr;
        CMainFrameTest::TearDown();
    }
    static CSlideShowFrame* Show()
    {
        // A closed top-level window can stay in wxWidgets' list until it is really deleted, so a
        // frame counts only while it is shown.
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<CSlideShowFrame*>(w); frame != nullptr && frame->IsShown())
                return frame;
        return nullptr;
    }
    // Plays the dialog's steps, then waits for the show.
    CSlideShowView* Play(std::vector<Step> steps)
    {
        // The result is null if the dialog's steps fail or the show does not become active in
        // time, so callers check it before using the view.
        if (!Run(40509, std::move(steps)))
            return nullptr;
        // The keys go to the show once it is the active window.
        if (!WaitFor([] {
                if (Show() == nullptr)
                    return false;
                // Raise is repeated at every poll until the window is reported active, because
                // activation arrives later as an event.
                Show()->Raise();
                return Show()->IsActive();
            }))
            return nullptr;
        return Show()->GetView();
    }
    // The colours of the three layers on the screen now.
    static std::array<bool, 3> Shown()
    {
        // Pending paint events must run first, or the shot could still hold the previous slide.
        wxTheApp->Yield(true);
        CScreenShot shot;
        return {shot.Find(kBlue).has_value(), shot.Find(kRed).has_value(), shot.Find(kGreen).has_value()};
    }
    static Step ClickId(int id)
    {
        // The dialog does not exist yet when the step is built, so it is looked up by type both in
        // the condition and in the action.
        return {[id] { return OpenDialog<CSlideShowDlg>() != nullptr; },
                [id](wxUIActionSimulator& s) { Click(s, Centre(OpenDialog<CSlideShowDlg>()->FindWindow(id))); }};
    }
    static Step TypeSeconds(const char* text)
    {
        return {[] { return OpenDialog<CSlideShowDlg>() != nullptr; },
                [text](wxUIActionSimulator& s) {
                    auto* seconds = static_cast<wxTextCtrl*>(OpenDialog<CSlideShowDlg>()->FindWindow(1103));
                    seconds->SetFocus();
                    // Selecting everything makes the typed text replace the proposed seconds
                    // instead of adding to them.
                    seconds->SelectAll();
                    s.Text(text);
                }};
    }
};

TEST_F(SlideShowTest, ManualShowOverAMasterStepsWithArrowsAndEndsBeforeTheFirstSlide)
{
    // The second step waits until the box is really ticked before OK is clicked, as the first
    // click takes effect only once its events are handled.
    CSlideShowView* view = Play({ClickId(CSlideShowDlg::kMaster),
                                 {[] { return static_cast<wxCheckBox*>(OpenDialog<CSlideShowDlg>()->FindWindow(
                                                  CSlideShowDlg::kMaster))
                                               ->GetValue(); },
                                  [](wxUIActionSimulator& s) {
                                      Click(s, Centre(OpenDialog<CSlideShowDlg>()->FindWindow(wxID_OK)));
                                  }}});
    ASSERT_NE(view, nullptr);
    // Zero seconds is how a manual show is stored in the drawing.
    EXPECT_EQ(document->m_slideSeconds, 0);
    EXPECT_TRUE(document->m_slideMasterLayer);
    EXPECT_FALSE(frame->IsEnabled());
    // The show covers the screen from its top left.
    EXPECT_EQ(Show()->GetScreenRect().GetTopLeft(), wxPoint(0, 0));
    EXPECT_TRUE(WaitFor([view] {
        const wxSize shown = view->GetClientSize(), screen = wxGetDisplaySize();
        return shown.x >= screen.x && shown.y >= screen.y;
    }));
    // With layer 0 as the master, the first slide is layer 1 drawn together with layer 0, hence
    // blue and red.
    EXPECT_TRUE(WaitFor([] { return Shown() == (std::array<bool, 3>{true, true, false}); }));

    wxUIActionSimulator sim;
    sim.Char(WXK_RIGHT);
    ASSERT_TRUE(WaitFor([view] { return view->GetModel().GetLayer() == 2; }));
    EXPECT_TRUE(WaitFor([] { return Shown() == (std::array<bool, 3>{true, false, true}); }));
    // Alt+F4 does nothing.
    sim.Char(WXK_F4, wxMOD_ALT);
    // Reaching layer 1 from layer 2 also proves that Alt+F4 left the show open. The next Left
    // would lead to the master, which is no slide of its own, so the show ends.
    sim.Char(WXK_LEFT);
    ASSERT_TRUE(WaitFor([view] { return view->GetModel().GetLayer() == 1; }));
    sim.Char(WXK_LEFT);
    EXPECT_TRUE(WaitFor([] { return Show() == nullptr; }));
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_EQ(document->GetLayerCount(), 3);
}

TEST_F(SlideShowTest, AutomaticShowChecksItsSecondsAndEndsOnlyOnRightClickOrEscape)
{
    const auto dialogOpen = [] { return OpenDialog<CSlideShowDlg>() != nullptr; };
    // Zero seconds brings up a message and leaves the dialog open, so the steps wait for that
    // message before typing 999. So long an interval also keeps the slides from changing by
    // themselves during the test.
    CSlideShowView* view =
        Play({ClickId(CSlideShowDlg::kAutomatically), TypeSeconds("0"), ClickId(wxID_OK),
              {[this] { return messages.messages.size() == 1; }, [](wxUIActionSimulator&) {}},
              TypeSeconds("999"),
              {dialogOpen, [](wxUIActionSimulator& s) {
                   Click(s, Centre(OpenDialog<CSlideShowDlg>()->FindWindow(wxID_OK)));
               }}});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(messages.messages, (std::vector<UINT>{61714}));
    EXPECT_EQ(document->m_slideSeconds, 999);
    EXPECT_TRUE(WaitFor([] { return Shown() == (std::array<bool, 3>{true, false, false}); }));

    wxUIActionSimulator sim;
    int clicks = 0;
    view->Bind(wxEVT_LEFT_DOWN, [&clicks](wxMouseEvent& e) {
        ++clicks;
        e.Skip();
    });
    Click(sim, Centre(view));
    sim.Char(WXK_RIGHT);
    // The count proves that the click reached the view, so an unchanged layer is not just the
    // result of lost input.
    ASSERT_TRUE(WaitFor([&clicks] { return clicks == 1; }));
    wxTheApp->Yield(true);
    EXPECT_EQ(view->GetModel().GetLayer(), 0);
    ASSERT_NE(Show(), nullptr);
    // The pointer still rests on the centre of the view after the earlier click, so no move is
    // needed.
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(WaitFor([] { return Show() == nullptr; }));

    // Again, ended with Escape; the dialog proposes the stored seconds.
    view = Play({ClickId(wxID_OK)});
    ASSERT_NE(view, nullptr);
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([] { return Show() == nullptr; }));
}

TEST_F(SlideShowTest, ASmallDrawingShowsAtFullSizeAndALargeOneReducedToTheScreen)
{
    // Where a pure colour lies on the screen now, once it is there.
    const auto boxOf = [](unsigned long colour, const Box& expected, int slack) {
        // The last box found is kept outside the wait so that a failure can report where the
        // colour really was.
        std::optional<Box> box;
        const bool found = WaitFor([&] {
            wxTheApp->Yield(true);
            box = CScreenShot().Find(colour);
            return box && std::abs(box->left - expected.left) <= slack &&
                   std::abs(box->top - expected.top) <= slack &&
                   std::abs(box->right - expected.right) <= slack &&
                   std::abs(box->bottom - expected.bottom) <= slack;
        });
        if (!found && box)
            ADD_FAILURE() << std::hex << colour << std::dec << " at " << box->left << "," << box->top << " - "
                          << box->right << "," << box->bottom;
        return found;
    };
    wxUIActionSimulator sim;

    // The drawing fits the screen: a point of it is a pixel, from the screen's top left.
    CSlideShowView* view = Play({ClickId(wxID_OK)});
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(boxOf(kBlue, Box{20, 20, 70, 70}, 0));
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([] { return Show() == nullptr; }));

    // A rectangle on the last layer reaching twice as far as the screen: every slide is reduced
    // by the same factor so that the whole drawing fits.
    const wxSize screen = wxGetDisplaySize();
    const int right = 2 * screen.x, bottom = 2 * screen.y;
    document->GetLayer(2).InsertShape(
        0, NewFilledRect(right - 100, bottom - 100, right, bottom, RGB(0, 255, 0)));
    // On a 1920 by 1080 screen the factor is the smaller of 1920 / 3842 and 1080 / 2162, about
    // 0.4995, so the blue square from 20 to 70 is expected from 10 to 35.
    const double factor = std::min(screen.x / (right + 2.0), screen.y / (bottom + 2.0));
    const auto scaled = [factor](int l, int t, int r, int b) {
        return Box{int(std::lround(l * factor)), int(std::lround(t * factor)), int(std::lround(r * factor)),
                   int(std::lround(b * factor))};
    };
    view = Play({ClickId(wxID_OK)});
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(boxOf(kBlue, scaled(20, 20, 70, 70), 1));
    sim.Char(WXK_RIGHT);
    sim.Char(WXK_RIGHT);
    ASSERT_TRUE(WaitFor([view] { return view->GetModel().GetLayer() == 2; }));
    // The green box spans both shapes of the last layer: its left and top come from the small
    // square at 140, 20, its right and bottom from the large rectangle.
    EXPECT_TRUE(boxOf(kGreen, scaled(140, 20, right, bottom), 1));
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([] { return Show() == nullptr; }));
}

} // namespace

} // namespace slideShowTest
