// Select Special from a drawing window: the command is enabled once the dialog is installed,
// ticking "Object Pen:" enables its colour swatch, the swatch's colour picker chooses a palette
// colour with a real click, and "Select" selects the shapes of that pen colour.

#include "dialogs/SelectMatchingDlg.h"
#include "view/controls/ColorMenu.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using testsupport::NewLine;
using testsupport::NewRect;
using testsupport::SetPenColor;

namespace SC = SelectMatchingControl;

// The tests query and run the command through this number, so it has to stay equal to the id the
// program gives the command.
constexpr UINT kSelectMatching = 40210;

using testsupport::ShownPopup;

class SelectMatchingDlgTest : public testsupport::CMainFrameTest {
protected:
    void TearDown() override
    {
        // The installed dialog outlives a single test. Left in place, it would make the command
        // already enabled where the first test expects it disabled.
        SelectMatchingDialog() = nullptr;
        CMainFrameTest::TearDown();
    }
};

TEST_F(SelectMatchingDlgTest, APenColourChosenInThePickerSelectsTheShapesOfThatPen)
{
    std::unique_ptr<CZandrelDoc> doc = NewDrawing();
    CQVShape* line = NewLine(10, 10, 100, 40);
    // Entry 5 is stored as a palette reference, which is why the dialog's criteria are later
    // compared with the plain index 5.
    SetPenColor(*line, kPaletteRef | 5);
    doc->AddShape(line, nullptr);
    doc->AddShape(NewRect(20, 60, 90, 120), nullptr); // the default pen: palette entry 1
    // Fetched before the move below leaves doc null. The pointer is still used afterwards, so the
    // drawing has to stay open until the cell is looked up.
    const CPalette* palette = doc->GetColorPalette();
    ShowDrawing(std::move(doc));

    EXPECT_FALSE(IsEnabled(kSelectMatching)) << "enabled without a dialog to ask with";
    InstallSelectMatchingDialog();
    ASSERT_TRUE(IsEnabled(kSelectMatching));

    // Where the colour picker puts the cell of palette entry 5 when opened from a click at p.
    CColorMenu colors;
    colors.Create(palette, 1107, kSelectMatchingColorBase);
    // Palette entry n has the item id base + 1 + n, so entry 5 is base + 6. The check that follows
    // keeps a negative result from becoming a huge index in the cast.
    const int cell = colors.FindItem(kSelectMatchingColorBase + 1 + 5);
    ASSERT_GE(cell, 0);
    const RECT cellRect = colors.Layout()[std::size_t(cell)];
    wxPoint swatchClick;
    wxPoint openedAt;
    bool swatchEnabledAfterTick = false;
    bool patternSwatchDisabled = false;

    // Looked up afresh on each call, because the dialog exists only while Run is playing its
    // steps.
    const auto dialog = [] { return OpenDialog<CSelectMatchingDlg>(); };
    auto control = [&](int id) { return dialog()->GetControl(id); };
    const bool played =
        Run(kSelectMatching, {{[&] { return dialog() != nullptr; }, [](wxUIActionSimulator&) {}},
                              {nullptr,
                               [&](wxUIActionSimulator& s) {
                                   // Aims 8 pixels inside the control's left edge, at the box
                                   // itself: with a width of 120, the centre moves left by 60 - 8
                                   // = 52.
                                   s.MouseMove(Centre(control(SC::kPenOn)) -
                                               wxPoint(control(SC::kPenOn)->GetSize().x / 2 - 8, 0));
                                   s.MouseClick();
                               }},
                              {[&] { return static_cast<wxCheckBox*>(control(SC::kPenOn))->GetValue(); },
                               [&](wxUIActionSimulator& s) {
                                   // Both states are copied to locals here and checked after Run,
                                   // when the dialog can no longer be asked.
                                   swatchEnabledAfterTick = control(SC::kPenColorSwatch)->IsEnabled();
                                   patternSwatchDisabled = !control(SC::kPenPatternSwatch)->IsEnabled();
                                   swatchClick = Centre(control(SC::kPenColorSwatch));
                                   s.MouseMove(swatchClick);
                                   s.MouseClick();
                               }},
                              {[] { return ShownPopup() != nullptr; },
                               [&](wxUIActionSimulator& s) {
                                   // The cell's rectangle is relative to the picker's corner, so
                                   // its middle is added to the popup's screen position: edges 20
                                   // and 40 give an offset of 30. The click is a separate step
                                   // after the move.
                                   openedAt = ShownPopup()->GetScreenPosition();
                                   s.MouseMove(openedAt + wxPoint((cellRect.left + cellRect.right) / 2,
                                                                  (cellRect.top + cellRect.bottom) / 2));
                               }},
                              {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }},
                              {[&] { return dialog()->GetModel().GetCriteria().penValue == 5; },
                               [&](wxUIActionSimulator& s) {
                                   // Select is pressed only once the picked colour has reached the
                                   // model; an earlier click would search with the old criteria.
                                   s.MouseMove(Centre(dialog()->FindWindow(wxID_OK)));
                                   s.MouseClick();
                               }}});
    ASSERT_TRUE(played) << "swatch clicked at " << swatchClick.x << "," << swatchClick.y << ", picker at "
                        << openedAt.x << "," << openedAt.y;
    EXPECT_TRUE(swatchEnabledAfterTick);
    EXPECT_TRUE(patternSwatchDisabled);
    // Must stop the test on failure, since front() of an empty selection is undefined.
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_EQ(view->GetSelection().front(), line);
}

// Drives the dialog object directly, without showing it or sending input.
TEST_F(SelectMatchingDlgTest, ObjectInformationShowsTheFieldsAndOkCopiesFlagsAndTextsBack)
{
    std::array<std::string, 5> names = {"Name", "F2", "Maker", "F4", "F5"};
    std::array<bool, 5> on{};
    on[1] = true;
    std::array<std::string, 5> texts;
    texts[1] = "Pump";
    CSelectObjectInfoDlgModel model(names, on, texts);
    CSelectObjectInfoDlg dialog(frame, model);
    // Field labels have consecutive ids from 1001, so index 2 is "Maker", shown with a colon
    // added.
    auto* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(1001 + 2));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel().utf8_string(), "Maker:");
    EXPECT_TRUE(dialog.GetCheckBox(1)->GetValue());
    EXPECT_EQ(dialog.GetEdit(1)->GetValue().utf8_string(), "Pump");

    dialog.GetCheckBox(1)->SetValue(false);
    dialog.GetCheckBox(3)->SetValue(true);
    dialog.GetEdit(3)->ChangeValue(wxString::FromUTF8("Valve "));
    // Called by hand because no OK click triggers the transfer here.
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(model.GetFlags(), (std::array<bool, 5>{false, false, false, true, false}));
    EXPECT_EQ(model.GetTexts()[3], "Valve "); // kept exactly, trailing blank included
    // Unticking field 1 cleared its flag but not its text.
    EXPECT_EQ(model.GetTexts()[1], "Pump");
}

} // namespace
