// The drawing's fill and dash-style editors driven with real input on the test display: each
// edits a copy, hands it back on OK and leaves the drawing alone on Cancel.

#include "../app/MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include "dialogs/ChooseColorDlg.h"
#include "dialogs/EditLineStyleDlg.h"
#include "dialogs/EditPatternDlg.h"
#include "dialogs/GradientDlg.h"
#include "dialogs/WxFillEditors.h"
#include "document/DocObserver.h"
#include "platform/commands/ListCommandIds.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "support/ChildProcess.h"
#include "support/ScreenShot.h"
#include "support/TestSupport.h"
#include "view/controls/NumberEdit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace fillEditorsProgramTest {

namespace {

using namespace testsupport;

class FillEditorsProgramTest : public CMainFrameTest {
public:
    using CMainFrameTest::Centre;
    using CMainFrameTest::Click;
    using CMainFrameTest::OpenDialog;

protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped())
            return;
        InstallFillEditors();
        OpenDrawing("Fills");
    }
    void TearDown() override
    {
        SetFillEditors(nullptr);
        CMainFrameTest::TearDown();
    }
    // Drags on the dash editor's bar from point `from` to point `to`, in the gap (upper) or
    // dash half.
    static std::vector<Step> BarDrag(int from, int to, bool gap);
    std::array<BYTE, 16> DashRow(int row) const
    {
        std::array<BYTE, 16> bytes{};
        std::copy_n(document->m_dashStyles.begin() + row * 16, 16, bytes.begin());
        return bytes;
    }
};

wxPoint BarPoint(CEditLineStyleDlg* dialog, int p, bool gap)
{
    wxWindow* bar = dialog->GetEditor();
    const int y = gap ? 4 : bar->GetClientSize().y - 4;
    return bar->ClientToScreen(wxPoint(p * CEditLineStyleModel::kPixelsPerPoint + 1, y));
}

std::vector<CStepPlayer::Step> FillEditorsProgramTest::BarDrag(int from, int to, bool gap)
{
    const auto dialog = [] { return OpenDialog<CEditLineStyleDlg>(); };
    std::vector<CStepPlayer::Step> steps;
    steps.push_back({[dialog] { return dialog() != nullptr && dialog()->IsShownOnScreen(); },
                     [=](wxUIActionSimulator& s) { s.MouseMove(BarPoint(dialog(), from, gap)); }});
    steps.push_back({[=] { return dialog()->GetModel().GetPosition() == from; },
                     [](wxUIActionSimulator& s) { s.MouseDown(); }});
    steps.push_back({[=] { return dialog()->GetModel().IsDragging(); },
                     [=](wxUIActionSimulator& s) { s.MouseMove(BarPoint(dialog(), to, gap)); }});
    steps.push_back({[=] { return dialog()->GetModel().GetPosition() == to; },
                     [](wxUIActionSimulator& s) { s.MouseUp(); }});
    return steps;
}

TEST_F(FillEditorsProgramTest, DashEditorHandsTheEditedRowBackOnOkOnly)
{
    ASSERT_TRUE(IsEnabled(33021));
    const auto dialog = [] { return OpenDialog<CEditLineStyleDlg>(); };
    const std::array<BYTE, 16> before = DashRow(1);
    ASSERT_EQ(before[0], 2);
    ASSERT_EQ(before[1], 6);

    // A gap drawn from 3 to 5 of 6, 2; then Cancel. Once the gap is drawn the "White" hint
    // shows beside the bar, clear of the unit buttons above it.
    constexpr int kWhiteHint = 101;
    constexpr int kInch = 1101;
    std::vector<Step> steps = BarDrag(3, 5, true);
    steps.push_back({[dialog] {
                         return !dialog()->GetModel().IsDragging() &&
                                dialog()->FindWindow(kWhiteHint)->IsShown();
                     },
                     [dialog](wxUIActionSimulator& s) {
                         EXPECT_TRUE(dialog()->FindWindow(CEditLineStyleDlg::kRevert)->IsEnabled());
                         const wxRect hint = dialog()->FindWindow(kWhiteHint)->GetScreenRect();
                         EXPECT_FALSE(hint.Intersects(dialog()->FindWindow(kInch)->GetScreenRect()));
                         EXPECT_GE(hint.GetLeft(), dialog()->GetEditor()->GetScreenRect().GetRight());
                         Click(s, Centre(dialog()->FindWindow(wxID_CANCEL)));
                     }});
    ASSERT_TRUE(Run(33021, steps));
    EXPECT_EQ(DashRow(1), before);
    EXPECT_FALSE(document->IsModified());

    // The same with OK, then a dash stretched on row 2 of 12, 2.
    steps = BarDrag(3, 5, true);
    steps.push_back({[dialog] { return !dialog()->GetModel().IsDragging(); },
                     [dialog](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_OK))); }});
    ASSERT_TRUE(Run(33021, steps));
    EXPECT_EQ(DashRow(1),
              (std::array<BYTE, 16>{4, 3, 2, 3, 2, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
    EXPECT_TRUE(document->IsModified());
    steps = BarDrag(3, 5, false);
    steps.push_back({[dialog] { return !dialog()->GetModel().IsDragging(); },
                     [dialog](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_OK))); }});
    ASSERT_TRUE(Run(33022, steps));
    EXPECT_EQ(DashRow(2)[0], 2);
    EXPECT_EQ(DashRow(2)[1], 14);

    // The edited rows leave in a DXF file as line types that another reader reads back.
    TempDir dir;
    const auto dxf = dir / "dashes.dxf";
    ASSERT_TRUE(document->WriteDXF(dxf.string()));
    const std::string script =
        "import ezdxf\n"
        "d = ezdxf.readfile('" +
        dxf.string() +
        "')\n"
        "for n in ('LTYPE01', 'LTYPE02'):\n"
        "    t = d.linetypes.get(n).pattern_tags.tags\n"
        "    print(n, ' '.join('%g' % round(v.value * 72, 3) for v in t if v.code == 49))\n";
    EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" 2>&1"), "LTYPE01 3 -2 3 -2\nLTYPE02 14 -2");
}

