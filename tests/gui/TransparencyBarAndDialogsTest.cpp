// The attribute windows under real input: the opacity bar's slider dragged, the Attribute
// Options, Edit Object Info, Font and dimension format dialogs clicked and typed into, and the
// Properties page's fixed layout.

#include "app/palettes/PaletteHost.h"
#include "app/ribbon/RibbonProperties.h"
#include "dialogs/AttributeOptionsDlg.h"
#include "dialogs/DimFormatDlg.h"
#include "dialogs/DimStandardDlg.h"
#include "dialogs/FontDlg.h"
#include "dialogs/ObjectInfoDlg.h"
#include "document/ZandrelDoc.h"
#include "support/DrawingShapes.h"
#include "view/controls/AttribSettingsWnd.h"
#include "view/controls/NumberEdit.h"
#include "view/controls/TransparencyBar.h"

#include "GuiTestSupport.h"
#include "platform/wx/WxCmdUI.h"
#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testsupport::CStepPlayer;
using testsupport::WaitFor;

// Works in screen coordinates, because that is what the input simulator's MouseMove takes. Centre
// of a 101-pixel-wide window at x 40 is 40 + 101 / 2 = 90, the half pixel dropped.
wxPoint Centre(const wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// The modal dialog of a type that is open, or null.
template <class Dialog> Dialog* OpenDialog()
{
    // Searches by dynamic type among the top-level windows, so two nested dialogs of different
    // classes can be told apart while both are open. A dialog that exists but is not on screen is
    // passed over, which lets a step's condition wait for the showing and for the closing alike.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(w); dialog != nullptr && dialog->IsShownOnScreen())
            return dialog;
    // Step actions below dereference the result without a check; they can do so because their
    // step's condition, or an earlier one, has already seen the dialog open.
    return nullptr;
}

// Gives each test a shown frame to parent its windows on and a new document for the dialogs that
// need one.
class AttributeControlsTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked
        // about here before any window is made.
        if (IsSkipped())
            return;
        frame = new wxFrame(nullptr, wxID_ANY, "attributes", wxPoint(40, 40), wxSize(420, 300));
        frame->Show();
        // Input is played at screen positions, so the frame has to be really on screen first. A
        // fatal failure here keeps the test body from running.
        ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));
        ASSERT_TRUE(document.OnNewDocument());
    }
    void TearDown() override
    {
        // TearDown runs after a skipped or failed SetUp too, when the frame may never have been
        // made.
        if (frame != nullptr) {
            // Destroying a top-level window only queues its deletion, so pending events are given
            // a turn before the base class tears down.
            frame->Destroy();
            wxTheApp->Yield(true);
        }
        CWxTest::TearDown();
    }

    // Not owned through a smart pointer: wxWidgets deletes the frame after the Destroy call in
    // TearDown.
    wxFrame* frame = nullptr;
    CZandrelDoc document;
};

