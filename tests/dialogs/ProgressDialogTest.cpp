// The progress dialog of long operations on the test display: it disables every other window
// of the program while it shows, Escape and Cancel are reported once per check, Enter does
// nothing, and a large DXF file read under it gives the drawing read without it, or, cancelled
// half way, stops.

#include "../app/MainFrameTestSupport.h"
#include "support/DrawingShapes.h"

#include "app/AppOpenHost.h"
#include "app/layers/LayerFrame.h"
#include "app/layers/LayerListView.h"
#include "app/OpenDispatch.h"
#include "dialogs/DwgUnitsDlg.h"
#include "dialogs/ProgressWindowDlg.h"
#include "dialogs/ScaleUnitsDlg.h"
#include "document/ForeignFormats.h"
#include "document/Layer.h"
#include "exchange/OpenDWGio.h"
#include "support/TestSupport.h"
#include "view/models/LayoutDialogs.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using namespace testsupport;

class ProgressDialogTest : public CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped())
            return;
        InstallProgressDialog();
    }
    void TearDown() override
    {
        SetProgressWindowFactory({});
        CMainFrameTest::TearDown();
    }
    static CProgressWindowDlg* Shown() { return OpenDialog<CProgressWindowDlg>(); }
    static std::vector<wxWindow*> OtherTopWindows(const wxWindow* dialog)
    {
        std::vector<wxWindow*> others;
        for (wxWindow* w : wxTopLevelWindows)
            if (w != dialog && w->IsShown())
                others.push_back(w);
        return others;
    }
};

TEST_F(ProgressDialogTest, DisablesEveryOtherWindowUntilItIsDestroyed)
{
    // A floating window beside the main one, as the Layers and Library windows are.
    auto* floating = new wxFrame(frame, wxID_ANY, "Floating", wxPoint(760, 60), wxSize(200, 200),
                                 wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT);
    floating->Show();
    {
        CProgressDlg progress;
        ASSERT_TRUE(progress.Create());
        ASSERT_TRUE(WaitFor([] { return Shown() != nullptr; }));
        CProgressWindowDlg* dialog = Shown();
        EXPECT_EQ(dialog->GetTitle(), "Reading DXF File");
        EXPECT_TRUE(dialog->IsEnabled());
        const std::vector<wxWindow*> others = OtherTopWindows(dialog);
        EXPECT_GE(others.size(), 2u);
        for (wxWindow* w : others)
            EXPECT_FALSE(w->IsEnabled()) << w->GetLabel();

        progress.SetRange(0, 100);
        for (int i = 0; i < 37; ++i)
            progress.StepIt();
        EXPECT_EQ(dialog->GetPercentText(), "37%");
        EXPECT_EQ(dialog->GetBar()->GetValue(), 370);
        for (int i = 37; i < 101; ++i)
            progress.StepIt();
        EXPECT_EQ(dialog->GetPercentText(), "1%");
        // Destroyed with its window still open.
    }
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(floating->IsEnabled());
    EXPECT_TRUE(WaitFor([] { return Shown() == nullptr; }));
    floating->Destroy();
}

TEST_F(ProgressDialogTest, EscapeAndCancelAreReportedOnceAndEnterDoesNothing)
{
    CProgressDlg progress;
    ASSERT_TRUE(progress.Create());
    ASSERT_TRUE(WaitFor([] { return Shown() != nullptr; }));
    CProgressWindowDlg* dialog = Shown();
    auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    int enters = 0, escapes = 0, clicks = 0;
    dialog->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        enters += event.GetKeyCode() == WXK_RETURN;
        escapes += event.GetKeyCode() == WXK_ESCAPE;
        event.Skip();
    });
    cancel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        ++clicks;
        event.Skip();
    });
    // The keys go to the dialog once it is the active window.
    ASSERT_TRUE(WaitFor([dialog] {
        dialog->Raise();
        return dialog->IsActive();
    }));
    wxUIActionSimulator sim;

    // Enter, with Cancel holding the focus, neither cancels nor closes.
    cancel->SetFocus();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return enters == 1; }));
    EXPECT_FALSE(progress.CheckCancelButton());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(dialog->IsShown());

    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return escapes == 1; }));
    EXPECT_TRUE(progress.CheckCancelButton());
    EXPECT_FALSE(progress.CheckCancelButton());
    EXPECT_TRUE(dialog->IsShown());

    // Two presses between two checks are one.
    Click(sim, Centre(cancel));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return clicks == 2; }));
    EXPECT_TRUE(progress.CheckCancelButton());
    EXPECT_FALSE(progress.CheckCancelButton());
    progress.DestroyWindow();
    EXPECT_TRUE(frame->IsEnabled());
}