// Revert puts the editor back as it opened: the pattern, and its cursor at the start drawing
// dashes, not where the drag left it; the hint of the kind the pointer would draw ("White") goes
// with it, the pointer being on Revert, away from the bar.
TEST_F(FillEditorsProgramTest, DashEditorRevertLeavesNoCursorOrHintOfTheDragBehind)
{
    const auto dialog = [] { return OpenDialog<CEditLineStyleDlg>(); };
    constexpr int kWhiteHint = 101, kDrawHint = 1106, kBlackHint = 102;
    const std::array<BYTE, 16> before = DashRow(1);
    ASSERT_EQ(before[1], 6);
    // A gap drawn from 3 to 5 on 6, 2: the cursor stands at 5 in the gap half, "White" beside it.
    std::vector<Step> steps = BarDrag(3, 5, true);
    steps.push_back({[dialog] {
                         return !dialog()->GetModel().IsDragging() &&
                                dialog()->FindWindow(kWhiteHint)->IsShown();
                     },
                     [dialog](wxUIActionSimulator& s) {
                         ASSERT_TRUE(dialog()->GetModel().CanRevert());
                         Click(s, Centre(dialog()->FindWindow(CEditLineStyleDlg::kRevert)));
                     }});
    auto reverted = std::make_shared<std::chrono::steady_clock::time_point>();
    steps.push_back(
        {[dialog, reverted] {
             if (dialog()->GetModel().CanRevert())
                 return false;
             if (*reverted == std::chrono::steady_clock::time_point{})
                 *reverted = std::chrono::steady_clock::now();
             // Time for the editor to repaint.
             return std::chrono::steady_clock::now() - *reverted > std::chrono::milliseconds(700);
         },
         [dialog](wxUIActionSimulator& s) {
             CEditLineStyleDlg* d = dialog();
             EXPECT_EQ(d->GetModel().GetPosition(), 1);
             EXPECT_FALSE(d->GetModel().IsGapMode());
             EXPECT_FALSE(d->FindWindow(kWhiteHint)->IsShown()) << "the \"White\" hint stayed";
             EXPECT_FALSE(d->FindWindow(kDrawHint)->IsShown());
             EXPECT_FALSE(d->FindWindow(kBlackHint)->IsShown());
             // On the screen: nothing black left in the column where the drag ended
             // (the cursor's line, x 15, in the gap half), and the cursor at the start
             // in the dash half.
             const wxWindow* bar = d->GetEditor();
             const wxPoint origin = bar->ClientToScreen(wxPoint(0, 0));
             const int h = bar->GetClientSize().y;
             CScreenShot shot;
             int black = 0;
             for (int y = 3; y < h / 2 - 5; ++y)
                 black += shot.Pixel(origin.x + 5 * CEditLineStyleModel::kPixelsPerPoint, origin.y + y) == 0;
             EXPECT_EQ(black, 0) << "the cursor of the drag is still drawn at 5";
             EXPECT_EQ(shot.Pixel(origin.x + CEditLineStyleModel::kPixelsPerPoint, origin.y + h - 5), 0u)
                 << "no cursor at the start of the bar";
             Click(s, Centre(d->FindWindow(wxID_CANCEL)));
         }});
    ASSERT_TRUE(Run(33021, steps));
    EXPECT_EQ(DashRow(1), before);
    EXPECT_FALSE(document->IsModified());
}

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

CEditPatternDlg* PatternEditor()
{
    return FillEditorsProgramTest::OpenDialog<CEditPatternDlg>();
}

const CEditPatternModel& PatternModel()
{
    return PatternEditor()->GetModel();
}

// The screen point of a pattern pixel's cell in the open pattern editor.
wxPoint PixelPoint(int x, int y)
{
    const CEditPatternWnd* pixels = PatternEditor()->GetPixels();
    return pixels->ClientToScreen(pixels->CellCentre(x, y));
}

using Step = CStepPlayer::Step;