TEST_F(AttributeControlsTest, TheOpacityBarsSliderDraggedMakesOneStepPerShowing)
{
    // One entry for each callback, in order of arrival: the kind given to ShowFor, the opacity on
    // the 0 to 255 scale, and whether this is the first move of a showing.
    std::vector<std::tuple<int, int, bool>> applied;
    auto* bar = new CTransparencyBar(frame, [&](int kind, int opacity, bool first) {
        applied.emplace_back(kind, opacity, first);
    });
    bar->ShowFor(1, 100, wxPoint(120, 160));
    wxSlider* slider = bar->GetSlider();
    ASSERT_TRUE(WaitFor([&] { return slider->IsShownOnScreen(); }));
    EXPECT_EQ(slider->GetValue(), 100);

    // Drags the thumb from where the value puts it to 40 % of the way.
    const auto drag = [&](int to) {
        const wxRect r = slider->GetScreenRect();
        const int y = r.y + r.height / 3;
        // Maps a percentage to a screen x, taking the track to be inset by 10 pixels at both ends.
        // With a width of 120, 40 percent lies at r.x + 10 + 100 * 40 / 100 = r.x + 50.
        const auto xOf = [&](int percent) { return r.x + 10 + (r.width - 20) * percent / 100; };
        // Read before any input is played, so that the press goes to where the thumb stands now
        // and not to a place that shifts as it is dragged.
        const int from = slider->GetValue();
        // The move is split at the midpoint, so the slider can report more than one change during
        // a single press. From 100 to 40 the pointer passes the 70 percent position.
        testsupport::CInputPlayer player({
            [&](wxUIActionSimulator& s) { s.MouseMove(xOf(from), y); },
            [](wxUIActionSimulator& s) { s.MouseDown(); },
            [&](wxUIActionSimulator& s) { s.MouseMove((xOf(from) + xOf(to)) / 2, y); },
            [&](wxUIActionSimulator& s) { s.MouseMove(xOf(to), y); },
            [](wxUIActionSimulator& s) { s.MouseUp(); },
        });
        player.Play(80);
        // The actions capture this lambda's locals by reference, so it must not return normally
        // before the player is done with them.
        ASSERT_TRUE(WaitFor([&] { return player.Done(); }));
        wxTheApp->Yield(true);
    };
    // An ASSERT inside the lambda leaves only the lambda; this wrapper makes the whole test stop
    // on it.
    ASSERT_NO_FATAL_FAILURE(drag(40));
    // The bound is loose on purpose of geometry: where exactly the thumb lands depends on how the
    // platform draws the slider. The checks below therefore compare with the slider's own value,
    // not with 40.
    ASSERT_TRUE(WaitFor([&] { return !applied.empty() && slider->GetValue() < 90; }, std::chrono::seconds(5)));
    // One undo step: only the first move starts one.
    EXPECT_TRUE(std::get<2>(applied.front()));
    for (std::size_t i = 1; i < applied.size(); ++i)
        EXPECT_FALSE(std::get<2>(applied[i]));
    EXPECT_EQ(std::get<0>(applied.back()), 1);
    // Percent to the 0 to 255 scale, rounded to the nearest: 40 gives 40 * 2.55 = 102, and 100
    // gives 255.
    EXPECT_EQ(std::get<1>(applied.back()), int(std::floor(slider->GetValue() * 2.55 + 0.5)));

    // The bar loses activation (without a window manager the test hands it on): hidden, and the
    // next showing's first move starts a new step.
    wxActivateEvent lost(wxEVT_ACTIVATE, false);
    // ProcessEvent runs the handler before it returns, so the hiding can be checked on the next
    // line without waiting.
    bar->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(bar->IsShown());
    // Emptied so that indexes 0 and 1 below belong to the second showing.
    applied.clear();
    // Another kind than before, so a callback still using the first showing's kind would be
    // noticed.
    bar->ShowFor(3, 100, wxPoint(120, 160));
    // The drag left the slider below 90, so reading 100 again shows that ShowFor has set it anew.
    ASSERT_TRUE(WaitFor([&] { return slider->IsShownOnScreen() && slider->GetValue() == 100; }));
    // Called directly instead of dragged, which gives exact percentages and therefore an exact
    // number of callbacks and exact opacities.
    bar->OnSliderMoved(60);
    bar->OnSliderMoved(50);
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_TRUE(std::get<2>(applied[0]));
    EXPECT_FALSE(std::get<2>(applied[1]));
    EXPECT_EQ(std::get<0>(applied[0]), 3);
    // Half of 255 is 127.5, and the upper neighbour is expected.
    EXPECT_EQ(std::get<1>(applied[1]), 128);
    bar->Destroy();
}

