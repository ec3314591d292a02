// The shared controls under real input: number fields typed into and left with Tab or Enter,
// the search box's blank box, the self-drawn button pressed and dragged off and back, and the
// split pane's margins.

#include "dimensions/units/DimUnit.h"
#include "document/ZandrelDoc.h"
#include "view/controls/MacButton.h"
#include "view/controls/NumberEdit.h"
#include "view/controls/SearchBox.h"
#include "view/SplitView.h"

#include "GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using Steps = std::vector<std::function<void(wxUIActionSimulator&)>>;

// Puts number fields, a search box, a button and a split pane in turn on one panel, works most of
// them with simulated pointer and key input, and compares values, focus, commands and geometry.
// SetUp builds the frame but leaves it hidden, so a test creates and configures its control first
// and then calls ShowFrame. Input goes through Play, which returns once the steps are played and
// the test's condition has held or its wait has run out. The extra text control shows when the
// frame is on the screen and gives the focus another place to be.
class SharedControlsTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        // The base class may skip the test; frame then stays null, which TearDown checks before
        // destroying it.
        if (IsSkipped())
            return;
        // Earlier tests may leave the pointer anywhere: out of the way, beyond this frame.
        wxUIActionSimulator().MouseMove(900, 900);
        // Handles the pointer's move now, before there is a frame that could receive it.
        wxTheApp->Yield(true);
        frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(40, 40), wxSize(420, 300));
        panel = new wxPanel(frame);
        other = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(10, 200), wxSize(120, -1));
    }
    void TearDown() override
    {
        // The panel and the controls are the frame's children and go with it. Destroy defers the
        // deletion of a top-level window, so the yield lets it happen before the base class tears
        // down.
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
        CWxTest::TearDown();
    }
    void ShowFrame()
    {
        frame->Show();
        frame->Raise();
        // Show only asks for the window; screen positions and simulated input are of use once it
        // is really there.
        ASSERT_TRUE(testsupport::WaitFor([&] { return other->IsShownOnScreen(); }));
    }
    // Plays the steps and waits for the last to have been handled.
    void Play(Steps steps, const std::function<bool()>& done)
    {
        // The player and the steps' references to the caller's variables must outlive the playing,
        // so this waits for Done before returning.
        testsupport::CInputPlayer player(std::move(steps));
        player.Play(40);
        ASSERT_TRUE(testsupport::WaitFor([&] { return player.Done(); }));
        // Played is not yet handled: the last event may still be on its way. An EXPECT lets the
        // caller's own checks run after a timeout and show the value reached.
        EXPECT_TRUE(testsupport::WaitFor(done, std::chrono::seconds(5)));
    }
    void Focus(wxWindow* window)
    {
        window->SetFocus();
        // Keys go to whichever window has the focus, so typing must not start before the change
        // has taken effect.
        ASSERT_TRUE(testsupport::WaitFor([&] { return wxWindow::FindFocus() == window; }));
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxTextCtrl* other = nullptr;
};

TEST_F(SharedControlsTest, TypedNumbersAreFilteredClampedAndShownWhenTheFieldIsLeft)
{
    auto* number = new CNumberEdit(panel, wxID_ANY, wxPoint(10, 10), wxSize(120, -1));
    number->SetPrecision(2);
    number->SetRange(1, 100);
    number->SetDouble(50);
    ShowFrame();

    struct Row {
        const char* typed;
        // 0 leaves the focus in the field, so the row sees only what typing itself let through.
        int leaveKey;
        const char* shown;
    };
    // With the range 1 to 100 and two decimals, 250 is cut to 100.00 and -3 raised to 1.00,
    // 3.14159 is shown as 3.14, and the letters never get in.
    const Row rows[] = {
        {"250", WXK_TAB, "100.00"},
        {"-3", WXK_TAB, "1.00"},
        {"abc", 0, ""},
        {"3.14159", WXK_RETURN, "3.14"},
    };
    for (const Row& row : rows) {
        Focus(number);
        number->Clear();
        Steps steps{[&](wxUIActionSimulator& sim) { sim.Text(row.typed); }};
        if (row.leaveKey != 0)
            steps.push_back([&](wxUIActionSimulator& sim) { sim.Char(row.leaveKey); });
        Play(steps, [&] { return number->GetValue() == row.shown; });
        EXPECT_EQ(number->GetValue(), row.shown) << row.typed;
    }

    // Enter leaves the caret where it was.
    Focus(number);
    number->ChangeValue("12.00");
    // Between the 2 and the point, a place that neither a jump to the start or end nor a selection
    // of the whole text would leave unchanged.
    number->SetInsertionPoint(2);
    // The text should not change, so there is nothing to wait for; the yield after it lets the
    // Enter be handled.
    Play({[&](wxUIActionSimulator& sim) { sim.Char(WXK_RETURN); }}, [] { return true; });
    wxTheApp->Yield(true);
    EXPECT_EQ(number->GetValue(), "12.00");
    EXPECT_EQ(number->GetInsertionPoint(), 2);

    // A whole number is shown without decimals, although the precision set above is still 2.
    number->SetLong(7);
    EXPECT_EQ(number->GetValue(), "7");
}

