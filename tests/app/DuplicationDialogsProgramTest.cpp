// Linear and Circular Duplication opened by their commands in a drawing window and driven with
// real input: a count out of range keeps the dialog, a direction switched to offsets and back
// keeps its vector, and the circle's centre is taken from the next click in the drawing.

#include "dialogs/DuplicationDialogs.h"
#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "view/controls/NumberEdit.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

namespace duplicationDialogsProgramTest {

namespace {

using testsupport::ShapeExtents;
using testsupport::CStepPlayer;
using Step = CStepPlayer::Step;

// Replaces what a field shows with typed text.
void TypeInto(wxUIActionSimulator& sim, wxWindow* edit, const char* text)
{
    // The simulator types into whatever has the focus, so the field needs it first; with the old
    // text selected, the first typed character replaces it. The cast is unchecked: the window
    // passed in has to be a wxTextCtrl.
    edit->SetFocus();
    static_cast<wxTextCtrl*>(edit)->SelectAll();
    sim.Text(text);
}

// Opens a drawing with one selected rectangle and plays a command's dialog as a list of steps,
// each a condition to wait for and the input to send once it holds. Values shown in the dialog are
// copied into locals inside the steps, because the dialog has closed by the time the expectations
// run.
class DuplicationDialogsProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        // A skip in the base SetUp does not end this function, so it has to return itself before
        // it touches the frame.
        if (IsSkipped())
            return;
        frame->SetSize(wxRect(40, 40, 900, 700));
        InstallDuplicationDialogs();
    }
    void TearDown() override
    {
        // Both are emptied before the base class tears down, so the next test starts without what
        // they held.
        LinearDupDialog() = nullptr;
        CircularDupDialog() = nullptr;
        CMainFrameTest::TearDown();
    }
    // A drawing with one rectangle, selected.
    void OpenDrawing(const LongRect& box)
    {
        auto doc = NewDrawing();
        // Kept beside the document's own pointer, so the tests can tell the source shape from its
        // copies and measure from it.
        rect = testsupport::NewRect(box);
        doc->AddShape(rect, nullptr);
        // Adding the shape comes first, so the drawing counts as unmodified when it is shown.
        doc->SetModifiedFlag(false);
        ShowDrawing(std::move(doc));
        // With object snap and grid off, a click counts where it lands; snapping would shift the
        // centre that the circular test computes from the pixel.
        document->m_snapToObject = false;
        view->SetSnapGrid(0, 0);
        view->SelectShape(rect, false);
        // The window installs the program's own.
        SetAppUserInteraction(&messages);
    }
    // A reference to the active layer's own array, so a step's condition that reads it sees new
    // copies as they arrive.
    CQVShapeArray& Shapes() { return view->GetDocument()->GetActiveLayer()->m_shapes; }
    using CMainFrameTest::ScreenOf;
    // Converts fixed-point coordinates for the base overload, which this one would hide without
    // the using-declaration above.
    wxPoint ScreenOf(const LongPoint& p) { return ScreenOf(FixedToDouble(p.x), FixedToDouble(p.y)); }

    CQVShape* rect = nullptr;
};