TEST_F(AttributeControlsTest, AttributeOptionsSetsOnlyTheCapturedParts)
{
    PickedAttributes picked;
    // The apply fields have three states: -1 means the part was not captured and cannot be chosen,
    // 0 is off and 1 is on. The three parts start in one state each.
    picked.applyFill = -1; // copied from a shape without a fill
    picked.applyPen = 1;
    picked.applyInfo = 0;
    picked.info = {"one", "two", "", "", ""};
    // Looks the dialog up at each call, because the dialog is constructed only after the steps
    // have been written. It may be called only while the dialog is open.
    const auto check = [](int id) { return OpenDialog<CAttributeOptionsDlg>()->GetCheck(id); };
    bool fillDisabled = false;
    CStepPlayer player({
        {[] { return OpenDialog<CAttributeOptionsDlg>() != nullptr; },
         [&](wxUIActionSimulator& s) {
             // Recorded here and checked after the dialog has closed, since the box can be asked
             // only while the dialog is open.
             fillDisabled = !check(181)->IsEnabled();
             // Clicks 8 pixels in from the left edge at half height, which hits the box itself
             // even where the control is much wider than its label.
             s.MouseMove(check(182)->GetScreenPosition() + wxPoint(8, check(182)->GetSize().y / 2));
             s.MouseClick();
         }},
        {[&] { return !check(182)->GetValue(); },
         [&](wxUIActionSimulator& s) {
             s.MouseMove(check(191)->GetScreenPosition() + wxPoint(8, check(191)->GetSize().y / 2));
             s.MouseClick();
         }},
        {[&] { return check(191)->GetValue(); },
         [](wxUIActionSimulator& s) {
             s.MouseMove(Centre(OpenDialog<CAttributeOptionsDlg>()->FindWindow(wxID_OK)));
             s.MouseClick();
         }},
    });
    // Playing has to start before ShowModal, which does not return until the dialog closes; the
    // steps run while its event loop does.
    player.Play();
    CAttributeOptionsDlg dialog(document, picked, 0, frame);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(player.TimedOut()) << "stopped at step " << player.NextStep();
    EXPECT_TRUE(fillDisabled);
    // The uncaptured part keeps its -1 through OK instead of becoming a plain 0 or 1, while the
    // two clicked parts have swapped their states.
    EXPECT_EQ(picked.applyFill, -1);
    EXPECT_EQ(picked.applyPen, 0);
    EXPECT_EQ(picked.applyInfo, 1);
}

TEST_F(AttributeControlsTest, EditObjectInfoTypedIntoTheSecondFieldChangesItOnEveryShape)
{
    // Owns the shapes, while the selection holds plain pointers to them. The vector may move its
    // owners as it grows, but the shapes themselves stay in place.
    std::vector<testsupport::OwnedShape> shapes;
    std::list<CQVShape*> selection;
    for (const char* name : {"a", "b", "c"}) {
        shapes.emplace_back(testsupport::NewRect(0, 0, 0, 0));
        // The first value differs from shape to shape and the others are equal, so the dialog
        // meets both mixed and common fields.
        testsupport::SetValueStrings(*shapes.back(), {name, "old", "x", "", ""});
        selection.push_back(shapes.back().get());
    }
    CStepPlayer player({
        {[] { return OpenDialog<CObjectInfoDlg>() != nullptr; },
         [](wxUIActionSimulator& s) {
             s.MouseMove(Centre(OpenDialog<CObjectInfoDlg>()->GetEdit(1)));
             s.MouseClick();
         }},
        {[] { return wxWindow::FindFocus() == OpenDialog<CObjectInfoDlg>()->GetEdit(1); },
         [](wxUIActionSimulator& s) { s.Text("new"); }},
        {[] { return OpenDialog<CObjectInfoDlg>()->GetEdit(1)->GetValue() == "new"; },
         [](wxUIActionSimulator& s) {
             // Reached only when the field reads exactly "new", so the typed text has taken the
             // place of "old" and was not added to it.
             s.MouseMove(Centre(OpenDialog<CObjectInfoDlg>()->FindWindow(wxID_OK)));
             s.MouseClick();
         }},
    });
    player.Play();
    CObjectInfoDlg dialog(document, selection, frame);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(player.TimedOut()) << "stopped at step " << player.NextStep();
    for (const auto& shape : shapes) {
        const std::vector<std::string> info = testsupport::ValueStrings(*shape);
        EXPECT_EQ(info.at(1), "new");
        // A field nobody typed into keeps its value.
        EXPECT_EQ(info.at(2), "x");
    }
    // The first field held different values across the selection; OK must not spread one of them
    // over all the shapes.
    EXPECT_EQ(testsupport::ValueStrings(*shapes[0]).at(0), "a");
}