TEST_F(SharedControlsTest, ALengthFieldReadsUnitNamesAndRestoresUnreadableText)
{
    CZandrelDoc doc;
    doc.m_dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 2);
    auto* length = new CNumberEdit(panel, wxID_ANY, wxPoint(10, 10), wxSize(160, -1));
    length->SetDocument(&doc);
    // Lengths are held at 72 to the inch, so this upper limit of 256 is a little over three and a
    // half inches.
    length->SetLongRange(0, 256 * kFixedOne);
    length->SetFixedValue(CNumberField::kLength, 72 * kFixedOne);
    // Kept as the field writes it, so that the last check does not depend on the format of the
    // unit.
    const wxString oneInch = length->GetValue();
    ShowFrame();

    struct Row {
        const char* typed;
        Fixed stored;
    };
    // Letters reach a length field: "2 cm" is not 2 inches.
    CNumberField headless;
    // A field without a window works out the expected value: 2 / 2.54 * 72 is about 56.69, hence
    // the bounds 56 and 57. Read as inches, the same text would give 144.
    headless.SetDocument(&doc);
    headless.SetFixedValue(CNumberField::kLength, 0);
    headless.SetText("2 cm");
    headless.Commit();
    const Fixed twoCm = headless.GetFixedValue();
    ASSERT_GT(twoCm, 56 * kFixedOne);
    ASSERT_LT(twoCm, 57 * kFixedOne);
    // The order matters: 5 inches would be 360 and is cut to 256, and the unreadable "zz" then
    // keeps that 256 from the row before.
    const Row rows[] = {
        {"2 in", 144 * kFixedOne}, {"2 cm", twoCm}, {"5", 256 * kFixedOne}, {"zz", 256 * kFixedOne}};
    for (const Row& row : rows) {
        Focus(length);
        length->Clear();
        Play({[&](wxUIActionSimulator& sim) { sim.Text(row.typed); },
              [&](wxUIActionSimulator& sim) { sim.Char(WXK_TAB); }},
             [&] { return wxWindow::FindFocus() != length; });
        EXPECT_EQ(length->GetFixedValue(), row.stored) << row.typed;
        EXPECT_NE(length->GetValue(), wxString(row.typed)) << "the stored value is shown again";
    }
    length->SetFixedValue(CNumberField::kLength, 72 * kFixedOne);
    EXPECT_EQ(length->GetValue(), oneInch);
}