Step ClickPatternButton(
    int id, std::function<bool()> ready = [] { return true; })
{
    return {[ready] { return PatternEditor() != nullptr && PatternEditor()->IsShownOnScreen() && ready(); },
            [id](wxUIActionSimulator& s) {
                FillEditorsProgramTest::Click(
                    s, FillEditorsProgramTest::Centre(PatternEditor()->FindWindow(id)));
            }};
}

// A stroke of the current tool through the pixels, one cell to the next, with Shift held when
// asked.
std::vector<Step> Stroke(std::vector<wxPoint> pixels, bool shift = false)
{
    std::vector<Step> steps;
    steps.push_back(
        {[] { return PatternEditor() != nullptr && !PatternModel().IsTracking(); },
         [first = pixels.front()](wxUIActionSimulator& s) { s.MouseMove(PixelPoint(first.x, first.y)); }});
    steps.push_back({nullptr, [shift](wxUIActionSimulator& s) {
                         if (shift)
                             s.KeyDown(WXK_SHIFT);
                         s.MouseDown();
                     }});
    for (std::size_t i = 1; i < pixels.size(); ++i)
        steps.push_back({[] { return PatternModel().IsTracking(); },
                         [p = pixels[i]](wxUIActionSimulator& s) { s.MouseMove(PixelPoint(p.x, p.y)); }});
    steps.push_back({[] { return PatternModel().IsTracking(); },
                     [shift](wxUIActionSimulator& s) {
                         s.MouseUp();
                         if (shift)
                             s.KeyUp(WXK_SHIFT);
                     }});
    return steps;
}

void Append(std::vector<Step>& steps, std::vector<Step> more)
{
    steps.insert(steps.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

bool PickerShown()
{
    return FillEditorsProgramTest::OpenDialog<CChooseColorDlg>() != nullptr &&
           FillEditorsProgramTest::OpenDialog<CChooseColorDlg>()->IsActive();
}

bool AnyPicker()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<CChooseColorDlg*>(w) != nullptr)
            return true;
    return false;
}

// Types red into the open colour picker, a field at a time (those that do not show their part
// already), and presses its OK. Each field is selected only once it has the focus: leaving the
// field before writes the colour into every other field again, which takes a selection away.
std::vector<Step> PickRed()
{
    const auto picker = [] { return FillEditorsProgramTest::OpenDialog<CChooseColorDlg>(); };
    std::vector<Step> steps;
    std::function<bool()> ready = PickerShown;
    for (const auto& [field, text] :
         {std::pair{CChooseColorDlg::kRed, "255"}, std::pair{CChooseColorDlg::kGreen, "0"},
          std::pair{CChooseColorDlg::kBlue, "0"}}) {
        const auto edit = [picker, field = field] { return picker()->GetField(field); };
        const auto shown = [edit, text = text] { return edit()->GetValue() == text; };
        steps.push_back({ready, [edit, shown](wxUIActionSimulator&) {
                             if (!shown())
                                 edit()->SetFocus();
                         }});
        steps.push_back({[edit, shown] { return shown() || wxWindow::FindFocus() == edit(); },
                         [edit, shown](wxUIActionSimulator&) {
                             if (!shown())
                                 edit()->SelectAll();
                         }});
        steps.push_back({[edit, shown] {
                             long from = 0, to = 0;
                             edit()->GetSelection(&from, &to);
                             return shown() || (from == 0 && to == edit()->GetLastPosition());
                         },
                         [shown, text = text](wxUIActionSimulator& s) {
                             if (!shown())
                                 s.Text(text);
                         }});
        ready = shown;
    }
    steps.push_back({[picker] { return picker()->GetColor() == kRed; },
                     [picker](wxUIActionSimulator& s) {
                         FillEditorsProgramTest::Click(
                             s, FillEditorsProgramTest::Centre(picker()->FindWindow(wxID_OK)));
                     }});
    return steps;
}

// Whether the pixel window on the screen shows every pattern pixel in its colour, and the
// tiled preview the pattern from its top-left corner.
bool ScreenShowsPattern()
{
    CScreenShot shot;
    const CEditPatternModel& model = PatternModel();
    const CEditPatternWnd* pixels = PatternEditor()->GetPixels();
    const int n = model.GetSize();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const wxPoint at = pixels->ClientToScreen(pixels->CellCentre(x, y));
            const COLORREF c = model.GetPixel(x, y);
            if (shot.Pixel(at.x, at.y) !=
                ((unsigned long)GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)))
                return false;
        }
    const wxWindow* preview = PatternEditor()->FindWindow(CEditPatternDlg::kPreview);
    const wxPoint origin = preview->GetScreenPosition();
    for (int y = 0; y < 2 * n && y < preview->GetClientSize().y; ++y)
        for (int x = 0; x < 2 * n; ++x) {
            const COLORREF c = model.GetPixel(x % n, y % n);
            if (shot.Pixel(origin.x + x, origin.y + y) !=
                ((unsigned long)GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)))
                return false;
        }
    return true;
}