TEST_F(AttributeControlsTest, TheFontDialogSetsUnderlineStrikeOutAndSize)
{
    LOGFONTA font{};
    font.lfHeight = -12; // 9 points
    font.lfWeight = 400;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    const auto box = [](int id) { return OpenDialog<CFontDlg>()->GetCheck(id); };
    const auto sizeBox = [] { return OpenDialog<CFontDlg>()->GetSizeBox(); };
    double shown = 0;
    CStepPlayer player({
        {[] { return OpenDialog<CFontDlg>() != nullptr; },
         [&](wxUIActionSimulator& s) {
             // Read before any click, so it is the size the dialog derived from the font: 12 * 72
             // / 96 = 9 points.
             shown = sizeBox()->GetValue();
             s.MouseMove(box(3)->GetScreenPosition() + wxPoint(8, box(3)->GetSize().y / 2));
             s.MouseClick();
         }},
        {[&] { return box(3)->GetValue(); },
         [&](wxUIActionSimulator& s) {
             s.MouseMove(box(4)->GetScreenPosition() + wxPoint(8, box(4)->GetSize().y / 2));
             s.MouseClick();
         }},
        // The size box is wide enough for its entry and both buttons: "+" at its right end.
        {[&] { return box(4)->GetValue(); },
         [&](wxUIActionSimulator& s) {
             const wxRect r = sizeBox()->GetScreenRect();
             // One click on the button raises the size by one, from 9 to 10, which the next step
             // waits for.
             s.MouseMove(wxPoint(r.GetRight() - 8, r.y + r.height / 2));
             s.MouseClick();
         }},
        {[&] { return sizeBox()->GetValue() == 10; },
         [](wxUIActionSimulator& s) {
             s.MouseMove(Centre(OpenDialog<CFontDlg>()->FindWindow(wxID_OK)));
             s.MouseClick();
         }},
    });
    player.Play();
    CFontDlg dialog(font, frame);
    // Fatal on failure, because the checks after it read the font as accepted with OK.
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(player.TimedOut()) << "stopped at step " << player.NextStep();
    EXPECT_EQ(shown, 9); // points, as font choosers show a size
    const LOGFONTA chosen = dialog.GetFont();
    EXPECT_EQ(chosen.lfUnderline, 1);
    EXPECT_EQ(chosen.lfStrikeOut, 1);
    // 10 * 96 / 72 is 13.33, rounded to 13, and the negative sign of the original height is kept.
    EXPECT_EQ(chosen.lfHeight, -13); // 10 points, to the nearest 96th of an inch
    EXPECT_STREQ(chosen.lfFaceName, "DejaVu Sans");
    // The dialog object outlives its modal run, so its controls can still be measured. A box
    // narrower than its best size would cut off the entry or the buttons, and the click near the
    // right end would miss.
    EXPECT_GE(dialog.GetSizeBox()->GetSize().x, dialog.GetSizeBox()->GetBestSize().x);
}

