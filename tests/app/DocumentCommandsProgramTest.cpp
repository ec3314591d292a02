// The drawing's own commands in a drawing window with real input: New Color and Edit Colors with
// typed red, green and blue (the two samples compared by pixel), Cancel keeping the palette, the
// protected colours, and Revert reading the saved file again or leaving the drawing as it was.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "dialogs/ChooseColorDlg.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "view/controls/ColorMenu.h"
#include "view/controls/NumberEdit.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include "MainFrameTestSupport.h"
#include "support/DrawingShapes.h"
#include "support/ScreenShot.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <wx/generic/msgdlgg.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr UINT kNewColor = 41219;
constexpr UINT kRevert = 40104;

// The colour the screen shows at a window's centre, read through X.
wxColour PixelAtCentre(wxWindow* w)
{
    const wxRect r = w->GetScreenRect();
    const testsupport::CScreenShot shot;
    if (!shot.IsOk())
        return wxColour();
    const unsigned long rgb = shot.Pixel(r.x + r.width / 2, r.y + r.height / 2);
    return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::string Css(const wxColour& c)
{
    return c.GetAsString(wxC2S_CSS_SYNTAX).utf8_string();
}

class DocumentCommandsProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ShowDrawing(NewDrawing());
    }
    void TearDown() override
    {
        CMainFrameTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static CChooseColorDlg* OpenPicker() { return OpenDialog<CChooseColorDlg>(); }
    static wxWindow* OpenMessageBox() { return OpenDialog<wxGenericMessageDialog>(); }
    int PaletteSize() const { return document->m_palette.GetEntryCount(); }
    // Clicks into a field, selects its text with Ctrl+A and types over it, then leaves it with
    // Tab once the text is there.
    static std::vector<Step> Type(CChooseColorDlg::Field field, const std::string& text)
    {
        const auto edit = [field] { return OpenPicker()->GetField(field); };
        return {{nullptr, [edit](wxUIActionSimulator& s) { Click(s, Centre(edit())); }},
                {[edit] { return wxWindow::FindFocus() == edit(); },
                 [text](wxUIActionSimulator& s) {
                     s.Char('a', wxMOD_CONTROL);
                     s.Text(text.c_str());
                 }},
                {[edit, text] { return edit()->GetValue() == text; },
                 [](wxUIActionSimulator& s) { s.Char(WXK_TAB); }}};
    }
    // A palette of `count` colours, colour i being (i mod 256, i / 256, 7).
    void SetPalette(int count)
    {
        std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i] = PALETTEENTRY{BYTE(i), BYTE(i / 256), 7, 0};
        ASSERT_TRUE(document->m_palette.CreatePalette(entries));
    }
    COLORREF ColorAt(int index) const
    {
        PALETTEENTRY entry{};
        document->m_palette.GetPaletteEntries(UINT(index), 1, &entry);
        return RGB(entry.peRed, entry.peGreen, entry.peBlue);
    }

    // A folder of this run's own: another run of the suite on the machine has one of its own.
    testsupport::TempDir temp;
    std::filesystem::path folder = temp / "drawings";
};

TEST_F(DocumentCommandsProgramTest, NewAndEditColorTakeTheTypedColourOnOkAndNothingOnCancel)
{
    // 1,200 colours: the 1,100th lies past the ids 47001-47999.
    SetPalette(1200);
    CColorMenu menu;
    menu.CreateWithTitle(&document->m_palette, "Colors", 47000);
    UINT edit1100 = 0;
    for (const PickerItem& item : menu.GetItems())
        if (!item.grayed && menu.CellOf(item.id) == 1100)
            edit1100 = item.id;
    ASSERT_NE(edit1100, 0u);

    using Typed = std::vector<std::pair<CChooseColorDlg::Field, std::string>>;
    using F = CChooseColorDlg;
    struct Row {
        UINT command;
        int closeWith;
        COLORREF start;
        Typed typed;
        COLORREF result;
        std::pair<CChooseColorDlg::Field, std::string> shown; // a field that follows the typed ones
        int size;                                             // the palette's size afterwards
        int changed;                                          // the colour then holding the result, or -1
    };
    const COLORREF grey = RGB(128, 128, 128);
    const COLORREF colour1099 = RGB(1099 % 256, 1099 / 256, 7);
    const Typed rgb1 = {{F::kRed, "10"}, {F::kGreen, "200"}, {F::kBlue, "30"}};
    const Typed rgb2 = {{F::kRed, "200"}, {F::kGreen, "10"}, {F::kBlue, "30"}};
    const Typed hls = {{F::kHue, "160"}, {F::kSat, "240"}, {F::kLum, "60"}};
    const Row rows[] = {
        {kNewColor, wxID_CANCEL, grey, rgb1, RGB(10, 200, 30), {F::kLum, "99"}, 1200, -1},
        {edit1100, wxID_CANCEL, colour1099, rgb2, RGB(200, 10, 30), {F::kHue, "236"}, 1200, -1},
        {edit1100, wxID_OK, colour1099, rgb1, RGB(10, 200, 30), {F::kSat, "217"}, 1200, 1099},
        {kNewColor, wxID_OK, grey, hls, RGB(0, 0, 128), {F::kBlue, "128"}, 1201, 1200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.command << (row.closeWith == wxID_OK ? " OK" : " Cancel"));
        const wxColour result(GetRValue(row.result), GetGValue(row.result), GetBValue(row.result));
        document->SetModifiedFlag(false);
        std::vector<COLORREF> before;
        for (int i = 0; i < PaletteSize(); ++i)
            before.push_back(ColorAt(i));
        wxColour original;
        wxColour chosen;
        wxString shown;
        std::vector<Step> steps{{[] { return OpenPicker() != nullptr; }, [](wxUIActionSimulator&) {}}};
        for (const auto& [field, text] : row.typed)
            for (Step& step : Type(field, text))
                steps.push_back(std::move(step));
        steps.push_back({[result] { return PixelAtCentre(OpenPicker()->GetNewSample()) == result; },
                         [&, row](wxUIActionSimulator& s) {
                             original = PixelAtCentre(OpenPicker()->GetOriginalSample());
                             chosen = PixelAtCentre(OpenPicker()->GetNewSample());
                             shown = OpenPicker()->GetField(row.shown.first)->GetValue();
                             const wxRect r = OpenPicker()->FindWindow(row.closeWith)->GetScreenRect();
                             s.MouseMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
                             s.MouseClick();
                         }});
        ASSERT_TRUE(Run(row.command, std::move(steps)));
        // The original sample keeps the start while the new one shows the typed colour, and
        // the other scale's fields follow.
        EXPECT_EQ(Css(original),
                  Css(wxColour(GetRValue(row.start), GetGValue(row.start), GetBValue(row.start))));
        EXPECT_EQ(Css(chosen), Css(result));
        EXPECT_EQ(shown, row.shown.second);
        ASSERT_EQ(PaletteSize(), row.size);
        for (int i = 0; i < PaletteSize(); ++i)
            EXPECT_EQ(ColorAt(i), i == row.changed ? row.result : before[std::size_t(i)]) << i;
        EXPECT_EQ(document->IsModified(), row.changed >= 0);
    }
}