TEST_F(FillEditorsProgramTest, PatternEditorDrawsWithTheMouseAndANewPatternIsKeptOnlyOnOk)
{
    ASSERT_TRUE(IsEnabled(41220));
    const std::size_t fills = document->GetFillList().size();
    const int patterns = document->GetPatternCount();

    // A stroke, then Cancel: nothing is added.
    std::vector<Step> steps = Stroke({{1, 1}, {2, 1}});
    steps.push_back(ClickPatternButton(wxID_CANCEL, [] { return !PatternModel().IsTracking(); }));
    const std::size_t undoSteps = view->GetUndoItems().size();
    ASSERT_TRUE(Run(41220, steps));
    EXPECT_EQ(document->GetFillList().size(), fills);
    EXPECT_EQ(document->GetPatternCount(), patterns);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(view->GetUndoItems().size(), undoSteps);

    CDib beforeShift(8, 8, 1), afterEdits(8, 8, 1);
    bool strokesRight = false, tiled = false, undoneTwice = false, shifted = false, colour = false,
         backToBlackAndWhite = false, shownOnScreen = false;
    steps = {ClickPatternButton(CEditPatternDlg::kClear)};
    // A stroke on white paints black; held Shift keeps it on the row of its first move.
    Append(steps, Stroke({{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}, true));
    // A stroke that starts on the colour paints white all along.
    Append(steps, Stroke({{2, 1}, {3, 1}, {3, 2}}));
    steps.push_back({[] { return !PatternModel().IsTracking(); },
                     [&](wxUIActionSimulator&) {
                         const CEditPatternModel& m = PatternModel();
                         strokesRight = m.GetPixel(1, 1) == kBlack && m.GetPixel(2, 1) == kWhite &&
                                        m.GetPixel(3, 1) == kWhite && m.GetPixel(3, 2) == kWhite &&
                                        m.GetPixel(3, 3) == kWhite && m.IsMonochrome();
                     }});
    // 16 x 16 without Scale: the 8 x 8 pattern four times, still black and white.
    steps.push_back(ClickPatternButton(CEditPatternDlg::kScale));
    steps.push_back(ClickPatternButton(CEditPatternDlg::kSize16, [] { return !PatternModel().GetScale(); }));
    steps.push_back({[] { return PatternModel().GetSize() == 16; },
                     [&](wxUIActionSimulator& s) {
                         const CEditPatternModel& m = PatternModel();
                         tiled = m.IsMonochrome() && m.GetPixel(9, 9) == kBlack &&
                                 m.GetPixel(1, 9) == kBlack && m.GetPixel(9, 1) == kBlack &&
                                 m.GetPixel(10, 9) == kWhite;
                         // Undo, then Ctrl+Z: back to the state after the size change.
                         Click(s, Centre(PatternEditor()->FindWindow(CEditPatternDlg::kUndo)));
                     }});
    steps.push_back({[] { return PatternModel().GetSize() == 8; },
                     [](wxUIActionSimulator& s) { s.Char('z', wxMOD_CONTROL); }});
    steps.push_back({[] { return PatternModel().GetSize() == 16; },
                     [&](wxUIActionSimulator& s) {
                         undoneTwice =
                             PatternModel().IsMonochrome() && PatternModel().GetPixel(9, 9) == kBlack;
                         beforeShift = PatternModel().GetCurrent();
                         Click(s, Centre(PatternEditor()->FindWindow(CEditPatternDlg::kShift)));
                     }});
    // The shift tool dragged three pixels to the right scrolls the pattern round.
    Append(steps, Stroke({{5, 4}, {6, 4}, {7, 4}, {8, 4}}));
    steps.push_back({[] { return !PatternModel().IsTracking(); },
                     [&](wxUIActionSimulator& s) {
                         shifted = true;
                         for (int y = 0; y < 16; ++y)
                             for (int x = 0; x < 16; ++x)
                                 shifted =
                                     shifted && PatternModel().GetPixel(x, y) ==
                                                    PatternBitmaps::ColorOf(beforeShift, (x + 13) % 16, y);
                         Click(s, Centre(PatternEditor()->FindWindow(CEditPatternDlg::kOther)));
                     }});
    // Red from the colour picker on the black-and-white pattern makes it colour; B & W makes
    // it black and white again with black to draw with.
    Append(steps, PickRed());
    steps.push_back(
        ClickPatternButton(CEditPatternDlg::kPencil, [] { return PatternModel().GetColor() == kRed; }));
    Append(steps, Stroke({{0, 0}}));
    steps.push_back({[] { return !PatternModel().IsTracking(); },
                     [&](wxUIActionSimulator& s) {
                         colour = !PatternModel().IsMonochrome() && PatternModel().GetPixel(0, 0) == kRed &&
                                  PatternEditor()->FindWindow(CEditPatternDlg::kBlackAndWhite)->IsEnabled();
                         Click(s, Centre(PatternEditor()->FindWindow(CEditPatternDlg::kBlackAndWhite)));
                     }});
    steps.push_back({[] { return PatternModel().IsMonochrome(); },
                     [&](wxUIActionSimulator& s) {
                         backToBlackAndWhite =
                             PatternModel().GetColor() == kBlack &&
                             !PatternEditor()->FindWindow(CEditPatternDlg::kBlackAndWhite)->IsEnabled();
                     }});
    // What the window shows is the pattern; then OK.
    steps.push_back({[] { return ScreenShowsPattern(); },
                     [&](wxUIActionSimulator& s) {
                         shownOnScreen = true;
                         afterEdits = PatternModel().GetCurrent();
                         Click(s, Centre(PatternEditor()->FindWindow(wxID_OK)));
                     }});
    ASSERT_TRUE(Run(41220, steps));
    EXPECT_TRUE(strokesRight);
    EXPECT_TRUE(tiled);
    EXPECT_TRUE(undoneTwice);
    EXPECT_TRUE(shifted);
    EXPECT_TRUE(colour);
    EXPECT_TRUE(backToBlackAndWhite);
    EXPECT_TRUE(shownOnScreen);

    // The drawing keeps the edited pattern as a new fill.
    ASSERT_EQ(document->GetFillList().size(), fills + 1);
    ASSERT_EQ(document->GetPatternCount(), patterns + 1);
    EXPECT_EQ(document->GetFillList().back().GetIndex(*document), patterns);
    std::unique_ptr<CDib> kept = document->GetPatternSlots()[std::size_t(patterns)].CreateDIBSection();
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, afterEdits);
    EXPECT_TRUE(document->IsModified());

    // One undo step takes the new pattern away again.
    ASSERT_EQ(view->GetUndoItems().size(), undoSteps + 1);
    EXPECT_EQ(view->GetUndoItems().back().action, 3710);
    view->UndoLastAction();
    document = view->GetDocument();
    EXPECT_EQ(document->GetFillList().size(), fills);
    EXPECT_EQ(document->GetPatternCount(), patterns);
}