// The size is typed in points: a 12-point text shows 12, a typed 12 gives 12 points (16 96ths
// of an inch), and a size left alone keeps a height that is no whole point (13 96ths, 9.75 points).
TEST_F(AttributeControlsTest, TheFontDialogShowsAndTakesPoints)
{
    // One case: the height put in, what is typed, the points shown at first and the height that
    // comes out. Heights are in 96ths of an inch and points are 72nds, so points = height * 72 /
    // 96.
    struct Row {
        LONG height;
        const char* typed; // null: OK at once
        double shown;
        LONG chosen;
    };
    // The second row turns 12 points into 12 * 96 / 72 = 16, the fourth 7.5 points into 10. The
    // third is untouched: 9.75 points come back as 13, with the positive sign it came in with.
    for (const Row& row : {Row{-16, nullptr, 12, -16}, Row{-12, "12", 9, -16}, Row{13, nullptr, 9.75, 13},
                           Row{-16, "7.5", 12, -10}}) {
        SCOPED_TRACE(row.height);
        LOGFONTA font{};
        font.lfHeight = row.height;
        font.lfWeight = 400;
        std::strcpy(font.lfFaceName, "DejaVu Sans");
        double shown = 0;
        // The steps capture the row and the local variables by reference, so the player and the
        // dialog are made afresh and finished within each pass of the loop.
        std::vector<CStepPlayer::Step> steps{{[] { return OpenDialog<CFontDlg>() != nullptr; },
                                              [&](wxUIActionSimulator& s) {
                                                  CFontDlg* dialog = OpenDialog<CFontDlg>();
                                                  shown = dialog->GetSizeBox()->GetValue();
                                                  // With nothing to type, this step only reads the
                                                  // size, and the next one is ready at once.
                                                  if (row.typed == nullptr)
                                                      return;
                                                  // Into the box, its text selected, as a click and Ctrl+A do.
                                                  dialog->GetSizeBox()->SetFocus();
                                                  s.Char('a', wxMOD_CONTROL);
                                                  s.Text(row.typed);
                                                  // Tab takes the focus out of the box; the next step
                                                  // then waits for the box's numeric value, not its
                                                  // text, to be the typed number.
                                                  s.Char(WXK_TAB);
                                              }}};
        steps.push_back({[&] {
                             // Comparing doubles with == is sound here, because 12 and 7.5 are
                             // exact in binary.
                             return row.typed == nullptr ||
                                    OpenDialog<CFontDlg>()->GetSizeBox()->GetValue() == std::atof(row.typed);
                         },
                         [](wxUIActionSimulator& s) {
                             s.MouseMove(Centre(OpenDialog<CFontDlg>()->FindWindow(wxID_OK)));
                             s.MouseClick();
                         }});
        CStepPlayer player(steps);
        player.Play();
        CFontDlg dialog(font, frame);
        ASSERT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_FALSE(player.TimedOut()) << "stopped at step " << player.NextStep();
        EXPECT_DOUBLE_EQ(shown, row.shown);
        EXPECT_EQ(dialog.GetFont().lfHeight, row.chosen);
    }
}

TEST_F(AttributeControlsTest, ThePropertiesPageKeepsItsPixelLayoutWhateverTheFont)
{
    std::vector<std::vector<wxRect>> layouts;
    // A small and a large font, far enough apart that a layout measured from text would come out
    // different.
    for (const int points : {7, 16}) {
        // Set before the page is created, since a window takes over its parent's font when it is
        // made.
        frame->SetFont(wxFont(wxFontInfo(points)));
        auto* page = new CRibbonProperties(frame);
        page->Show();
        std::vector<wxRect> rects;
        for (UINT id : {41120u, 1217u, 41123u, 41124u, 1218u, 41127u, 41128u, 1219u, 41131u, 41132u, 41133u, 41134u,
                        41174u, 41175u, 41177u, 41183u, 41188u, 41189u, 41190u, 41191u, 41192u}) {
            wxWindow* control = page->GetControl(id);
            ASSERT_NE(control, nullptr) << id;
            // Positions relative to the parent, so where the frame stands on the screen plays no
            // part in the comparison.
            rects.push_back(control->GetRect());
        }
        layouts.push_back(rects);
        page->Destroy();
    }
    EXPECT_EQ(layouts[0], layouts[1]);

    // A chooser shows a swatch pushed into it, on the page's paper.
    auto* page = new CRibbonProperties(frame);
    page->Show();
    auto* swatch = dynamic_cast<CAttribSettingsWnd*>(page->GetControl(1217));
    ASSERT_NE(swatch, nullptr);
    // The height is negative, which in a DIB means rows stored from the top down. As all the
    // pixels get the same colour, the row order does not affect the checks.
    auto dib = std::make_unique<CDib>(22, -12, WORD(32));
    // Four bytes to a pixel in the order blue, green, red and a spare one, so offset 2 is red. The
    // value 200 is 0xC8, hence the 0xC80000 expected below.
    for (LONG i = 0; i < 22 * 12; ++i)
        dib->Bits()[i * 4 + 2] = 200; // red
    // Hands the bitmap over; dib is empty afterwards and must not be used.
    swatch->SetSwatch(1, std::move(dib));
    const ChooserImage picture = swatch->ComposePicture();
    EXPECT_EQ(picture.At(10, 10), 0xC80000u);
    // A point near the corner lies outside the swatch and shows the paper colour.
    EXPECT_EQ(picture.At(1, 1), 0xFAFAFAu);
    auto* opacity = dynamic_cast<CAttribSettingsWnd*>(page->GetControl(41123));
    ASSERT_NE(opacity, nullptr);
    // Opacity goes in on the 0 to 255 scale and is shown as a percentage, so 255 reads as 100.
    EXPECT_TRUE(opacity->SetOpacity(255));
    EXPECT_EQ(opacity->GetText(), "100");
}