TEST_F(DuplicationDialogsProgramTest, LinearKeepsTheDialogForABadCountAndTheVectorThroughOffsets)
{
    OpenDrawing({IntToFixed(100), IntToFixed(400), IntToFixed(200), IntToFixed(450)});
    // Looked up anew on each call, so the conditions can see the dialog appear and disappear.
    // `field` and `label` use the result unchecked and belong only in steps where the dialog is
    // open.
    const auto dialog = [] { return OpenDialog<CLinearDupDlg>(); };
    const auto field = [dialog](int id) { return static_cast<CNumberEdit*>(dialog()->FindWindow(id)); };
    const auto label = [dialog](int id) { return dialog()->FindWindow(id)->GetLabel(); };
    Fixed distance = 0;
    Fixed angle = 0;
    LongPoint asOffsets;
    wxString offsetLabel;
    // Starts with the value the test rejects, so a step that never ran cannot pass as a success.
    bool secondEnabledAtFirst = true;
    // The input runs: count 0 and OK, which is refused; then count 5, distance 1, angle 30, over
    // to offsets, back to distance, and OK. Each condition waits for the previous input to show,
    // so no key or click overtakes the dialog. The last step has no input and only waits for the
    // dialog to close.
    ASSERT_TRUE(Run(
        40207,
        {
            {[dialog] { return dialog() != nullptr; },
             [&](wxUIActionSimulator& s) {
                 secondEnabledAtFirst = field(1110)->IsEnabled();
                 TypeInto(s, field(1103), "0");
             }},
            {[&] { return field(1103)->GetValue() == "0"; },
             [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_OK))); }},
            // Refused: the range message, the dialog still open.
            {[&] { return !messages.messages.empty(); },
             [&](wxUIActionSimulator& s) { TypeInto(s, field(1103), "5"); }},
            {[&] { return field(1103)->GetValue() == "5"; },
             [&](wxUIActionSimulator& s) { TypeInto(s, field(1108), "1"); }},
            {[&] { return field(1108)->GetValue() == "1"; },
             [&](wxUIActionSimulator& s) { TypeInto(s, field(1109), "30"); }},
            {[&] { return field(1109)->GetValue() == "30"; },
             [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(1105))); }},
            {[&] { return label(1106) != "Distance:"; },
             [&](wxUIActionSimulator& s) {
                 offsetLabel = label(1106);
                 // The same two fields serve both modes: distance and angle before the switch, the
                 // X and Y offsets after it.
                 asOffsets = {field(1108)->GetFixedValue(), field(1109)->GetFixedValue()};
                 Click(s, Centre(dialog()->FindWindow(1104)));
             }},
            {[&] { return label(1106) == "Distance:"; },
             [&](wxUIActionSimulator& s) {
                 // Read after the round trip through offsets, so these are the values the copies
                 // are made from, and the angle is compared with a small tolerance.
                 distance = field(1108)->GetFixedValue();
                 angle = field(1109)->GetFixedValue();
                 Click(s, Centre(dialog()->FindWindow(wxID_OK)));
             }},
            {[dialog] { return dialog() == nullptr; }, [](wxUIActionSimulator&) {}},
        }));
    EXPECT_FALSE(secondEnabledAtFirst);
    // Exactly one message: the first OK was refused and the second raised nothing.
    EXPECT_EQ(messages.messages, std::vector<UINT>{61714});
    EXPECT_EQ(offsetLabel, "d X:");
    // One unit of the drawing along 30 degrees: up and to the right on the screen.
    ASSERT_GT(distance, 0);
    // Y grows downwards in the drawing, so a distance d at 30 degrees gives about 0.866 d for x
    // and -0.5 d for y.
    EXPECT_EQ(asOffsets, OffsetOfDistance(distance, IntToFixed(30)));
    EXPECT_GT(asOffsets.x, 0);
    EXPECT_LT(asOffsets.y, 0);
    EXPECT_NEAR(FixedToDouble(angle), 30.0, 1e-3);

    // Four copies, each one step further along.
    ASSERT_EQ(Shapes().size(), 5u);
    const LongPoint step = OffsetOfDistance(distance, angle);
    // Each shape's first corner measured from the source's. The source is in the list too, as (0,
    // 0).
    std::vector<LongPoint> corners;
    for (CQVShape* shape : Shapes())
        corners.push_back(ShapeExtents(*shape).GetCorner(0) - ShapeExtents(*rect).GetCorner(0));
    // Looks for each copy anywhere in the list, so the order of the shapes does not matter. Copy
    // 3, for example, must lie at three times the step, within 4 raw fixed-point units on each
    // axis. The product is formed in 64 bits before it is narrowed to Fixed.
    for (int j = 1; j <= 4; ++j)
        EXPECT_NE(std::find_if(corners.begin(), corners.end(),
                               [&](const LongPoint& d) {
                                   return std::llabs(d.x - Fixed(j * std::int64_t(step.x))) <= 4 &&
                                          std::llabs(d.y - Fixed(j * std::int64_t(step.y))) <= 4;
                               }),
                  corners.end())
            << "copy " << j;
    // All four copies are undone as one item.
    ASSERT_EQ(view->GetUndoItems().size(), 1u);
    EXPECT_EQ(view->GetUndoItems()[0].action, 507);
}

