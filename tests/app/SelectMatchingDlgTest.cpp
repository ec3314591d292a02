// Select Special from a drawing window: the command is enabled once the dialog is installed,
// ticking "Object Pen:" enables its colour swatch, the swatch's colour picker chooses a palette
// colour with a real click, and "Select" selects the shapes of that pen colour.

#include "dialogs/SelectMatchingDlg.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "platform/wx/WxCmdUI.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVRectangle.h"
#include "view/ColorMenu.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <functional>

namespace {

namespace SC = SelectMatchingControl;

constexpr UINT kSelectMatching = 40210;

CSelectMatchingDlg* OpenDialog()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CSelectMatchingDlg*>(w); dialog != nullptr && dialog->IsShown())
            return dialog;
    return nullptr;
}

// The picker a swatch of the dialog popped up.
wxWindow* OpenPicker()
{
    CSelectMatchingDlg* dialog = OpenDialog();
    if (dialog == nullptr)
        return nullptr;
    for (wxWindow* w : dialog->GetChildren())
        if (dynamic_cast<wxPopupWindow*>(w) != nullptr && w->IsShown())
            return w;
    return nullptr;
}

wxPoint Centre(wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Plays steps from a timer while a modal dialog or a picker runs its own loop: each step
// waits for its condition, then acts once.
class CStepPlayer : public wxTimer {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void(wxUIActionSimulator&)> act;
    };
    explicit CStepPlayer(std::vector<Step> steps) : m_steps(std::move(steps)) {}
    bool Done() const { return m_next >= m_steps.size(); }
    void Notify() override
    {
        if (Done()) {
            Stop();
            return;
        }
        if (std::chrono::steady_clock::now() - m_start > std::chrono::seconds(60)) {
            // Give up: end an open picker's loop, then cancel the dialog.
            m_timedOut = true;
            if (OpenPicker() != nullptr) {
                if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
                    loop->Exit();
            } else if (CSelectMatchingDlg* dialog = OpenDialog(); dialog != nullptr && dialog->IsModal()) {
                dialog->EndModal(wxID_CANCEL);
            }
            return;
        }
        Step& step = m_steps[m_next];
        if (step.ready && !step.ready())
            return;
        ++m_next;
        step.act(m_sim);
    }
    void Play() { Start(80); }
    bool TimedOut() const { return m_timedOut; }

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    wxUIActionSimulator m_sim;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_timedOut = false;
};

class SelectMatchingDlgTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
        frame->SetSize(wxRect(40, 40, 700, 500));
        frame->Show();
    }
    void TearDown() override
    {
        SelectMatchingDialog() = nullptr;
        if (frame) {
            frame->Destroy();
            wxTheApp->Yield(true);
        }
    }
    bool IsEnabled(UINT command)
    {
        wxMenu menu;
        menu.Append(WxIdFromCommand(command), "item");
        menu.UpdateUI(frame);
        return menu.IsEnabled(WxIdFromCommand(command));
    }
    CMainFrame* frame = nullptr;
};