TEST_F(AttributeControlsTest, SetToolDefaultsRevertsWithItsBoxAndWritesEveryTypeOnOk)
{
    // Indexed by dimension type, the same number that is given to Init.
    std::array<DimFormat, 3> formats;
    for (std::int16_t type = 0; type < 3; ++type)
        formats[std::size_t(type)].Init(type, false);
    using F = CDimFormatFields;
    const auto control = [](int id) { return OpenDialog<CDimFormatDlg>()->GetControl(id); };
    const auto checked = [&](int id) { return static_cast<wxCheckBox*>(control(id))->GetValue(); };
    const auto click = [&](int id) {
        // Returns an action to be run later. The id is copied because the parameter is gone by
        // then; control can be captured by reference because it lives as long as the test.
        return [&, id](wxUIActionSimulator& s) {
            s.MouseMove(control(id)->GetScreenPosition() + wxPoint(8, control(id)->GetSize().y / 2));
            s.MouseClick();
        };
    };
    bool revertAtFirst = false;
    bool witnessDisabled = false;
    CStepPlayer player({
        {[] { return OpenDialog<CDimFormatDlg>() != nullptr; },
         [&](wxUIActionSimulator& s) {
             // An English radial format equal to the defaults.
             revertAtFirst = checked(F::kRevert) && !control(F::kRevert)->IsEnabled();
             witnessDisabled = !control(F::kWitnessLines)->IsEnabled();
             // Builds the click action and runs it at once, so this step both records the opening
             // state and makes the first change.
             click(F::kTextFramed)(s);
         }},
        {[&] { return checked(F::kTextFramed) && control(F::kRevert)->IsEnabled(); }, click(F::kRevert)},
        {[&] { return !checked(F::kTextFramed) && !control(F::kRevert)->IsEnabled(); }, click(F::kArrowsInside)},
        {[&] { return !checked(F::kArrowsInside); },
         [](wxUIActionSimulator& s) {
             // Comes after the revert, so the arrow setting is the one change left when OK is
             // clicked.
             s.MouseMove(Centre(OpenDialog<CDimFormatDlg>()->FindWindow(wxID_OK)));
             s.MouseClick();
         }},
    });
    player.Play();
    CDimFormatDlg dialog(DimFormat::kRadial, DimStandard::kEnglish, formats, frame);
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(player.TimedOut()) << "stopped at step " << player.NextStep();
    EXPECT_TRUE(revertAtFirst);
    EXPECT_TRUE(witnessDisabled);
    // Index 1 is the radial type the dialog was opened on; its framing was reverted before OK.
    EXPECT_FALSE(formats[1].textFramed);
    EXPECT_FALSE(formats[1].arrowsInside);
    // Type 0 still has its arrows inside, so the change stayed with the type being shown.
    EXPECT_TRUE(formats[0].arrowsInside);
}