// A DXF file of many short lines on two layers.
std::string LinesDxf(int count)
{
    std::ostringstream text;
    text << "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        text << "0\nLINE\n8\n"
             << (i % 2 == 0 ? "0" : "WALLS") << "\n10\n"
             << (i % 500) * 0.1 << "\n20\n"
             << (i / 500) * 0.1 << "\n11\n"
             << (i % 500) * 0.1 + 0.05 << "\n21\n"
             << (i / 500) * 0.1 + 0.025 << "\n";
    text << "0\nENDSEC\n0\nEOF\n";
    return text.str();
}

// What a drawing holds: its layers' names and every shape's extents, in order.
std::vector<std::string> Contents(const CZandrelDoc& doc)
{
    std::vector<std::string> rows;
    for (int i = 0; i < doc.GetLayerCount(); ++i) {
        rows.push_back("layer " + doc.GetLayer(i).m_name);
        for (const CQVShape* s : doc.GetLayer(i).m_shapes) {
            const LongRect box = ShapeExtents(*s);
            rows.push_back(std::to_string(box.left) + " " + std::to_string(box.top) + " " +
                           std::to_string(box.right) + " " + std::to_string(box.bottom));
        }
    }
    return rows;
}

TEST_F(ProgressDialogTest, ALargeDxfFileReadsAlikeWithTheDialogAndStopsAtCancel)
{
    constexpr int kLines = 200'000;
    TempDir dir;
    const std::string path = (dir / "large.dxf").string();
    std::ofstream(path, std::ios::binary) << LinesDxf(kLines);

    // Cancel half way: the import says so and the windows work again.
    {
        std::unique_ptr<CZandrelDoc> doc = NewDrawing();
        bool sawHalf = false;
        CStepPlayer player({{[&] {
                                 CProgressWindowDlg* dialog = Shown();
                                 sawHalf = dialog != nullptr && dialog->GetBar()->GetValue() >= 400;
                                 return sawHalf;
                             },
                             [](wxUIActionSimulator& sim) {
                                 if (CProgressWindowDlg* dialog = Shown())
                                     Click(sim, Centre(dialog->FindWindow(wxID_CANCEL)));
                             }}},
                           std::chrono::seconds(120));
        player.Play(20);
        EXPECT_EQ(doc->ImportDWG(path, 12, false), -1);
        player.Stop();
        EXPECT_TRUE(sawHalf);
        EXPECT_TRUE(frame->IsEnabled());
    }
    ASSERT_TRUE(WaitFor([] { return Shown() == nullptr; }));

    // To the end: the same drawing as read without any dialog.
    std::unique_ptr<CZandrelDoc> shown = NewDrawing();
    bool dialogSeen = false;
    CStepPlayer watcher({{[&] { return (dialogSeen = Shown() != nullptr); }, [](wxUIActionSimulator&) {}}});
    watcher.Play(20);
    ASSERT_EQ(shown->ImportDWG(path, 12, false), 1);
    watcher.Stop();
    EXPECT_TRUE(dialogSeen);

    SetProgressWindowFactory({});
    std::unique_ptr<CZandrelDoc> plain = NewDrawing();
    ASSERT_EQ(plain->ImportDWG(path, 12, false), 1);
    const std::vector<std::string> expected = Contents(*plain);
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                            [](const std::string& row) { return row.rfind("layer ", 0) != 0; }),
              kLines);
    EXPECT_EQ(Contents(*shown), expected);
}

