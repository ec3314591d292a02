// The floating palettes in a test frame: the tool palette's clicks and press-and-hold (the hold
// time injected), its variant pop-up driven by simulated input, SelectTool, the markers; the
// other palettes' layouts and the resize palette's Enter.

#include "app/palettes/AccPalette.h"
#include "app/palettes/AlignPalette.h"
#include "app/palettes/DimPalette.h"
#include "app/palettes/PaletteHost.h"
#include "app/palettes/PaletteToolBar.h"
#include "app/palettes/ResizePalette.h"
#include "app/palettes/ShowSizePalette.h"
#include "app/palettes/ToolPalette.h"
#include "app/palettes/ToolPaletteBar.h"
#include "view/controls/ControlPaint.h"
#include "view/controls/CustomMiniDockFrameWnd.h"
#include "view/controls/EndmarksWnd.h"
#include "view/controls/PickerMenu.h"

#include "platform/drawing/DC.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"

#include "../../gui/GuiTestSupport.h"
#include "platform/wx/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <set>
#include <string>

namespace {

using testsupport::CInputPlayer;
using testsupport::CStepPlayer;
using testsupport::WaitFor;

// A frame that enables a range of commands and records the commands it receives.
class CTestOwner : public wxFrame, public CPaletteHost {
public:
    CTestOwner() : wxFrame(nullptr, wxID_ANY, "palettes", wxPoint(40, 40), wxSize(400, 300))
    {
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            if (auto command = CommandFromWxId(e.GetId()))
                received.push_back(*command);
        });
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
            if (auto command = CommandFromWxId(e.GetId()))
                e.Enable(*command >= enabledFrom && *command <= enabledTo && *command != disabled);
        });
    }
    std::unique_ptr<wxMenu> CreateTextMenu() override
    {
        ++textMenus;
        return nullptr;
    }
    std::vector<UINT> received;
    UINT enabledFrom = 41000;
    UINT enabledTo = 41209;
    UINT disabled = 0;
    int textMenus = 0;
};

// Each picture of a bar's buttons (or of a pop-up's cells) as it was painted, read back from
// the window's image; every one inked, no two alike.
void ExpectPicturesApart(wxWindow& window, const std::vector<RECT>& cells, COLORREF face)
{
    CDC dc;
    ASSERT_TRUE(dc.AttachSurface(static_cast<CSurfaceWindow&>(window).GetBackingSurface()));
    std::vector<std::vector<COLORREF>> pictures;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const RECT& r = cells[i];
        std::vector<COLORREF> pixels;
        int inked = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                pixels.push_back(dc.GetPixel(x, y));
                inked += pixels.back() != face;
            }
        EXPECT_GT(inked, 30) << "picture " << i;
        for (std::size_t j = 0; j < pictures.size(); ++j)
            EXPECT_NE(pixels, pictures[j]) << "picture " << i << " looks like picture " << j;
        pictures.push_back(std::move(pixels));
    }
}

// Paints the bar's buttons, enabled, and waits until its image holds them: then each one's
// picture can be read back from it.
bool PaintEnabled(CPaletteToolBar& bar)
{
    bar.UpdateButtonStates();
    bar.InvalidateRect(nullptr);
    bar.Refresh(false);
    CDC dc;
    dc.AttachSurface(bar.GetBackingSurface());
    const RECT first = bar.GetItemRect(0);
    return WaitFor([&] { return dc.GetPixel(first.left + 2, first.top + 2) == GetSysColor(COLOR_BTNFACE); });
}

// The whole string of a command: what its tip shows.
std::string CommandTip(UINT command)
{
    std::string text;
    EXPECT_TRUE(LoadString(command, text)) << command;
    EXPECT_FALSE(text.empty()) << command;
    return text;
}

class ToolPaletteTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        owner = new CTestOwner;
        owner->Show();
        palette = std::make_unique<CToolPalette>();
        ASSERT_TRUE(palette->Create(owner));
        palette->FloatAt(wxPoint(60, 80));
        palette->ShowPalette(true);
        palette->SetHoldTimerForTesting([this](std::function<void()> fire) { hold = std::move(fire); });
        ASSERT_TRUE(WaitFor([&] { return palette->GetBar()->IsShownOnScreen(); }));
        wxTheApp->ProcessIdle(); // the buttons' states
        ASSERT_TRUE(palette->GetBar()->GetButton(4).enabled);
    }
    void TearDown() override
    {
        palette.reset();
        if (owner) {
            owner->Destroy();
            wxTheApp->Yield(true);
        }
        CWxTest::TearDown();
    }
    // The screen point at the centre of a button.
    wxPoint ButtonCentre(int index) const
    {
        const RECT r = palette->GetBar()->GetItemRect(index);
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // Plays the steps and waits until they are done and the events they caused handled.
    void Play(std::vector<std::function<void(wxUIActionSimulator&)>> steps)
    {
        CInputPlayer player(std::move(steps));
        player.Play(80);
        ASSERT_TRUE(WaitFor([&] { return player.Done(); }));
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
    std::function<void(wxUIActionSimulator&)> FireHold()
    {
        return [this](wxUIActionSimulator&) {
            // From the main loop, not inside the player's timer, so that the pop-up's loop
            // still receives the player's next steps.
            owner->CallAfter([this] {
                if (hold)
                    hold();
            });
        };
    }

    CTestOwner* owner = nullptr;
    std::unique_ptr<CToolPalette> palette;
    std::function<void()> hold;
};

TEST_F(ToolPaletteTest, AShortClickSendsTheCurrentCommand)
{
    const wxPoint line = ButtonCentre(4);
    const wxPoint arrow = ButtonCentre(0);
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(line); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          [](wxUIActionSimulator& s) { s.MouseUp(); }, [&](wxUIActionSimulator& s) { s.MouseMove(arrow); },
          [](wxUIActionSimulator& s) { s.MouseDown(); }, [](wxUIActionSimulator& s) { s.MouseUp(); }});
    EXPECT_EQ(owner->received, (std::vector<UINT>{41004, 41000}));
    // The hold was armed for the line but never for the arrow: its command is outside the range.
    EXPECT_EQ(palette->GetBar()->GetPendingCommand(), 0u);
}

TEST_F(ToolPaletteTest, HoldingTheLineButtonPopsUpItsVariantsAndTheThirdIsSent)
{
    const wxPoint line = ButtonCentre(4);
    // The pop-up opens at the cursor: the third picture's centre lies 2 cells further right.
    const wxPoint third = line + wxPoint(2 + 26 * 2 + 13, 2 + 12);
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(line); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          FireHold(), [](wxUIActionSimulator&) {},
          // The release of the hold itself chooses nothing; a click on the third does.
          [](wxUIActionSimulator& s) { s.MouseUp(); }, [&](wxUIActionSimulator& s) { s.MouseMove(third); },
          [](wxUIActionSimulator& s) { s.MouseDown(); }, [](wxUIActionSimulator& s) { s.MouseUp(); }});
    EXPECT_EQ(owner->received, (std::vector<UINT>{41006}));
    EXPECT_EQ(palette->GetButtonCommand(4), 41006u);
    EXPECT_EQ(palette->GetBar()->GetButton(4).image, palette->GetBar()->GetFirstImage(4) + 2);

    // Later clicks send the chosen variant.
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(line); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          [](wxUIActionSimulator& s) { s.MouseUp(); }});
    EXPECT_EQ(owner->received.back(), 41006u);
}