// Two directions, the second by X & Y offsets, in millimetres at four places (fields that widen
// to hold the widest length): its two fields are alike and its group stands whole inside the
// dialog.
TEST_F(DuplicationDialogsProgramTest, LinearWithASecondDirectionByOffsetsShowsItsGroupWhole)
{
    OpenDrawing({IntToFixed(100), IntToFixed(400), IntToFixed(200), IntToFixed(450)});
    // Set before the command runs, so the dialog opens with these units.
    document->m_dimUnit.SetUnits(CDimUnit::kUnitsMillimetres, false, 4, 28, 0, 0);
    const auto dialog = [] { return OpenDialog<CLinearDupDlg>(); };
    const auto window = [dialog](int id) { return dialog()->FindWindow(id); };
    wxSize dx, dy, firstDx;
    wxRect group;
    wxSize client;
    // Control 1112 accepts a click only once 1102 has enabled it, so the second step waits for
    // that. The label of 1113 changing from "Distance:" shows that the offsets are in force, and
    // only then are the sizes taken. Cancel ends the dialog, as only its layout is under test.
    ASSERT_TRUE(Run(40207, {
                               {[dialog] { return dialog() != nullptr && dialog()->IsShownOnScreen(); },
                                [&](wxUIActionSimulator& s) { Click(s, Centre(window(1102))); }},
                               {[&] { return window(1112)->IsEnabled(); },
                                [&](wxUIActionSimulator& s) { Click(s, Centre(window(1112))); }},
                               {[&] { return window(1113)->GetLabel() != "Distance:"; },
                                [&](wxUIActionSimulator& s) {
                                    dx = window(1115)->GetSize();
                                    dy = window(1116)->GetSize();
                                    firstDx = window(1108)->GetSize();
                                    // The field's parent is the box of the second group, which
                                    // gives its bounds without an id of its own.
                                    wxWindow* box = window(1116)->GetParent();
                                    // Goes through screen coordinates, because a window's own
                                    // position is relative to its parent, which need not be the
                                    // dialog.
                                    group = wxRect(dialog()->ScreenToClient(box->GetScreenPosition()), box->GetSize());
                                    client = dialog()->GetClientSize();
                                    Click(s, Centre(window(wxID_CANCEL)));
                                }},
                               {[dialog] { return dialog() == nullptr; }, [](wxUIActionSimulator&) {}},
                           }));
    EXPECT_EQ(dy.y, dx.y) << "d Y is " << dy.y << " high, d X " << dx.y;
    EXPECT_EQ(dx.y, firstDx.y);
    // wxRect::GetBottom is the last row inside the rectangle: a group at y 10 and 90 high ends at
    // 99, which just fits a client area 100 high.
    EXPECT_LE(group.GetBottom(), client.y - 1) << "the Second Direction group is cut at the dialog's edge";
    EXPECT_LE(group.GetRight(), client.x - 1);
}