// File > Open of a large DXF file once the file is chosen, with the program's dialogs answered
// by real input: the progress dialog shows, the Layers window takes no clicks meanwhile, and
// Cancel opens nothing and leaves the open drawing as it was; opened to the end, the drawing is
// the one read without the dialog.
TEST_F(ProgressDialogTest, FileOpenOfALargeDxfShowsProgressAndCancelOpensNothing)
{
    const CForeignFormats savedFormats = ForeignFormats();
    InstallDxfImport();
    InstallDwgUnitsDialog();
    InstallScaleUnitsDialog();
    struct Restore {
        CForeignFormats formats;
        ~Restore()
        {
            ForeignFormats() = formats;
            ScaleUnitsDialog() = nullptr;
        }
    } restore{savedFormats};

    constexpr int kLines = 200'000;
    TempDir dir;
    const std::string path = (dir / "large.dxf").string();
    std::ofstream(path, std::ios::binary) << LinesDxf(kLines);

    // A drawing already open, and the Layers window beside it.
    OpenDrawing("Open");
    document->AddShape(NewRect(10, 10, 60, 40), nullptr);
    document->SetModifiedFlag(false);
    frame->PostCommand(65004);
    ASSERT_TRUE(WaitFor([&] { return frame->GetLayerFrame() && frame->GetLayerFrame()->IsShownOnScreen(); }));
    CLayerFrame* layers = frame->GetLayerFrame();
    int layerClicks = 0;
    layers->GetList()->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        ++layerClicks;
        event.Skip();
    });
    const std::vector<std::string> before = Contents(*document);

    const auto answerUnits = [] {
        return std::vector<Step>{{[] { return OpenDialog<CScaleUnitsDlg>() != nullptr; },
                                  [](wxUIActionSimulator& s) {
                                      Click(s, Centre(OpenDialog<CScaleUnitsDlg>()->FindWindow(wxID_OK)));
                                  }},
                                 {[] { return OpenDialog<CDwgUnitsDlg>() != nullptr; },
                                  [](wxUIActionSimulator& s) {
                                      Click(s, Centre(OpenDialog<CDwgUnitsDlg>()->FindWindow(wxID_OK)));
                                  }}};
    };
    const auto open = [&](std::vector<Step> steps) {
        CStepPlayer player(std::move(steps), std::chrono::seconds(300));
        player.Play(20);
        CAppOpenHost host(*frame);
        CZandrelDoc* opened = OpenDocumentFile(host, path);
        player.Finish();
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";
        return opened;
    };

    // Cancel half way, after a click on the Layers window.
    bool othersDisabled = false;
    std::vector<Step> steps = answerUnits();
    steps.push_back({[] { return Shown() != nullptr && Shown()->GetBar()->GetValue() >= 300; },
                     [&](wxUIActionSimulator& s) {
                         othersDisabled = !layers->IsEnabled() && !frame->IsEnabled() && Shown()->IsEnabled();
                         Click(s, Centre(layers->GetList()));
                     }});
    steps.push_back({[] { return Shown() != nullptr && Shown()->GetBar()->GetValue() >= 500; },
                     [](wxUIActionSimulator& s) { Click(s, Centre(Shown()->FindWindow(wxID_CANCEL))); }});
    const std::size_t windows = frame->GetChildFrames().size();
    EXPECT_EQ(open(std::move(steps)), nullptr);
    EXPECT_TRUE(othersDisabled);
    EXPECT_EQ(layerClicks, 0);
    EXPECT_EQ(frame->GetChildFrames().size(), windows);
    EXPECT_EQ(Contents(*document), before);
    EXPECT_FALSE(document->IsModified());
    ASSERT_TRUE(WaitFor([] { return Shown() == nullptr; }));
    EXPECT_TRUE(layers->IsEnabled());
    EXPECT_TRUE(frame->IsEnabled());

    // To the end: the drawing read without any dialog.
    bool dialogSeen = false;
    steps = answerUnits();
    steps.push_back({[&] { return (dialogSeen = Shown() != nullptr); }, [](wxUIActionSimulator&) {}});
    CZandrelDoc* opened = open(std::move(steps));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(frame->GetChildFrames().size(), windows + 1);
    const std::vector<std::string> withDialog = Contents(*opened);
    EXPECT_EQ(std::count_if(withDialog.begin(), withDialog.end(),
                            [](const std::string& row) { return row.rfind("layer ", 0) != 0; }),
              kLines);

    // A copy of the file (the same file would only be brought to the front) without the dialog.
    SetProgressWindowFactory({});
    const std::string copy = (dir / "copy.dxf").string();
    std::filesystem::copy_file(path, copy);
    CStepPlayer player(answerUnits(), std::chrono::seconds(300));
    player.Play(20);
    CAppOpenHost host(*frame);
    CZandrelDoc* plain = OpenDocumentFile(host, copy);
    player.Stop();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Contents(*plain), withDialog);
}

} // namespace