// Held, the parallel lines button pops up its five variants: each its own picture, each with
// its command's tip while the pointer rests on it.
TEST_F(ToolPaletteTest, TheParallelLineVariantsLookApartAndEachHasItsTip)
{
    constexpr int kParallel = 14;
    const UINT first = palette->GetButtonCommand(kParallel);
    ASSERT_EQ(first, 41042u);
    const wxPoint button = ButtonCentre(kParallel);
    // The pop-up: the surface window in a pop-up that the palette's owner holds.
    const auto surface = [this]() -> wxWindow* {
        for (wxWindow* child : owner->GetChildren())
            if (auto* popup = dynamic_cast<wxPopupWindow*>(child); popup != nullptr && popup->IsShown())
                return popup->GetChildren().empty() ? nullptr : popup->GetChildren().front();
        return nullptr;
    };
    const auto cellCentre = [&](int i) {
        return surface()->ClientToScreen(wxPoint(CPickerMenu::kMenuBorder + 26 * i + 13, CPickerMenu::kMenuBorder + 12));
    };
    // The cells' pictures, in their frames 26 by 24 inside the border, drawn 3 pixels in.
    std::vector<RECT> cells;
    for (int i = 0; i < 5; ++i) {
        const int left = CPickerMenu::kMenuBorder + 26 * i;
        cells.push_back(RECT{left + 3, CPickerMenu::kMenuBorder + 3, left + 23, CPickerMenu::kMenuBorder + 21});
    }
    const auto painted = [&] {
        wxWindow* w = surface();
        if (w == nullptr || !w->IsShownOnScreen())
            return false;
        // Painted: the last picture shows on its button face. An image not yet painted is
        // black throughout, no face at all.
        CDC dc;
        dc.AttachSurface(static_cast<CSurfaceWindow*>(w)->GetBackingSurface());
        bool face = false, ink = false;
        for (int y = cells[4].top; y < cells[4].bottom; ++y)
            for (int x = cells[4].left; x < cells[4].right; ++x)
                (dc.GetPixel(x, y) == GetSysColor(COLOR_BTNFACE) ? face : ink) = true;
        return face && ink;
    };
    std::vector<CStepPlayer::Step> steps = {
        {[] { return true; }, [&](wxUIActionSimulator& s) { s.MouseMove(button); }},
        {[] { return true; }, [](wxUIActionSimulator& s) { s.MouseDown(); }},
        {[] { return true; }, FireHold()},
        // The row as it opens, no cell highlighted.
        {painted,
         [&](wxUIActionSimulator& s) {
             ExpectPicturesApart(*surface(), cells, GetSysColor(COLOR_BTNFACE));
             s.MouseUp();
         }},
    };
    std::vector<std::string> tips;
    for (int i = 0; i < 5; ++i) {
        steps.push_back({[] { return true; }, [&, i](wxUIActionSimulator& s) { s.MouseMove(cellCentre(i)); }});
        steps.push_back({[&, i] { return surface()->GetToolTipText() == wxString::FromUTF8(CommandTip(first + UINT(i))); },
                         [&](wxUIActionSimulator& s) {
                             tips.push_back(surface()->GetToolTipText().utf8_string());
                             if (tips.size() == 5)
                                 s.Char(WXK_ESCAPE);
                         }});
    }
    CStepPlayer player(std::move(steps));
    player.ThenWaitUntil([&] { return surface() == nullptr; });
    player.Play();
    EXPECT_TRUE(player.Finish()) << "stopped at step " << player.NextStep();
    EXPECT_EQ(tips.size(), 5u);
    EXPECT_EQ(std::set<std::string>(tips.begin(), tips.end()).size(), 5u);
}

TEST_F(ToolPaletteTest, ACancelledPopUpStillCompletesTheClickWithTheUnchangedCommand)
{
    const wxPoint line = ButtonCentre(4);
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(line); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          FireHold(), [](wxUIActionSimulator&) {}, [](wxUIActionSimulator& s) { s.MouseUp(); },
          [](wxUIActionSimulator& s) { s.Char(WXK_ESCAPE); }});
    EXPECT_EQ(owner->received, (std::vector<UINT>{41004}));
    EXPECT_EQ(palette->GetButtonCommand(4), 41004u);
}

TEST_F(ToolPaletteTest, LeavingBeforeTheHoldShowsNothingAndAReleaseOffTheButtonSendsNothing)
{
    const wxPoint line = ButtonCentre(4);
    const wxPoint off = palette->GetBar()->ClientToScreen(wxPoint(200, 10));
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(line); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          [&](wxUIActionSimulator& s) { s.MouseMove(off); }, FireHold(), [](wxUIActionSimulator&) {},
          [](wxUIActionSimulator& s) { s.MouseUp(); }});
    EXPECT_TRUE(owner->received.empty());
    EXPECT_EQ(palette->GetButtonCommand(4), 41004u);
}

TEST_F(ToolPaletteTest, HoldingTextAsksForTheTextMenuAndCompletesTheClick)
{
    const wxPoint text = ButtonCentre(7);
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(text); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          FireHold(), [](wxUIActionSimulator&) {}, [](wxUIActionSimulator& s) { s.MouseUp(); }});
    EXPECT_EQ(owner->textMenus, 1);
    EXPECT_EQ(owner->received, (std::vector<UINT>{41052}));
}

