// The two-line commands of the accessory palette in the program's main window, driven by real
// input from a timer: Trim of two clicked lines, a fillet candidate clicked, a chamfer of two
// clicked lines, Alt on Trim, Fillet and Chamfer opening their setup, and the Extend dialog
// followed by a reference line dragged in the drawing.

#include "app/AccPalette.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PaletteState.h"
#include "app/PaletteToolBar.h"
#include "dialogs/EditToolDialogs.h"
#include "document/Layer.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVLineShape.h"
#include "tools/OperationContexts.h"
#include "tools/TrimContext.h"
#include "view/EditToolDialogs.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <functional>
#include <vector>

namespace {

using testsupport::CStepPlayer;
using testsupport::Pt;
using testsupport::WaitFor;
using Sim = wxUIActionSimulator;

class EditToolsTest : public testsupport::CViewWindowTest {
protected:
    void SetUp() override
    {
        testsupport::CViewWindowTest::SetUp();
        InstallOperationContexts();
        InstallEditToolDialogs();
    }
    void TearDown() override
    {
        testsupport::CViewWindowTest::TearDown();
        SetOperationContextFactory(nullptr);
        TrimSetupDialog() = nullptr;
        ExtendLineDialog() = nullptr;
        FilletSetupDialog() = nullptr;
        ChamferSetupDialog() = nullptr;
    }
    // The main window with the accessory palette shown, on a new drawing without grid, rulers
    // or object snap.
    void Open()
    {
        main = new CMainFrame;
        frame = main;
        ASSERT_TRUE(main->LoadFrame());
        main->SetSize(wxRect(150, 60, 860, 760));
        main->Show();
        ASSERT_TRUE(WaitFor([&] { return main->IsShownOnScreen(); }));
        auto drawing = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(drawing->OnNewDocument());
        doc = drawing.get();
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        window = main->CreateChildFrame()->CreateView(std::move(drawing));
        ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen(); }));
        View().SetSnapGrid(0, 0);
        if (!main->IsPaletteVisible(kAccPalette))
            main->RunCommand(40523);
        ASSERT_TRUE(WaitFor([&] { return main->IsPaletteVisible(kAccPalette); }));
        main->Raise();
        window->SetFocus();
        Settle();
    }
    CLayer& Layer() { return doc->GetLayer(0); }
    CQVLineShape* AddLine(int x0, int y0, int x1, int y1)
    {
        auto* line = new CQVLineShape(Pt(x0, y0), Pt(x1, y1), 0);
        line->UpdateExtents();
        doc->AddShape(line, nullptr);
        return line;
    }
    // The centre of a button of the accessory palette, on the screen.
    wxPoint Button(int command)
    {
        auto* palette = dynamic_cast<CAccPalette*>(main->GetPalette(kAccPalette));
        if (palette == nullptr)
            return {};
        const RECT r = palette->GetBar()->GetItemRect(palette->GetBar()->CommandToIndex(UINT(command)));
        return palette->GetBar()->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // Plays the steps and waits until they are done and no dialog is open.
    void Play(std::vector<CStepPlayer::Step> steps)
    {
        CStepPlayer player(std::move(steps));
        player.Play();
        ASSERT_TRUE(WaitFor([&] { return player.Done() && !DialogOpen<wxDialog>(); }));
        EXPECT_FALSE(player.TimedOut()) << "waiting at step " << player.NextStep();
        Settle();
    }
    template <class D> static D* Modal()
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<D*>(w); dialog != nullptr && dialog->IsModal())
                return dialog;
        return nullptr;
    }
    template <class D> static bool DialogOpen() { return Modal<D>() != nullptr; }
    CStepPlayer::Step Click(std::function<wxPoint()> where, std::function<bool()> ready = nullptr)
    {
        return {std::move(ready), [where = std::move(where)](Sim& s) {
                    s.MouseMove(where());
                    s.MouseClick();
                }};
    }
    CStepPlayer::Step ClickAt(int x, int y, std::function<bool()> ready = nullptr)
    {
        return Click([this, x, y] { return ScreenOf(Pt(x, y)); }, std::move(ready));
    }
    CStepPlayer::Step ClickButton(int command, std::function<bool()> ready = nullptr)
    {
        return Click([this, command] { return Button(command); }, std::move(ready));
    }
    static CStepPlayer::Step Key(int key, bool down, std::function<bool()> ready = nullptr)
    {
        return {std::move(ready), [key, down](Sim& s) { down ? s.KeyDown(key) : s.KeyUp(key); }};
    }
    std::vector<LongPoint> Ends(const CQVShape* shape)
    {
        LongPoint a;
        LongPoint b;
        shape->GetShapeHandle(&a, 0);
        shape->GetShapeHandle(&b, 1);
        return {a, b};
    }

    CMainFrame* main = nullptr;
    CZandrelDoc* doc = nullptr;
};

TEST_F(EditToolsTest, TwoClickedLinesAreTrimmedFromThePalette)
{
    Open();
    CQVLineShape* first = AddLine(60, 80, 200, 80);
    CQVLineShape* second = AddLine(100, 40, 100, 220);
    Settle();
    Play({
        ClickAt(150, 80),
        Key(WXK_SHIFT, true),
        ClickAt(100, 180),
        Key(WXK_SHIFT, false),
        ClickButton(41155, [&] { return View().GetSelection().size() == 2; }),
    });
    ASSERT_TRUE(WaitFor([&] { return !View().GetUndoItems().empty(); }));
    EXPECT_EQ(View().GetUndoItems().back().action, 552);
    EXPECT_EQ(Ends(first), (std::vector<LongPoint>{Pt(100, 80), Pt(200, 80)}));
    EXPECT_EQ(Ends(second), (std::vector<LongPoint>{Pt(100, 80), Pt(100, 220)}));
}