TEST_F(FillEditorsProgramTest, PatternEditedInPlaceChangesOnlyOnOkAndLargePatternsComeInAtTheNearestSize)
{
    // A 64 x 64 colour pattern, as a file may bring, in a pattern entry far down a long fill
    // list, past the first 999 entries that the short command ids name.
    CPackedItemArray& fills = document->GetFillList();
    int slot = -1;
    for (std::size_t i = 2; i < fills.size() && slot < 0; ++i)
        if (fills[i].GetKind() == CPackedItem::kPattern)
            slot = fills[i].GetIndex(*document);
    ASSERT_GE(slot, 0);
    while (fills.size() < 1200) {
        CPackedItem again(CPackedItem::kPattern);
        again.SetIndex(*document, slot);
        fills.push_back(std::move(again));
    }
    const int entry = int(fills.size()) - 1;
    CDib large(64, 64, 32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            large.SetPixel(x, y, x < 32 ? 0xFF0000 : 0x0000FF);
    document->GetPatternSlots()[std::size_t(slot)].SetBitmap(large);
    const auto slotBitmap = [&] { return document->GetPatternSlots()[std::size_t(slot)].CreateDIBSection(); };
    const std::unique_ptr<CDib> before = slotBitmap();
    ASSERT_TRUE(before);
    const UINT edit = ListCommandIds::EntryCommand(42000, std::size_t(entry));
    ASSERT_TRUE(IsEnabled(edit));

    // Shown at 32 x 32 with its size button checked; a stroke, then Cancel.
    bool nearest = false;
    std::vector<Step> steps = {
        {[] { return PatternEditor() != nullptr && PatternEditor()->IsShownOnScreen(); },
         [&](wxUIActionSimulator&) {
             nearest = PatternModel().GetSize() == 32 &&
                       static_cast<wxRadioButton*>(PatternEditor()->FindWindow(CEditPatternDlg::kSize32))
                           ->GetValue();
         }}};
    Append(steps, Stroke({{20, 20}, {21, 20}}));
    steps.push_back(ClickPatternButton(wxID_CANCEL, [] { return !PatternModel().IsTracking(); }));
    ASSERT_TRUE(Run(edit, steps));
    EXPECT_TRUE(nearest);
    EXPECT_EQ(*slotBitmap(), *before);
    EXPECT_FALSE(document->IsModified());

    // Fill with black, OK: the entry's own slot takes it, no new fill.
    const std::size_t count = fills.size();
    steps = {ClickPatternButton(CEditPatternDlg::kFill),
             ClickPatternButton(wxID_OK, [] { return PatternModel().GetPixel(31, 31) == kBlack; })};
    ASSERT_TRUE(Run(edit, steps));
    EXPECT_EQ(fills.size(), count);
    std::unique_ptr<CDib> kept = slotBitmap();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Width(), 32);
    EXPECT_EQ(PatternBitmaps::ColorOf(*kept, 31, 31), kBlack);
    EXPECT_TRUE(document->IsModified());
}