TEST_F(ToolPaletteTest, SelectToolShowsTheVariantOnItsButton)
{
    palette->SelectTool(41030);
    EXPECT_EQ(palette->GetButtonCommand(10), 41030u);
    EXPECT_EQ(palette->GetBar()->GetButton(10).image, palette->GetBar()->GetFirstImage(10) + 4);
    std::vector<UINT> before;
    for (int i = 0; i < CToolPalette::kButtonCount; ++i)
        before.push_back(palette->GetButtonCommand(i));
    for (UINT unchanged : {41000u, 41101u, 41030u, 41115u}) {
        palette->SelectTool(unchanged);
        for (int i = 0; i < CToolPalette::kButtonCount; ++i)
            EXPECT_EQ(palette->GetButtonCommand(i), before[static_cast<std::size_t>(i)]) << unchanged;
    }
}

TEST_F(ToolPaletteTest, OnlyMultiVariantButtonsCarryTheCornerMarker)
{
    CToolPaletteBar* bar = palette->GetBar();
    bar->InvalidateRect(nullptr);
    bar->Refresh(false);
    CDC dc;
    ASSERT_TRUE(dc.AttachSurface(bar->GetBackingSurface()));
    // Painted: the face colour around the buttons.
    ASSERT_TRUE(WaitFor([&] { return dc.GetPixel(0, 0) == RGB(240, 240, 240); }));
    auto markerAt = [&](int button) {
        // The marker's bottom row in the picture's bottom-right corner (the picture is centred
        // in the 27 by 24 button).
        const RECT r = bar->GetItemRect(button);
        const int x = r.left + 3 + 19;
        const int y = r.top + 3 + 17;
        return dc.GetPixel(x, y) == RGB(0, 0, 0) && dc.GetPixel(x - 2, y) == RGB(0, 0, 0);
    };
    EXPECT_TRUE(markerAt(4));  // six lines
    EXPECT_TRUE(markerAt(10)); // circles
    EXPECT_FALSE(markerAt(0)); // arrow
    EXPECT_FALSE(markerAt(19)); // 1:1
}

TEST_F(ToolPaletteTest, ButtonsWithoutAnEnabledHandlerAreInert)
{
    owner->disabled = 41004;
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(palette->GetBar()->GetButton(4).enabled);
    const wxPoint line = ButtonCentre(4);
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(line); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          [](wxUIActionSimulator& s) { s.MouseUp(); }});
    EXPECT_TRUE(owner->received.empty());
}

TEST_F(ToolPaletteTest, ADragInTheBandMovesThePaletteAndTheCloseSquareHidesIt)
{
    CCustomMiniDockFrameWnd* dock = palette->GetDockFrame();
    const wxPoint start = dock->GetPosition();
    const wxPoint band = dock->ClientToScreen(wxPoint(10, 12));
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(band); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          [&](wxUIActionSimulator& s) { s.MouseMove(band + wxPoint(30, 20)); },
          [&](wxUIActionSimulator& s) { s.MouseMove(band + wxPoint(60, 40)); },
          [](wxUIActionSimulator& s) { s.MouseUp(); }});
    EXPECT_TRUE(WaitFor([&] { return dock->GetPosition() == start + wxPoint(60, 40); }))
        << dock->GetPosition().x << "," << dock->GetPosition().y;
    const wxPoint close = dock->ClientToScreen(wxPoint(dock->GetClientSize().x - 5, 12));
    Play({[&](wxUIActionSimulator& s) { s.MouseMove(close); }, [](wxUIActionSimulator& s) { s.MouseDown(); },
          [](wxUIActionSimulator& s) { s.MouseUp(); }});
    EXPECT_TRUE(WaitFor([&] { return !palette->IsPaletteVisible(); }));
}

// The main window's order at exit: the owner goes first and takes the floating frame along with
// the palette's bar; the palette, destroyed later, finds them gone. (The frame's contents must go
// while the frame is whole: they call back into it.)
TEST_F(ToolPaletteTest, AnOwnerGoingFirstTakesTheFloatingFrameAndItsContents)
{
    wxWeakRef<wxWindow> gone = owner;
    wxWeakRef<wxWindow> dock = palette->GetDockFrame();
    wxWeakRef<wxWindow> bar = palette->GetBar();
    owner->Destroy();
    owner = nullptr;
    ASSERT_TRUE(WaitFor([&] { return gone.get() == nullptr; }));
    EXPECT_EQ(dock.get(), nullptr);
    EXPECT_EQ(bar.get(), nullptr);
    EXPECT_EQ(palette->GetDockFrame(), nullptr);
    palette.reset();
}

