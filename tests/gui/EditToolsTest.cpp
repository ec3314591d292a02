// The two-line commands of the accessory palette in the program's main window, driven by real
// input from a timer: Trim of two clicked lines, a fillet candidate clicked, a chamfer of two
// clicked lines, Alt on Trim, Fillet and Chamfer opening their setup, and the Extend dialog
// followed by a reference line dragged in the drawing.

#include "app/palettes/AccPalette.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/palettes/PaletteState.h"
#include "app/palettes/PaletteToolBar.h"
#include "dialogs/EditToolDialogs.h"
#include "document/Layer.h"
#include "support/DrawingShapes.h"
#include "tools/OperationContexts.h"
#include "tools/TrimContext.h"
#include "view/models/EditToolDialogs.h"

#include "ViewWindowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>

#include <functional>
#include <vector>

namespace {

using testsupport::Pt;
using testsupport::WaitFor;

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
        auto drawing = std::make_unique<CZandrelDoc>();
        ASSERT_TRUE(drawing->OnNewDocument());
        doc = drawing.get();
        doc->m_showRulers = false;
        doc->m_snapToObject = false;
        ShowInMainFrame(std::move(drawing));
        if (HasFatalFailure())
            return;
        View().SetSnapGrid(0, 0);
        if (!main->IsPaletteVisible(kAccPalette))
            main->RunCommand(40523);
        ASSERT_TRUE(WaitFor([&] { return main->IsPaletteVisible(kAccPalette); }));
        main->Raise();
        window->SetFocus();
        Settle();
    }
    CLayer& Layer() { return doc->GetLayer(0); }
    CQVShape* AddLine(int x0, int y0, int x1, int y1)
    {
        CQVShape* line = testsupport::NewLine(Pt(x0, y0), Pt(x1, y1));
        doc->AddShape(line, nullptr);
        return line;
    }
    // A click on the centre of a button of the accessory palette.
    std::vector<Step> ClickButton(int command)
    {
        return ClickOn([this, command] { return Button(command); });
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
    // Plays the steps until they are done and no dialog is open.
    void PlayAll(std::vector<Step> steps)
    {
        ASSERT_TRUE(Play(std::move(steps), [] { return !DialogOpen<wxDialog>(); }));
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
    std::vector<LongPoint> Ends(const CQVShape* shape)
    {
        const std::vector<LongPoint> handles = testsupport::ShapeHandles(*shape);
        return {handles.at(0), handles.at(1)};
    }

    CZandrelDoc* doc = nullptr;
};

TEST_F(EditToolsTest, TwoClickedLinesAreTrimmedFromThePalette)
{
    Open();
    CQVShape* first = AddLine(60, 80, 200, 80);
    CQVShape* second = AddLine(100, 40, 100, 220);
    Settle();
    PlayAll(Join({Click(150, 80),
                  {KeyDown(WXK_SHIFT)},
                  Click(100, 180),
                  {KeyUp(WXK_SHIFT), When([&] { return View().GetSelection().size() == 2; })},
                  ClickButton(41155)}));
    ASSERT_TRUE(WaitFor([&] { return !View().GetUndoItems().empty(); }));
    EXPECT_EQ(View().GetUndoItems().back().action, 552);
    EXPECT_EQ(Ends(first), (std::vector<LongPoint>{Pt(100, 80), Pt(200, 80)}));
    EXPECT_EQ(Ends(second), (std::vector<LongPoint>{Pt(100, 80), Pt(100, 220)}));
}

TEST_F(EditToolsTest, AClickedFilletCandidateIsKeptAndTwoClickedLinesAreChamfered)
{
    Open();
    CQVShape* first = AddLine(60, 120, 260, 120);
    CQVShape* second = AddLine(160, 40, 160, 220);
    View().SelectShape(first, true);
    View().SelectShape(second, true);
    Settle();
    PlayAll(Join(
        {ClickButton(41156), {When([&] { return View().GetPickMode() == kPickFillet; })}, Click(170, 135)}));
    ASSERT_TRUE(WaitFor([&] { return View().GetPickMode() == 0 && Layer().m_shapes.size() == 3; }));
    const CQVShape& arc = *Layer().m_shapes[0];
    ASSERT_TRUE(testsupport::ShapeIsOfClass(arc, "CQVArcShape"));
    const LongPoint firstHandle = testsupport::ShapeHandles(arc).at(0);
    EXPECT_NEAR(double(firstHandle.x) / kFixedOne, 178, 0.01);
    EXPECT_NEAR(double(firstHandle.y) / kFixedOne, 138, 0.01);
    EXPECT_EQ(View().GetUndoItems().back().action, 553);

    // Nothing selected: the chamfer button waits for two lines to be clicked.
    CQVShape* across = AddLine(300, 160, 400, 160);
    CQVShape* up = AddLine(400, 160, 400, 60);
    View().DeselectAll();
    Settle();
    PlayAll(Join({ClickButton(41157),
                  {When([&] { return View().GetPickMode() == kPickChamfer; })},
                  Click(350, 160),
                  {When([&] { return View().GetSelection().size() == 1; })},
                  Click(400, 110)}));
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
        PlayAll(Join({{KeyDown(WXK_ALT)},
                      ClickButton(row.command),
                      {When(row.open), KeyUp(WXK_ALT)},
                      ClickOn(row.button),
                      {Char(WXK_RETURN)}}));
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
    CQVShape* line = AddLine(60, 100, 140, 100);
    View().SelectShape(line, true);
    Settle();
    // "A reference line" is the first choice: Extend.
    PlayAll(Join({ClickButton(41154),
                  {When([] { return DialogOpen<CExtendLineDlg>(); }), Char(WXK_RETURN),
                   When([&] { return View().GetPickMode() == kPickExtend; }), At(220, 40), Down(),
                   At(220, 100), At(220, 160), Up()}}));
    ASSERT_TRUE(WaitFor([&] { return !View().GetUndoItems().empty(); }));
    EXPECT_EQ(View().GetUndoItems().back().action, 551);
    EXPECT_EQ(View().GetPickMode(), 0);
    EXPECT_EQ(Ends(line), (std::vector<LongPoint>{Pt(60, 100), Pt(220, 100)}));
}

} // namespace