TEST_F(SharedControlsTest, ASearchBoxKeepsABlankBoxThatOnlyFocusesTheEdit)
{
    auto* search = new CSearchBox(panel, wxID_ANY, wxPoint(10, 10), wxSize(200, 28));
    ShowFrame();
    const wxRect box = search->GetBoxRect();
    // GetRight is the last column inside the box, so one column is left free between the box and
    // the client edge.
    EXPECT_EQ(box.GetRight() + 2, search->GetClientSize().x);
    EXPECT_EQ(search->GetEdit()->GetSize().x, 200 - CSearchBox::kBoxWidth);
    // The focus starts elsewhere, so that finding it in the edit afterwards proves the click moved
    // it.
    Focus(other);
    search->GetEdit()->ChangeValue("abc");
    const wxPoint inBox = search->ClientToScreen(wxPoint(box.x + box.width / 2, box.y + box.height / 2));
    Play({[&](wxUIActionSimulator& sim) { sim.MouseMove(inBox); },
          [&](wxUIActionSimulator& sim) { sim.MouseClick(); }},
         [&] { return wxWindow::FindFocus() == search->GetEdit(); });
    EXPECT_EQ(search->GetEdit()->GetValue(), "abc");
    EXPECT_FALSE(search->IsPressed());

    // The box stays blank: every pixel has the colour of its first.
    wxTheApp->Yield(true);
    wxScreenDC screen;
    const wxPoint origin = search->ClientToScreen(box.GetTopLeft());
    wxColour first;
    screen.GetPixel(origin.x + 1, origin.y + 1, &first);
    // Samples every third pixel each way and stays one pixel inside the edges, so a border is not
    // compared.
    for (int y = 1; y < box.height - 1; y += 3)
        for (int x = 1; x < box.width - 1; x += 3) {
            wxColour c;
            screen.GetPixel(origin.x + x, origin.y + y, &c);
            ASSERT_EQ(c, first) << x << "," << y;
        }
}

TEST_F(SharedControlsTest, AButtonDraggedOffSendsNothingAndDraggedBackSendsOneCommand)
{
    auto* button = new CMacButton(panel, 4321, "Print", wxPoint(10, 10), wxSize(100, 30));
    int commands = 0;
    // Adds one for this button's id only; command events travel up from the button to the panel.
    panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { commands += e.GetId() == 4321; });
    ShowFrame();
    const wxPoint inside = button->ClientToScreen(wxPoint(50, 15));
    // Well clear of the 100 x 30 button but still over the panel, and not on the text control
    // lower down.
    const wxPoint outside = button->ClientToScreen(wxPoint(250, 120));

    Play({[&](wxUIActionSimulator& sim) { sim.MouseMove(inside); },
          [&](wxUIActionSimulator& sim) { sim.MouseDown(); },
          [&](wxUIActionSimulator& sim) { sim.MouseMove(outside); },
          [&](wxUIActionSimulator& sim) { sim.MouseUp(); }},
         [&] { return !button->HasCapture(); });
    wxTheApp->Yield(true);
    EXPECT_EQ(commands, 0);
    EXPECT_FALSE(button->IsPressed());

    // Each move waits until the button has shown the last: its look lets go while the pointer
    // is off it and comes back with the pointer.
    testsupport::CStepPlayer player(
        {{nullptr, [&](wxUIActionSimulator& sim) { sim.MouseMove(inside); }},
         {nullptr, [&](wxUIActionSimulator& sim) { sim.MouseDown(); }},
         {[&] { return button->IsPressed(); }, [&](wxUIActionSimulator& sim) { sim.MouseMove(outside); }},
         {[&] { return !button->IsPressed(); }, [&](wxUIActionSimulator& sim) { sim.MouseMove(inside); }},
         {[&] { return button->IsPressed(); }, [&](wxUIActionSimulator& sim) { sim.MouseUp(); }}},
        std::chrono::seconds(30));
    player.Play(40);
    // Ends also when the player has given up on a step, so that the next check can name that step.
    EXPECT_TRUE(testsupport::WaitFor([&] { return commands == 1 || player.TimedOut(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(player.TimedOut()) << "the button's look did not follow the pointer at step " << player.NextStep();
    // The count was still 0 after the first gesture, so 1 means that the second sent exactly one
    // command.
    EXPECT_EQ(commands, 1);
}

TEST_F(SharedControlsTest, ASplitPaneKeepsItsChildInsideTheMargins)
{
    auto* split = new CSplitView(panel, wxID_ANY, wxPoint(10, 10), wxSize(200, 100));
    auto* child = new wxPanel(split);
    split->SetMargins(4, 4, 4, 4);
    split->SetChild(child);
    ShowFrame();
    // 200 x 100 less 4 on each side leaves 192 x 92.
    EXPECT_EQ(child->GetRect(), wxRect(4, 4, 192, 92));
    // No layout call follows: the resize alone must refit the child, to 300 - 8 by 50 - 8.
    split->SetSize(300, 50);
    EXPECT_EQ(child->GetRect(), wxRect(4, 4, 292, 42));
}

} // namespace