class OtherPalettesTest : public testsupport::CWxTest {
protected:
    void SetUp() override
    {
        CWxTest::SetUp();
        if (IsSkipped())
            return;
        owner = new CTestOwner;
        owner->Show();
    }
    void TearDown() override
    {
        if (owner) {
            owner->Destroy();
            wxTheApp->Yield(true);
        }
        CWxTest::TearDown();
    }
    CTestOwner* owner = nullptr;
};

TEST_F(OtherPalettesTest, RowsAndChildrenOfTheToolbarPalettes)
{
    CAccPalette acc;
    ASSERT_TRUE(acc.Create(owner));
    EXPECT_FALSE(acc.IsPaletteVisible());
    EXPECT_EQ(acc.GetBar()->GetItemRect(12).top, acc.GetBar()->GetItemRect(0).top); // one row

    CAlignPalette align;
    ASSERT_TRUE(align.Create(owner));
    EXPECT_EQ(align.GetBar()->GetItemRect(4).top, align.GetBar()->GetItemRect(0).top);
    EXPECT_GT(align.GetBar()->GetItemRect(5).top, align.GetBar()->GetItemRect(4).top);
    EXPECT_EQ(align.GetBar()->GetItemRect(5).left, align.GetBar()->GetItemRect(0).left);

    CDimPalette dim;
    ASSERT_TRUE(dim.Create(owner));
    CPaletteToolBar* bar = dim.GetBar();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bar->GetItemRect(i).top, 1 + 24 * (i / 2)) << i;
    // Below the four rows: the end marks above the combo, then "Format".
    const wxRect marks = dim.GetEndmarks()->GetRect();
    const wxRect combo = dim.GetChainMode()->GetRect();
    const wxRect format = dim.GetFormatButton()->GetRect();
    EXPECT_GE(marks.y, 1 + 4 * 24);
    EXPECT_EQ(marks.GetSize(), wxSize(53, 14));
    EXPECT_GT(combo.y, marks.y);
    EXPECT_GT(format.y, combo.y);
    EXPECT_EQ(dim.GetChainMode()->GetSelection(), 0);
    EXPECT_EQ(dim.GetChainMode()->GetString(0), "Single");
    EXPECT_EQ(dim.GetFormatButton()->GetLabel(), "Format");
    // The combo's choice reaches the owner as its command.
    dim.GetChainMode()->SetSelection(2);
    wxCommandEvent choice(wxEVT_CHOICE, dim.GetChainMode()->GetId());
    choice.SetEventObject(dim.GetChainMode());
    dim.GetChainMode()->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(owner->received, (std::vector<UINT>{41117}));
    // "UM_SETCAPS" 196610: start 2, end 3.
    dim.GetEndmarks()->SetCaps(196610);
    EXPECT_EQ(dim.GetEndmarks()->GetStartMark(), 2);
    EXPECT_EQ(dim.GetEndmarks()->GetEndMark(), 3);
}

TEST_F(OtherPalettesTest, TheDimensionToolsLookApartAndTheChainingChoiceShowsItsItemsWhole)
{
    CDimPalette dim;
    ASSERT_TRUE(dim.Create(owner));
    dim.FloatAt(wxPoint(60, 60));
    dim.ShowPalette(true);
    CPaletteToolBar* bar = dim.GetBar();
    ASSERT_TRUE(PaintEnabled(*bar));
    std::vector<RECT> cells;
    std::set<std::string> tips;
    for (int i = 0; i < 8; ++i) {
        cells.push_back(bar->GetItemRect(i));
        EXPECT_TRUE(tips.insert(CommandTip(bar->GetButton(i).command)).second) << i;
    }
    ExpectPicturesApart(*bar, cells, GetSysColor(COLOR_BTNFACE));
    // Every chaining choice fits beside the list's arrow, within the palette.
    wxChoice* chain = dim.GetChainMode();
    EXPECT_GE(chain->GetSize().x, chain->GetBestSize().x);
    EXPECT_LE(chain->GetRect().GetRight(), bar->GetClientSize().x);
    dim.ShowPalette(false);
}