TEST_F(AttributeControlsTest, EditingOnlyTheStandardGivesItsBitAndClampsTheTypedScale)
{
    DimFormat format;
    format.Init(DimFormat::kLinear, false);
    // With limits chosen, the round-off control is expected to be disabled, which the first step
    // records.
    format.tolerance = DimFormat::kLimits;
    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    // A copy from before the dialog, for ChangeMask to compare with at the end.
    const DimFormat before = format;
    // Field 5 edits the tolerance text scale, as the last checks show. The lookup works only while
    // the inner dialog is open.
    const auto field = [] { return OpenDialog<CEditDimStandardDlg>()->GetField(5); };
    bool roundOffDisabled = false;
    CStepPlayer player({
        {[] { return OpenDialog<CEditDimFormatDlg>() != nullptr; },
         [&](wxUIActionSimulator& s) {
             roundOffDisabled = !OpenDialog<CEditDimFormatDlg>()->GetControl(CDimFormatFields::kRoundOff)->IsEnabled();
             // This button opens a second modal dialog on top of the first, and the same player
             // carries on through both.
             s.MouseMove(Centre(OpenDialog<CEditDimFormatDlg>()->FindWindow(CDimFormatFields::kStandards)));
             s.MouseClick();
         }},
        {[] { return OpenDialog<CEditDimStandardDlg>() != nullptr; },
         [&](wxUIActionSimulator& s) {
             // A double click gives the field the focus and selects the number under the pointer,
             // so the digits are typed over it.
             s.MouseMove(Centre(field()));
             s.MouseDblClick();
         }},
        {[&] { return wxWindow::FindFocus() == field(); }, [](wxUIActionSimulator& s) { s.Text("300"); }},
        {[&] { return field()->GetValue().Contains("300"); }, [](wxUIActionSimulator& s) { s.Char(WXK_TAB); }},
        {[&] { return field()->GetValue() == "200"; },
         [](wxUIActionSimulator& s) {
             // The typed 300 has been brought down to the upper limit of 200 on leaving the field,
             // before OK is clicked.
             s.MouseMove(Centre(OpenDialog<CEditDimStandardDlg>()->FindWindow(wxID_OK)));
             s.MouseClick();
         }},
        {[] { return OpenDialog<CEditDimStandardDlg>() == nullptr; },
         [](wxUIActionSimulator& s) {
             // Waits for the inner dialog to be gone, because the outer one takes no input while a
             // modal dialog is open above it.
             s.MouseMove(Centre(OpenDialog<CEditDimFormatDlg>()->FindWindow(wxID_OK)));
             s.MouseClick();
         }},
    });
    player.Play();
    std::vector<std::string> snapGridNames;
    document.GetSnapGridNames(snapGridNames);
    CEditDimFormatDlg dialog(format, standard, snapGridNames, frame);
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(player.TimedOut()) << "stopped at step " << player.NextStep();
    EXPECT_TRUE(roundOffDisabled);
    // Equality, not a bit test: no other change may be reported along with the standard's.
    EXPECT_EQ(dialog.GetChangeMask(), DimFormat::kChangedStandard);
    EXPECT_EQ(standard.toleranceTextScale, 200);
    // Going through the dialog and OK has left the format itself as it was.
    EXPECT_EQ(format.ChangeMask(before), 0);
}

// A quarter of a degree typed as an angular dimension's second tolerance stays a quarter: the
// field shows it and OK keeps it, as the length fields keep theirs.
TEST_F(AttributeControlsTest, AngularTolerancesKeepTheirTypedDecimals)
{
    DimFormat format;
    format.Init(DimFormat::kAngular, false);
    format.tolerance = DimFormat::kToleranceTwo;
    // Only the first tolerance is set here; it serves as the value that must survive while the
    // second is edited.
    format.tolerance1 = 0.5;
    DimStandard standard;
    standard.Init(DimStandard::kMetric);
    const auto field = [](int id) {
        // The cast is unchecked, so this may be used only with ids whose control is a CNumberEdit.
        return static_cast<CNumberEdit*>(OpenDialog<CEditDimFormatDlg>()->GetControl(id));
    };
    wxString shown;
    CStepPlayer player({
        {[] { return OpenDialog<CEditDimFormatDlg>() != nullptr; },
         [&](wxUIActionSimulator& s) {
             s.MouseMove(Centre(field(CDimFormatFields::kTolerance2)));
             s.MouseDblClick();
         }},
        {[&] { return wxWindow::FindFocus() == field(CDimFormatFields::kTolerance2); },
         [](wxUIActionSimulator& s) {
             // Selects the whole text, so that the field then holds exactly "0.25", as the next
             // condition demands.
             s.Char('a', wxMOD_CONTROL);
             s.Text("0.25");
         }},
        {[&] { return field(CDimFormatFields::kTolerance2)->GetValue() == "0.25"; },
         [](wxUIActionSimulator& s) { s.Char(WXK_TAB); }},
        {[&] { return wxWindow::FindFocus() != field(CDimFormatFields::kTolerance2); },
         [&](wxUIActionSimulator& s) {
             // Read only after the focus has left, when the field has rewritten "0.25" with its
             // four decimals as "0.2500".
             shown = field(CDimFormatFields::kTolerance2)->GetValue();
             s.MouseMove(Centre(OpenDialog<CEditDimFormatDlg>()->FindWindow(wxID_OK)));
             s.MouseClick();
         }},
    });
    player.Play();
    CEditDimFormatDlg dialog(format, standard, {}, frame);
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(player.TimedOut()) << "stopped at step " << player.NextStep();
    EXPECT_EQ(shown, "0.2500");
    EXPECT_EQ(format.tolerance1, 0.5);
    // Exact comparison is possible because 0.5 and 0.25 are exact in binary.
    EXPECT_EQ(format.tolerance2, 0.25);
}