TEST_F(DocumentCommandsProgramTest, TheSpectrumAndTheLuminanceBarFollowTheMouse)
{
    const int before = PaletteSize();
    wxString hue;
    wxString sat;
    ASSERT_TRUE(Run(kNewColor,
                    {
                        {[] { return OpenPicker() != nullptr; },
                         [](wxUIActionSimulator& s) {
                             // The spectrum's top-left corner: hue 0 at full saturation, the grey's
                             // luminance.
                             wxWindow* spectrum = OpenPicker()->FindWindow(CChooseColorDlg::kSpectrum);
                             s.MouseMove(spectrum->ClientToScreen(wxPoint(0, 0)));
                             s.MouseClick();
                         }},
                        {[] { return PixelAtCentre(OpenPicker()->GetNewSample()) == wxColour(255, 0, 0); },
                         [&](wxUIActionSimulator& s) {
                             hue = OpenPicker()->GetField(CChooseColorDlg::kHue)->GetValue();
                             sat = OpenPicker()->GetField(CChooseColorDlg::kSat)->GetValue();
                             // Down on the luminance bar and dragged far below it: the bar keeps the mouse
                             // and stops at black.
                             const wxPoint bar = Centre(OpenPicker()->FindWindow(CChooseColorDlg::kLumBar));
                             s.MouseMove(bar);
                             s.MouseDown();
                             s.MouseMove(bar + wxPoint(0, 200));
                             s.MouseUp();
                         }},
                        {[] { return PixelAtCentre(OpenPicker()->GetNewSample()) == wxColour(0, 0, 0); },
                         [&](wxUIActionSimulator& s) {
                             s.MouseMove(Centre(OpenPicker()->FindWindow(wxID_OK)));
                             s.MouseClick();
                         }},
                    }));
    EXPECT_EQ(hue, "0");
    EXPECT_EQ(sat, "240");
    ASSERT_EQ(PaletteSize(), before + 1);
    EXPECT_EQ(ColorAt(before), RGB(0, 0, 0));
}

TEST_F(DocumentCommandsProgramTest, TheFirstTwoColoursCannotBeEdited)
{
    // "None" and the first two colours.
    for (UINT command : {47000u, 47001u, 47002u}) {
        frame->PostCommand(command);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
    EXPECT_EQ(messages.messages, (std::vector<UINT>{1002, 1002, 1002}));
    EXPECT_EQ(OpenPicker(), nullptr);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(DocumentCommandsProgramTest, RevertReadsTheSavedFileAgainOrLeavesTheDrawingAsItWas)
{
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "plan.z55").string();
    ASSERT_TRUE(document->SaveZ55(path));
    document->SetPathName(path, false);
    document->SetModifiedFlag(false);
    document->AddShape(testsupport::NewRect(10, 10, 50, 50), nullptr);
    document->SetModifiedFlag(true);
    CZandrelView& view = child->GetViewWindow()->GetView();
    view.SelectAll();
    ASSERT_EQ(view.GetSelection().size(), 1u);

    // A file damaged since the save: the drawing stays as it is.
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size / 2);
    const auto confirm = [] {
        return std::vector<Step>{{[] { return OpenMessageBox() != nullptr; }, [](wxUIActionSimulator&) {}},
                                 {nullptr, [](wxUIActionSimulator& s) { s.Char(WXK_RETURN); }}};
    };
    ASSERT_TRUE(Run(kRevert, confirm()));
    EXPECT_EQ(document->GetActiveLayer()->GetShapeCount(false), 1);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(messages.messages, (std::vector<UINT>{61697}));

    std::filesystem::remove(path);
    messages.messages.clear();
    frame->PostCommand(kRevert);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    EXPECT_EQ(messages.messages, (std::vector<UINT>{1141}));

    // The file as saved without the rectangle.
    auto empty = std::make_unique<CZandrelDoc>();
    ASSERT_TRUE(empty->OnNewDocument());
    ASSERT_TRUE(empty->SaveZ55(path));
    messages.messages.clear();
    ASSERT_TRUE(Run(kRevert, confirm()));
    EXPECT_EQ(document->GetActiveLayer()->GetShapeCount(false), 0);
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_EQ(document->GetPathName(), path);
    EXPECT_TRUE(messages.messages.empty());
}

} // namespace