// The accessory and alignment buttons: each its own picture, and the pointer resting on each
// shows its command's tip.
TEST_F(OtherPalettesTest, TheAccessoryAndAlignmentToolsLookApartAndShowTheirTips)
{
    CAccPalette acc;
    ASSERT_TRUE(acc.Create(owner));
    CAlignPalette align;
    ASSERT_TRUE(align.Create(owner));
    acc.FloatAt(wxPoint(60, 60));
    align.FloatAt(wxPoint(60, 200));
    for (CFloatingPalette* palette : std::initializer_list<CFloatingPalette*>{&acc, &align}) {
        palette->ShowPalette(true);
        CPaletteToolBar* bar = palette == &acc ? acc.GetBar() : align.GetBar();
        ASSERT_TRUE(WaitFor([&] { return bar->IsShownOnScreen(); }));
        ASSERT_TRUE(PaintEnabled(*bar));
        std::vector<RECT> cells;
        std::vector<CStepPlayer::Step> steps;
        for (int i = 0; i < bar->GetButtonCount(); ++i) {
            const RECT r = bar->GetItemRect(i);
            cells.push_back(r);
            const wxString tip = wxString::FromUTF8(CommandTip(bar->GetButton(i).command));
            steps.push_back({[] { return true; }, [bar, r](wxUIActionSimulator& s) {
                                 s.MouseMove(bar->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
                             }});
            steps.push_back({[bar, tip] { return bar->GetToolTipText() == tip; }, [](wxUIActionSimulator&) {}});
        }
        EXPECT_EQ(cells.size(), palette == &acc ? 13u : 10u);
        ExpectPicturesApart(*bar, cells, GetSysColor(COLOR_BTNFACE));
        CStepPlayer player(std::move(steps));
        player.Play();
        EXPECT_TRUE(player.Finish()) << "stopped at step " << player.NextStep();
        palette->ShowPalette(false);
    }
}

TEST_F(OtherPalettesTest, TheResizePaletteStartsCollapsedAndEnterAppliesOnlyWhenApplyIsEnabled)
{
    CResizePalette resize;
    ASSERT_TRUE(resize.Create(owner));
    EXPECT_FALSE(resize.IsExpanded());
    for (UINT hidden : {1163u, 1164u, 1165u, 41189u, 41190u})
        EXPECT_FALSE(resize.GetControl(hidden)->IsShown()) << hidden;
    // The buttons sit right below the six size fields.
    const wxRect lastField = resize.GetControl(41188)->GetRect();
    const wxRect apply = resize.GetControl(41192)->GetRect();
    EXPECT_GE(apply.y, lastField.GetBottom() - 2);
    EXPECT_LT(apply.y, lastField.GetBottom() + 15);
    EXPECT_LT(resize.GetPanel()->GetSize().y, resize.GetPanel()->ConvertDialogToPixels(wxSize(0, 128)).y);

    resize.FloatAt(wxPoint(300, 100));
    resize.ShowPalette(true);
    ASSERT_TRUE(WaitFor([&] { return resize.GetPanel()->IsShownOnScreen(); }));
    wxWindow* field = resize.GetControl(41183);
    field->Show();
    field->SetFocus();
    resize.GetControl(41192)->Enable(true);
    EXPECT_TRUE(resize.HandleEnter());
    EXPECT_EQ(owner->received, (std::vector<UINT>{41192}));
    resize.GetControl(41192)->Enable(false);
    EXPECT_FALSE(resize.HandleEnter());
    EXPECT_EQ(owner->received.size(), 1u);
}

TEST_F(OtherPalettesTest, ShowSizeFieldsTakeTheirTextsFromTheUpdateHandlers)
{
    owner->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) {
        if (CommandFromWxId(e.GetId()) == 41166u)
            e.SetText("W: 12.5 mm");
        else
            e.Skip();
    });
    CShowSizePalette showSize;
    ASSERT_TRUE(showSize.Create(owner));
    showSize.ShowPalette(true);
    ASSERT_TRUE(WaitFor([&] { return showSize.GetPanel()->IsShownOnScreen(); }));
    EXPECT_TRUE(WaitFor([&] {
        wxTheApp->ProcessIdle();
        return showSize.GetFieldText(1) == "W: 12.5 mm";
    }));
    showSize.SetFieldText(3, "A: 45");
    EXPECT_EQ(showSize.GetFieldText(3), "A: 45");
}

} // namespace