// A main window that records the commands and field texts the page sends it.
class CRecordingFrame : public wxFrame, public CPaletteHost {
public:
    CRecordingFrame() : wxFrame(nullptr, wxID_ANY, "page", wxPoint(40, 40), wxSize(900, 200))
    {
        // Bound without an id, so it receives menu commands of any id that reach the frame. Ids
        // that CommandFromWxId cannot map back to a command are dropped.
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (std::optional<UINT> command = CommandFromWxId(event.GetId()))
                commands.push_back(*command);
        });
    }
    std::unique_ptr<wxMenu> CreateTextMenu() override { return nullptr; }
    // Keeps the texts in the order they were reported, so a test can ask which came first.
    void OnResizeFieldKillFocus(UINT id, const std::string& text) override { fields.emplace_back(id, text); }
    std::vector<UINT> commands;
    std::vector<std::pair<UINT, std::string>> fields;
};

TEST_F(AttributeControlsTest, ThePagesFieldsReportTheirTextAndApplyGoesToTheMainWindow)
{
    // A frame of its own instead of the fixture's, because the page has to find a palette host in
    // its owner. TearDown does not know it, so the test destroys it itself.
    auto* owner = new CRecordingFrame();
    auto* page = new CRibbonProperties(owner);
    owner->Show();
    page->Show();
    ASSERT_TRUE(WaitFor([&] { return page->IsShownOnScreen(); }));
    wxWindow* width = page->GetControl(41183);
    wxWindow* apply = page->GetControl(41192);
    ASSERT_NE(width, nullptr);
    ASSERT_NE(apply, nullptr);
    // The starting values of this and the next variable would fail the checks below, so those pass
    // only if the last step really ran.
    std::size_t commandsAfterEnter = 99;
    bool shownAfterEnter = false;
    CStepPlayer player({
        {[] { return true; },
         [&](wxUIActionSimulator& s) {
             s.MouseMove(Centre(width));
             s.MouseClick();
         }},
        {[&] { return wxWindow::FindFocus() == width; }, [](wxUIActionSimulator& s) { s.Text("2.5"); }},
        {[&] { return static_cast<wxTextCtrl*>(width)->GetValue() == "2.5"; },
         [](wxUIActionSimulator& s) { s.Char(WXK_RETURN); }},
        {[] { return true; },
         [&](wxUIActionSimulator& s) {
             // Enter sent nothing and the page stays.
             commandsAfterEnter = owner->commands.size();
             shownAfterEnter = page->IsShownOnScreen();
             s.MouseMove(Centre(apply));
             s.MouseClick();
         }},
    });
    // The click on Apply is the last action, but its command may arrive later, so the player is
    // told to wait for it as well.
    player.ThenWaitUntil([&] { return !owner->commands.empty(); });
    player.Play();
    // No modal loop runs here, so the test itself waits for the steps to end.
    ASSERT_TRUE(player.Finish()) << "stopped at step " << player.NextStep();
    EXPECT_EQ(commandsAfterEnter, 0u);
    EXPECT_TRUE(shownAfterEnter);
    // The whole list is compared: Apply sends its command once, and nothing else has been sent.
    EXPECT_EQ(owner->commands, std::vector<UINT>{41192});
    // The typed width reached the main window before Apply.
    ASSERT_FALSE(owner->fields.empty());
    EXPECT_EQ(owner->fields.front(), std::make_pair(41183u, std::string("2.5")));
    owner->Destroy();
    wxTheApp->Yield(true);
}

} // namespace