TEST_F(SelectMatchingDlgTest, APenColourChosenInThePickerSelectsTheShapesOfThatPen)
{
    auto doc = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    auto* line = new CQVLineShape(LongPoint(IntToFixed(10), IntToFixed(10)),
                                  LongPoint(IntToFixed(100), IntToFixed(40)), 0);
    line->pen.value = kPaletteRef | 5;
    line->UpdateExtents();
    auto* rect = new CQVRectangle(CQVRectangle::kCornered);
    const LongRect box{IntToFixed(20), IntToFixed(60), IntToFixed(90), IntToFixed(120)};
    for (int i = 0; i < 4; ++i)
        rect->corners[i] = box.GetCorner(i);
    rect->UpdateExtents(); // the default pen: palette entry 1
    doc->AddShape(line, nullptr);
    doc->AddShape(rect, nullptr);
    const CPalette* palette = doc->GetColorPalette();
    CChildFrame* child = frame->CreateChildFrame();
    child->CreateView(std::move(doc));
    wxTheApp->Yield(true);
    CZandrelView& view = child->GetViewWindow()->GetView();

    EXPECT_FALSE(IsEnabled(kSelectMatching)) << "enabled without a dialog to ask with";
    InstallSelectMatchingDialog();
    ASSERT_TRUE(IsEnabled(kSelectMatching));

    // Where the colour picker puts the cell of palette entry 5 when opened from a click at p.
    CColorMenu colors;
    colors.Create(palette, 1107, kSelectMatchingColorBase);
    const int cell = colors.FindItem(kSelectMatchingColorBase + 1 + 5);
    ASSERT_GE(cell, 0);
    const RECT cellRect = colors.Layout()[std::size_t(cell)];
    wxPoint swatchClick;
    wxPoint openedAt;
    bool swatchEnabledAfterTick = false;
    bool patternSwatchDisabled = false;

    auto control = [](int id) { return OpenDialog()->GetControl(id); };
    CStepPlayer player({
        {[] { return OpenDialog() != nullptr && OpenDialog()->IsShownOnScreen(); },
         [](wxUIActionSimulator&) {}},
        {nullptr,
         [&](wxUIActionSimulator& s) {
             s.MouseMove(Centre(control(SC::kPenOn)) - wxPoint(control(SC::kPenOn)->GetSize().x / 2 - 8, 0));
             s.MouseClick();
         }},
        {[&] { return static_cast<wxCheckBox*>(control(SC::kPenOn))->GetValue(); },
         [&](wxUIActionSimulator& s) {
             swatchEnabledAfterTick = control(SC::kPenColorSwatch)->IsEnabled();
             patternSwatchDisabled = !control(SC::kPenPatternSwatch)->IsEnabled();
             swatchClick = Centre(control(SC::kPenColorSwatch));
             s.MouseMove(swatchClick);
             s.MouseClick();
         }},
        {[] { return OpenPicker() != nullptr; },
         [&](wxUIActionSimulator& s) {
             openedAt = OpenPicker()->GetScreenPosition();
             s.MouseMove(openedAt +
                         wxPoint((cellRect.left + cellRect.right) / 2, (cellRect.top + cellRect.bottom) / 2));
         }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }},
        {[] { return OpenDialog()->GetModel().GetCriteria().penValue == 5; },
         [&](wxUIActionSimulator& s) {
             s.MouseMove(Centre(OpenDialog()->FindWindow(wxID_OK)));
             s.MouseClick();
         }},
    });
    player.Play();
    frame->PostCommand(kSelectMatching);
    wxTheApp->ProcessPendingEvents();
    // The dialog ran modally inside the command; wait for the steps to finish anyway.
    for (int i = 0; i < 200 && !player.Done(); ++i)
        wxTheApp->Yield(true);
    player.Stop();
    ASSERT_FALSE(player.TimedOut()) << "a step's condition never held; swatch clicked at " << swatchClick.x
                                    << "," << swatchClick.y << ", picker at " << openedAt.x << ","
                                    << openedAt.y;
    EXPECT_TRUE(swatchEnabledAfterTick);
    EXPECT_TRUE(patternSwatchDisabled);
    ASSERT_EQ(view.GetSelection().size(), 1u);
    EXPECT_EQ(view.GetSelection().front(), line);
}

TEST_F(SelectMatchingDlgTest, ObjectInformationShowsTheFieldsAndOkCopiesFlagsAndTextsBack)
{
    std::array<std::string, 5> names = {"Name", "F2", "Maker", "F4", "F5"};
    std::array<bool, 5> on{};
    on[1] = true;
    std::array<std::string, 5> texts;
    texts[1] = "Pump";
    CSelectObjectInfoDlgModel model(names, on, texts);
    CSelectObjectInfoDlg dialog(frame, model);
    auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(1001 + 2));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel().utf8_string(), "Maker:");
    EXPECT_TRUE(dialog.GetCheckBox(1)->GetValue());
    EXPECT_EQ(dialog.GetEdit(1)->GetValue().utf8_string(), "Pump");

    dialog.GetCheckBox(1)->SetValue(false);
    dialog.GetCheckBox(3)->SetValue(true);
    dialog.GetEdit(3)->ChangeValue(wxString::FromUTF8("Valve "));
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(model.GetFlags(), (std::array<bool, 5>{false, false, false, true, false}));
    EXPECT_EQ(model.GetTexts()[3], "Valve "); // kept exactly, trailing blank included
    EXPECT_EQ(model.GetTexts()[1], "Pump");
}

} // namespace