TEST_F(DuplicationDialogsProgramTest, CircularTakesItsCentreFromTheNextClickInTheDrawing)
{
    OpenDrawing({IntToFixed(100), IntToFixed(100), IntToFixed(200), IntToFixed(150)});
    const auto dialog = [] { return OpenDialog<CCircleDupDlg>(); };
    // The source's centre is (150, 125), so the copy opposite it is expected near (426, 307).
    const LongPoint centre{IntToFixed(288), IntToFixed(216)};
    bool xEnabled = true;
    // Steps with a null condition have nothing to wait for. The pointer stops 3 pixels off and
    // then moves onto the point, so the drawing sees it move there before the button goes down.
    ASSERT_TRUE(Run(
        40208,
        {
            {[dialog] { return dialog() != nullptr; },
             [&](wxUIActionSimulator& s) {
                 // Read while the option to take the centre from the next click is still on, when
                 // the typed centre is disabled.
                 xEnabled = dialog()->GetCentre(false)->IsEnabled();
                 TypeInto(s, dialog()->GetCopies(), "4");
             }},
            {[&] { return dialog()->GetCopies()->GetValue() == "4"; },
             [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_OK))); }},
            // The click, once the dialog has gone and the drawing waits for it.
            {[dialog] { return dialog() == nullptr; },
             [&](wxUIActionSimulator& s) { s.MouseMove(ScreenOf(centre) + wxPoint(3, 3)); }},
            {nullptr, [&](wxUIActionSimulator& s) { s.MouseMove(ScreenOf(centre)); }},
            {nullptr, [](wxUIActionSimulator& s) { s.MouseClick(); }},
            {[&] { return Shapes().size() == 4; }, [](wxUIActionSimulator&) {}},
        }));
    EXPECT_FALSE(xEnabled);
    // The number typed counts the source: 4 gives the rectangle and three copies.
    ASSERT_EQ(Shapes().size(), 4u);
    // Copies at 90, 180 and 270 degrees about the clicked point: the one opposite the source
    // lies as far beyond the centre as the source lies before it.
    const LongPoint source = ShapeExtents(*rect).Center();
    std::vector<LongPoint> centres;
    for (CQVShape* shape : Shapes())
        if (shape != rect)
            centres.push_back(ShapeExtents(*shape).Center());
    // Takes the same whole pixel that was clicked back into the drawing. The copies turn about
    // that point, which can differ from the nominal centre by rounding, so the expected position
    // is built from it.
    const wxPoint client = viewWindow->ScreenToClient(ScreenOf(centre));
    const LongPoint clicked = view->ClientToDoc({client.x, client.y});
    // The rounding may cost at most the length of one pixel.
    EXPECT_LE(std::llabs(clicked.x - centre.x), view->GetMapper().LengthToDoc(1));
    // Half a turn mirrors a point through the centre, so each coordinate is twice the centre's
    // less the source's: 2 * 288 - 150 = 426 and 2 * 216 - 125 = 307, before pixel rounding.
    const LongPoint opposite{2 * clicked.x - source.x, 2 * clicked.y - source.y};
    EXPECT_NE(std::find_if(centres.begin(), centres.end(),
                           [&](const LongPoint& c) {
                               return std::llabs(c.x - opposite.x) <= 4 && std::llabs(c.y - opposite.y) <= 4;
                           }),
              centres.end())
        << "no copy at (" << FixedToDouble(opposite.x) << ", " << FixedToDouble(opposite.y) << "): " << [&] {
               // Lists the centres found; the streamed text is built only when the expectation
               // fails.
               std::string all;
               for (const LongPoint& c : centres)
                   all += " (" + std::to_string(FixedToDouble(c.x)) + ", " + std::to_string(FixedToDouble(c.y)) + ")";
               return all;
           }();
    ASSERT_EQ(view->GetUndoItems().size(), 1u);
    EXPECT_EQ(view->GetUndoItems()[0].action, 507);
}

TEST_F(DuplicationDialogsProgramTest, CircularWithTypedCentreAndNoRingsMakesNothing)
{
    OpenDrawing({IntToFixed(100), IntToFixed(100), IntToFixed(200), IntToFixed(150)});
    const auto dialog = [] { return OpenDialog<CCircleDupDlg>(); };
    bool xEnabledAfterUntick = false;
    // Unticking the next-click option enables the typed centre, so OK completes the command with
    // no click in the drawing. Unlike a count of 0 in the linear dialog, 0 rings is accepted: the
    // dialog closes without a message.
    ASSERT_TRUE(Run(40208, {
                               {[dialog] { return dialog() != nullptr; },
                                [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->GetNextClick())); }},
                               {[&] { return !dialog()->GetNextClick()->GetValue(); },
                                [&](wxUIActionSimulator& s) {
                                    xEnabledAfterUntick = dialog()->GetCentre(false)->IsEnabled();
                                    TypeInto(s, dialog()->GetCopies(), "4");
                                }},
                               {[&] { return dialog()->GetCopies()->GetValue() == "4"; },
                                [&](wxUIActionSimulator& s) { TypeInto(s, dialog()->GetRings(), "0"); }},
                               {[&] { return dialog()->GetRings()->GetValue() == "0"; },
                                [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_OK))); }},
                               {[dialog] { return dialog() == nullptr; }, [](wxUIActionSimulator&) {}},
                           }));
    EXPECT_TRUE(xEnabledAfterUntick);
    EXPECT_TRUE(messages.messages.empty());
    // Only the source is left in the layer, although 4 was typed for the copies.
    EXPECT_EQ(Shapes().size(), 1u);
}

} // namespace

} // namespace duplicationDialogsProgramTest