// A second drawing window on a drawing, in a frame of its own at a screen point: the
// drawing's views are told of its changes alike. It leaves the drawing before it goes.
class CSecondView {
public:
    CSecondView(CZandrelDoc& document, const wxPoint& at)
        : m_frame(new wxFrame(nullptr, wxID_ANY, "Second view", at, wxSize(420, 360)))
    {
        m_window = new CViewWindow(m_frame);
        m_frame->Show();
        m_window->GetView().OnInitialUpdate(document);
    }
    ~CSecondView()
    {
        m_window->GetView().OnDestroy();
        m_frame->Destroy();
        wxTheApp->Yield(true);
    }
    CZandrelView& View() { return m_window->GetView(); }
    CViewWindow& Window() { return *m_window; }

private:
    wxFrame* m_frame;
    CViewWindow* m_window;
};

CGradientDlg* GradientEditor()
{
    return FillEditorsProgramTest::OpenDialog<CGradientDlg>();
}

const CGradientPack& Shown()
{
    return GradientEditor()->GetModel().Displayed();
}

// The screen point of the middle of a stop's marker, moved by (dx, dy).
wxPoint MarkerPoint(int stop, int dx = 0, int dy = 0)
{
    CGradientEditWnd* bar = GradientEditor()->GetStopBar();
    bar->UpdateGeometry();
    const RECT r = bar->GetBar().MarkerOf(stop);
    return bar->ClientToScreen(wxPoint((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy));
}

bool GradientShown()
{
    return GradientEditor() != nullptr && GradientEditor()->IsShownOnScreen();
}

// A press on the stop's marker held past the click time, moved by dx (and dy) and let go. The
// hold is timed from when the editor has the press: the window system stamped it before that,
// however late a loaded machine delivered it.
std::vector<Step> HeldDrag(int stop, int dx, int dy = 0)
{
    auto pressed = std::make_shared<std::chrono::steady_clock::time_point>();
    return {
        {GradientShown, [stop](wxUIActionSimulator& s) { s.MouseMove(MarkerPoint(stop)); }},
        {nullptr, [](wxUIActionSimulator& s) { s.MouseDown(); }},
        {[] { return GradientEditor()->GetStopBar()->GetBar().GetPressed() >= 0; },
         [pressed, stop, dx, dy](wxUIActionSimulator& s) {
             *pressed = std::chrono::steady_clock::now();
             s.MouseMove(MarkerPoint(stop, dx, dy));
         }},
        {[pressed] { return std::chrono::steady_clock::now() - *pressed > std::chrono::milliseconds(700); },
         [](wxUIActionSimulator& s) { s.MouseUp(); }}};
}

Step ClickGradientButton(
    int id, std::function<bool()> ready = [] { return true; })
{
    return {[ready] { return GradientShown() && ready(); },
            [id](wxUIActionSimulator& s) {
                FillEditorsProgramTest::Click(
                    s, FillEditorsProgramTest::Centre(GradientEditor()->FindWindow(id)));
            }};
}

// The screen's colour at a drawing point of a view, after the pending repaints; none when the
// window does not show the point.
std::optional<unsigned long> ScreenColour(CZandrelView& view, CViewWindow& window, double x, double y)
{
    wxTheApp->Yield(true);
    const POINT at = view.GetMapper().PointToView({DoubleToFixed(x), DoubleToFixed(y)});
    const POINT o = view.GetScrollOrigin(true);
    const wxPoint client(at.x - o.x, at.y - o.y);
    if (!wxRect(window.wxWindow::GetClientSize()).Contains(client))
        return std::nullopt;
    const wxPoint screen = window.ClientToScreen(client);
    return CScreenShot().Pixel(screen.x, screen.y);
}

TEST_F(FillEditorsProgramTest, NewGradientStopsFollowTheMouseAndApplyToSelectedFillsTheSelection)
{
    ASSERT_TRUE(IsEnabled(41215));
    CQVShape* rect = NewRect(20, 20, 220, 80);
    CQVShape* other = NewRect(20, 100, 220, 160);
    document->AddShape(rect, nullptr);
    document->AddShape(other, nullptr);
    view->SelectShape(rect, false);
    // A second view of the drawing on the screen, beside the main window, with the other
    // rectangle selected.
    CSecondView second(*document, wxPoint(frame->GetScreenRect().GetRight() + 8, frameRect.y));
    second.View().SelectShape(other, false);
    ASSERT_TRUE(WaitFor([&] { return second.Window().IsShownOnScreen(); }));
    const std::size_t fills = document->GetFillList().size();
    // The middles of both rectangles as each window shows them.
    const auto middles = [&] {
        return std::array<std::optional<unsigned long>, 4>{
            ScreenColour(*view, *viewWindow, 120, 50), ScreenColour(*view, *viewWindow, 120, 130),
            ScreenColour(second.View(), second.Window(), 120, 50),
            ScreenColour(second.View(), second.Window(), 120, 130)};
    };
    const std::array<std::optional<unsigned long>, 4> before = middles();
    for (const std::optional<unsigned long>& shown : before)
        ASSERT_TRUE(shown.has_value());

    bool startsRight = false, addedAsStrip = false, heldNoPicker = false, bounded = false, removed = false,
         twoKept = false, radial = false, narrowIgnored = false;
    int bound = 0;
    std::vector<Step> steps = {{GradientShown, [&](wxUIActionSimulator& s) {
                                    const CGradientPack& g = Shown();
                                    startsRight = GradientEditor()->GetTitle() == "New Gradient" &&
                                                  g.positions == std::vector<double>{0.0, 1.0} &&
                                                  g.colours == std::vector<std::uint32_t>{kWhite, kBlack} &&
                                                  !g.radial && g.angle == 0;
                                    // A click in the wide gap between the two stops.
                                    const wxPoint a = MarkerPoint(0), b = MarkerPoint(1);
                                    Click(s, wxPoint((a.x + b.x) / 2, a.y));
                                }}};
    steps.push_back({[] { return Shown().GetStopCount() == 3; },
                     [&](wxUIActionSimulator&) {
                         // The new stop has the strip's colour there: grey, about half way.
                         const COLORREF c = COLORREF(Shown().colours[1] & 0xFFFFFF);
                         addedAsStrip = GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) &&
                                        std::abs(int(GetRValue(c)) - 128) < 12 &&
                                        std::abs(Shown().positions[1] - 0.5) < 0.02;
                     }});
    // Held without moving: no colour picker.
    Append(steps, HeldDrag(1, 0));
    steps.push_back(
        {[] { return GradientEditor()->GetStopBar()->GetBar().GetPressed() < 0; },
         [&](wxUIActionSimulator&) { heldNoPicker = !AnyPicker() && Shown().GetStopCount() == 3; }});
    // Dragged far to the right: it stops a marker's width before the last stop.
    Append(steps, HeldDrag(1, 400));
    steps.push_back({[] { return GradientEditor()->GetStopBar()->GetBar().GetPressed() < 0; },
                     [&](wxUIActionSimulator&) {
                         const CGradientStopBar& bar = GradientEditor()->GetStopBar()->GetBar();
                         bound = bar.CentreOf(2) - bar.CentreOf(1);
                         bounded = bound == bar.GetMarkerSize() && !AnyPicker();
                     }});
    // Moved back half a marker: the gap to the last stop is narrower than a marker, and a click
    // in it adds nothing (and asks for no colour).
    Append(steps, HeldDrag(1, -6));
    steps.push_back({[] { return GradientEditor()->GetStopBar()->GetBar().GetPressed() < 0; },
                     [](wxUIActionSimulator& s) {
                         CGradientEditWnd* window = GradientEditor()->GetStopBar();
                         const CGradientStopBar& bar = window->GetBar();
                         const RECT left = bar.MarkerOf(1), right = bar.MarkerOf(2);
                         Click(s, window->ClientToScreen(
                                      wxPoint((left.right + right.left) / 2, (left.top + left.bottom) / 2)));
                     }});
    // A quick drag of the middle stop off the band removes it. Its press comes after the click
    // in the narrow gap, which has been handled by then.
    steps.push_back({GradientShown, [](wxUIActionSimulator& s) { s.MouseMove(MarkerPoint(1)); }});
    steps.push_back({nullptr, [](wxUIActionSimulator& s) { s.MouseDown(); }});
    steps.push_back({[] { return GradientEditor()->GetStopBar()->GetBar().GetPressed() == 1; },
                     [&](wxUIActionSimulator& s) {
                         narrowIgnored = Shown().GetStopCount() == 3 && !AnyPicker();
                         s.MouseMove(MarkerPoint(1, 0, 40));
                     }});
    steps.push_back({[] { return Shown().GetStopCount() == 2; },
                     [&](wxUIActionSimulator& s) {
                         removed = true;
                         s.MouseUp();
                     }});
    // With two stops the same drag moves the stop instead.
    Append(steps, HeldDrag(0, 30, 40));
    steps.push_back({[] { return GradientEditor()->GetStopBar()->GetBar().GetPressed() < 0; },
                     [&](wxUIActionSimulator& s) {
                         twoKept = Shown().GetStopCount() == 2 && Shown().positions[0] > 0.05;
                         // Radial from the type list's keys.
                         GradientEditor()->FindWindow(CGradientDlg::kType)->SetFocus();
                         s.Char(WXK_DOWN);
                     }});
    steps.push_back({[] { return Shown().radial; },
                     [](wxUIActionSimulator& s) {
                         const wxWindow* preview = GradientEditor()->GetPreviewWnd();
                         Click(s, preview->ClientToScreen(wxPoint(preview->GetClientSize().x * 3 / 4,
                                                                  preview->GetClientSize().y / 2)));
                     }});
    steps.push_back({[] { return Shown().centreX > 0.2; },
                     [&](wxUIActionSimulator& s) {
                         radial = !GradientEditor()->FindWindow(CGradientDlg::kRotation)->IsShown() &&
                                  GradientEditor()->FindWindow(CGradientDlg::kCentreHint)->IsShown() &&
                                  std::abs(Shown().centreX - 0.25) < 0.01 && std::abs(Shown().centreY) < 0.01;
                         Click(s, Centre(GradientEditor()->FindWindow(CGradientDlg::kApply)));
                     }});
    ASSERT_TRUE(Run(41215, steps));
    EXPECT_TRUE(startsRight);
    EXPECT_TRUE(addedAsStrip);
    EXPECT_TRUE(heldNoPicker);
    EXPECT_TRUE(bounded) << bound;
    EXPECT_TRUE(narrowIgnored);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(twoKept);
    EXPECT_TRUE(radial);

    // The gradient is the newest fill and the selected rectangle's.
    ASSERT_EQ(document->GetFillList().size(), fills + 1);
    const CPackedItem& added = document->GetFillList().back();
    ASSERT_EQ(added.GetKind(), CPackedItem::kGradient);
    EXPECT_TRUE(document->GetGradientSlots()[std::size_t(added.GetIndex(*document))].radial);
    // Each view gave it to its own selection.
    for (CQVShape* filled : {rect, other}) {
        const std::optional<FillModel> fill = ShapeFill(*filled);
        ASSERT_TRUE(fill.has_value());
        EXPECT_EQ(fill->kind, kAttrFillIndex);
        EXPECT_EQ(fill->value, std::int32_t(fills));
    }
    EXPECT_TRUE(document->IsModified());
    // And both windows show both rectangles in it, alike.
    std::array<std::optional<unsigned long>, 4> after{};
    EXPECT_TRUE(WaitFor([&] {
        after = middles();
        return after[0] != before[0] && after[1] != before[1] && after[2] == after[0] && after[3] == after[1];
    })) << std::hex
        << *before[0] << " " << *before[1] << " -> " << after[0].value_or(0) << " " << after[1].value_or(0)
        << " / " << after[2].value_or(0) << " " << after[3].value_or(0);
}