TEST_F(EditToolsTest, AClickedFilletCandidateIsKeptAndTwoClickedLinesAreChamfered)
{
    Open();
    CQVLineShape* first = AddLine(60, 120, 260, 120);
    CQVLineShape* second = AddLine(160, 40, 160, 220);
    View().SelectShape(first, true);
    View().SelectShape(second, true);
    Settle();
    Play({
        ClickButton(41156),
        ClickAt(170, 135, [&] { return View().GetPickMode() == kPickFillet; }),
    });
    ASSERT_TRUE(WaitFor([&] { return View().GetPickMode() == 0 && Layer().m_shapes.size() == 3; }));
    auto* arc = dynamic_cast<CQVArcShape*>(Layer().m_shapes[0]);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(double(arc->points[0].x) / kFixedOne, 178, 0.01);
    EXPECT_NEAR(double(arc->points[0].y) / kFixedOne, 138, 0.01);
    EXPECT_EQ(View().GetUndoItems().back().action, 553);

    // Nothing selected: the chamfer button waits for two lines to be clicked.
    CQVLineShape* across = AddLine(300, 160, 400, 160);
    CQVLineShape* up = AddLine(400, 160, 400, 60);
    View().DeselectAll();
    Settle();
    Play({
        ClickButton(41157),
        ClickAt(350, 160, [&] { return View().GetPickMode() == kPickChamfer; }),
        ClickAt(400, 110, [&] { return View().GetSelection().size() == 1; }),
    });
    ASSERT_TRUE(WaitFor([&] { return View().GetUndoItems().back().action == 554; }));
    EXPECT_EQ(View().GetPickMode(), 0);
    EXPECT_EQ(Ends(across), (std::vector<LongPoint>{Pt(300, 160), Pt(382, 160)}));
    EXPECT_EQ(Ends(up), (std::vector<LongPoint>{Pt(400, 142), Pt(400, 60)}));
}

TEST_F(EditToolsTest, AltOnTrimFilletAndChamferOpensTheirSetup)
{
    Open();
    // Each dialog's "Manual trim" button, once the dialog is open.
    const auto manual = [](auto* dialog) {
        wxWindow* button = dialog != nullptr ? dialog->GetModeButton(1) : nullptr;
        return button != nullptr ? button->GetScreenRect().GetPosition() + wxPoint(8, button->GetSize().y / 2)
                                 : wxPoint();
    };
    struct Row {
        int command;
        std::function<bool()> open;
        std::function<wxPoint()> button;
    };
    const Row rows[] = {
        {41155, [] { return DialogOpen<CTrimSetupDlg>(); }, [&] { return manual(Modal<CTrimSetupDlg>()); }},
        {41156, [] { return DialogOpen<CFilletSetupDlg>(); },
         [&] { return manual(Modal<CFilletSetupDlg>()); }},
        {41157, [] { return DialogOpen<CChamferSetupDlg>(); },
         [&] { return manual(Modal<CChamferSetupDlg>()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Play({
            Key(WXK_ALT, true),
            ClickButton(row.command),
            Key(WXK_ALT, false, row.open),
            Click(row.button),
            {nullptr, [](Sim& s) { s.Char(WXK_RETURN); }},
        });
    }
    // The choices went to the operations; the first view gave the fillet's and chamfer's to the
    // drawing.
    EXPECT_EQ(dynamic_cast<CTrimContext&>(*View().GetOperationContext(OperationSlot::Trim)).GetTrimMode(), 1);
    EXPECT_EQ(doc->m_filletChamfer.filletTrimMode, 1);
    EXPECT_EQ(doc->m_filletChamfer.chamferTrimMode, 1);
    EXPECT_TRUE(Layer().m_shapes.empty());
}

TEST_F(EditToolsTest, ExtendOfOneLineAsksAndExtendsItToADraggedReferenceLine)
{
    Open();
    CQVLineShape* line = AddLine(60, 100, 140, 100);
    View().SelectShape(line, true);
    Settle();
    Play({
        ClickButton(41154),
        // "A reference line" is the first choice: Extend.
        {[] { return DialogOpen<CExtendLineDlg>(); }, [](Sim& s) { s.Char(WXK_RETURN); }},
        {[&] { return View().GetPickMode() == kPickExtend; },
         [this](Sim& s) {
             s.MouseMove(ScreenOf(Pt(220, 40)));
             s.MouseDown();
         }},
        {nullptr, [this](Sim& s) { s.MouseMove(ScreenOf(Pt(220, 100))); }},
        {nullptr,
         [this](Sim& s) {
             s.MouseMove(ScreenOf(Pt(220, 160)));
             s.MouseUp();
         }},
    });
    ASSERT_TRUE(WaitFor([&] { return !View().GetUndoItems().empty(); }));
    EXPECT_EQ(View().GetUndoItems().back().action, 551);
    EXPECT_EQ(View().GetPickMode(), 0);
    EXPECT_EQ(Ends(line), (std::vector<LongPoint>{Pt(60, 100), Pt(220, 100)}));
}

} // namespace
