// The drawing's fill and dash-style editors driven with real input on the test display: each
// edits a copy, hands it back on OK and leaves the drawing alone on Cancel.

#include "../app/MainFrameTestSupport.h"

#include "dialogs/EditLineStyleDlg.h"
#include "dialogs/WxFillEditors.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <wx/button.h>

#include <array>

namespace {

using namespace testsupport;

class FillEditorsProgramTest : public CMainFrameTest {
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
                     [=](wxUIActionSimulator& s) {
                         s.MouseMove(BarPoint(dialog(), from, gap));
                     }});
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

    // A gap drawn from 3 to 5 of 6, 2; then Cancel.
    std::vector<Step> steps = BarDrag(3, 5, true);
    steps.push_back({[dialog] { return !dialog()->GetModel().IsDragging(); },
                     [dialog](wxUIActionSimulator& s) {
                         EXPECT_TRUE(dialog()->FindWindow(CEditLineStyleDlg::kRevert)->IsEnabled());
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
    EXPECT_EQ(DashRow(1), (std::array<BYTE, 16>{4, 3, 2, 3, 2, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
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
    const std::string script = "import ezdxf\n"
                               "d = ezdxf.readfile('" + dxf.string() + "')\n"
                               "for n in ('LTYPE01', 'LTYPE02'):\n"
                               "    t = d.linetypes.get(n).pattern_tags.tags\n"
                               "    print(n, ' '.join('%g' % round(v.value * 72, 3) for v in t if v.code == 49))\n";
    EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" 2>&1"),
              "LTYPE01 3 -2 3 -2\nLTYPE02 14 -2");
}

} // namespace