TEST_F(FillEditorsProgramTest, GradientPreviewShowsInTheDrawingAndCancelPutsItBack)
{
    // A white-to-black gradient of the drawing filling a rectangle.
    const int slot = document->GetGradientCount();
    CGradientPack& gradient = document->GetGradientSlots()[std::size_t(slot)];
    gradient.Clear();
    gradient.positions = {0.0, 1.0};
    gradient.colours = {kWhite, kBlack};
    document->SetGradientCount(slot + 1);
    CPackedItem entry(CPackedItem::kGradient);
    entry.SetIndex(*document, slot);
    document->GetFillList().push_back(std::move(entry));
    const int index = int(document->GetFillList().size()) - 1;
    CQVShape* rect = NewRect(20, 20, 320, 120);
    SetShapeFill(*rect, FillModel(kAttrFillIndex, index));
    document->AddShape(rect, nullptr);
    document->SetModifiedFlag(false);
    document->UpdateAllViews(nullptr, kHintRepaintAll);
    const UINT edit = ListCommandIds::EntryCommand(42000, std::size_t(index));
    const auto middle = [this] { return ScreenColour(*view, *viewWindow, 170, 70); };
    // The gradient's grey middle, once the view has painted it over the white paper.
    ASSERT_TRUE(WaitFor([&] { return middle().value_or(0xFFFFFF) != 0xFFFFFF; }));
    const std::optional<unsigned long> before = middle();
    ASSERT_TRUE(before.has_value());

    // Preview on, the first stop made red from a quick click: the drawing shows it at once;
    // Cancel puts the old gradient back.
    const auto previewing = [] { return GradientShown() && GradientEditor()->GetModel().IsPreview(); };
    bool drawingFollowed = false;
    std::vector<Step> steps = {ClickGradientButton(CGradientDlg::kPreview),
                               {previewing, [](wxUIActionSimulator& s) { Click(s, MarkerPoint(0)); }}};
    Append(steps, PickRed());
    steps.push_back({[&] { return !AnyPicker() && gradient.colours[0] == kRed && middle() != before; },
                     [&](wxUIActionSimulator& s) {
                         drawingFollowed = true;
                         Click(s, Centre(GradientEditor()->FindWindow(wxID_CANCEL)));
                     }});
    ASSERT_TRUE(Run(edit, steps));
    EXPECT_TRUE(drawingFollowed);
    EXPECT_EQ(gradient.colours, (std::vector<std::uint32_t>{kWhite, kBlack}));
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(WaitFor([&] { return middle() == before; }));

    // The same with OK keeps it.
    steps = {ClickGradientButton(CGradientDlg::kPreview),
             {previewing, [](wxUIActionSimulator& s) { Click(s, MarkerPoint(0)); }}};
    Append(steps, PickRed());
    steps.push_back(
        ClickGradientButton(wxID_OK, [&] { return !AnyPicker() && gradient.colours[0] == kRed; }));
    ASSERT_TRUE(Run(edit, steps));
    EXPECT_EQ(gradient.colours, (std::vector<std::uint32_t>{kRed, kBlack}));
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(WaitFor([&] { return middle() != before; }));
}

} // namespace

} // namespace fillEditorsProgramTest
