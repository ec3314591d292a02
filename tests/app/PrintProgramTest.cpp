// Printing for real: File > Print through GTK's print dialog onto Print to File, read back
// with poppler (page count, sheet size, a mark at a known point, the registration marks at
// the sheet's corners, the lines of frame texts) in portrait and landscape, and Print Slides'
// master box.

// GTK first: the X11 headers the test support brings in define macros GTK's headers must not see.
#include "GtkPrintDialogSupport.h"

#include "app/ChildFrame.h"
#include "app/GtkPrintHost.h"
#include "app/MainFrame.h"
#include "dialogs/PrintSlidesDlg.h"
#include "document/Layer.h"
#include "document/PageSetup.h"
#include "document/PrinterSettings.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/text/CodePage.h"
#include "shapes/QVText.h"
#include "view/PrintCommands.h"

#include "MainFrameTestSupport.h"
#include "support/ChildProcess.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"

#include "PdfReadback.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace printProgramTest {

namespace {

using testsupport::CStepPlayer;
using testsupport::DocRect;
using testsupport::NewFilledRect;
using testsupport::NewFrameText;
using Step = CStepPlayer::Step;
using namespace pdfreadback;
using namespace gtkprintdialog;

constexpr COLORREF kBlack = RGB(0, 0, 0);
// The registration marks: ink within a few pixels of each of the sheet's corners, and none a
// little further in.
void ExpectRegistrationMarks(const GreyPage& page)
{
    const int w = page.width, h = page.height;
    const int corners[4][2] = {{0, 0}, {w - 20, 0}, {0, h - 20}, {w - 20, h - 20}};
    for (const auto& corner : corners) {
        EXPECT_TRUE(page.HasInk(corner[0], corner[1], 20)) << corner[0] << "," << corner[1];
    }
    for (const auto& inner : {std::pair{60, 60}, std::pair{w - 80, 60}, std::pair{60, h - 80}, std::pair{w - 80, h - 80}})
        EXPECT_FALSE(page.HasInk(inner.first, inner.second, 20)) << inner.first << "," << inner.second;
}

class PrintDialogProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped())
            return;
        SetPrintHost(&host);
        InstallPrintSlidesDialog();
        printFolder.emplace();
    }
    void TearDown() override
    {
        printFolder.reset();
        SetPrintHost(nullptr);
        PrintSlidesDialog() = nullptr;
        CMainFrameTest::TearDown();
    }
    // A drawing on A4 sheets printed to Print to File, with registration marks and a black
    // square 100 points in on its first page and one at (200, 300) of its last page.
    CZandrelDoc& OpenDrawing(bool landscape, int across, int down, int layers = 1)
    {
        auto doc = NewDrawing();
        doc->m_englishUnits = true;
        doc->m_printerSettings.SetPaperSize(9);
        doc->m_printerSettings.SetOrientation(landscape ? 2 : 1);
        SetPrinterDeviceName(doc->m_printerSettings, "Print to File");
        doc->m_size.pageWidth = landscape ? 842 : 595;
        doc->m_size.pageHeight = landscape ? 595 : 842;
        doc->m_size.pagesAcross = across;
        doc->m_size.pagesDown = down;
        doc->m_size.printOrder = 1;
        doc->m_size.registrationMarks = 1;
        const int lastX = (across - 1) * doc->m_size.pageWidth + 200;
        const int lastY = (down - 1) * doc->m_size.pageHeight + 300;
        doc->GetActiveLayer()->InsertShape(0, NewFilledRect(100, 100, 140, 140, kBlack));
        doc->GetActiveLayer()->InsertShape(0, NewFilledRect(lastX, lastY, lastX + 40, lastY + 40, kBlack));
        for (int i = 1; i < layers; ++i)
            doc->AddLayer();
        doc->SetModifiedFlag(false);
        return ShowDrawing(std::move(doc));
    }
    // Runs the command with the steps playing; false when a step's condition never held (the
    // print dialog is cancelled then).
    bool Run(UINT command, std::vector<Step> steps)
    {
        CStepPlayer player(std::move(steps), std::chrono::seconds(90));
        player.Play();
        frame->PostCommand(command);
        wxTheApp->ProcessPendingEvents();
        player.Finish();
        if (GtkPrintUnixDialog* dialog = ShownPrintDialog(); dialog != nullptr && !player.Done())
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        EXPECT_TRUE(player.Done()) << "step " << player.NextStep() << " never became ready";
        return player.Done();
    }
    // File > Print through the dialog onto Print to File; the PDF written.
    std::filesystem::path PrintToFile(CZandrelDoc& doc)
    {
        const std::filesystem::path pdf = printFolder->Output();
        std::filesystem::remove(pdf);
        const bool played = Run(kCmdFilePrint, {{ReadyToPrintToFile, [](wxUIActionSimulator& sim) {
                                                     sim.MouseMove(ScreenCentre(PrintButton(ShownPrintDialog())));
                                                     sim.MouseClick();
                                                 }}});
        EXPECT_TRUE(played);
        // The command ends once the job has reached the file.
        EXPECT_TRUE(testsupport::WaitFor(
            [&] { return ShownPrintDialog() == nullptr && !doc.m_printerSettings.IsSelectedIntoApp(); },
            std::chrono::seconds(60)));
        return pdf;
    }

    CGtkPrintHost host;
    std::optional<CPrintToFileFolder> printFolder;
};

TEST_F(PrintDialogProgramTest, PrintToFileWritesEveryPageOnTheDrawingsSheetsInPortraitAndLandscape)
{
    struct Row {
        bool landscape;
        int across;
        int down;
    };
    for (const Row row : {Row{false, 2, 1}, Row{true, 1, 2}}) {
        CZandrelDoc& doc = OpenDrawing(row.landscape, row.across, row.down);
        const std::filesystem::path pdf = PrintToFile(doc);
        ASSERT_TRUE(std::filesystem::exists(pdf)) << row.landscape;
        const PdfInfo info = ReadPdfInfo(pdf);
        EXPECT_EQ(info.pages, row.across * row.down);
        // A4, turned for landscape.
        EXPECT_NEAR(info.width, row.landscape ? 841.89 : 595.28, 1.0);
        EXPECT_NEAR(info.height, row.landscape ? 595.28 : 841.89, 1.0);

        const GreyPage first = RenderPage(pdf, 1);
        ASSERT_GT(first.width, 0);
        EXPECT_EQ(first.width > first.height, row.landscape);
        ExpectSquareAt(first, 100, 100);
        ExpectRegistrationMarks(first);
        const GreyPage last = RenderPage(pdf, info.pages);
        ASSERT_GT(last.width, 0);
        ExpectSquareAt(last, 200, 300);
        EXPECT_FALSE(last.HasInk(ToPixels(100), ToPixels(100), ToPixels(40)));
        ExpectRegistrationMarks(last);
    }
}

// Printed through the dialog, the drawing's curves, filled arrowheads and dimension text come
// out in its black, as its lines do.
TEST_F(PrintDialogProgramTest, PrintedShapesAndTextComeOutInTheDrawingsBlack)
{
    auto drawing = NewDrawing();
    drawing->m_printerSettings.SetPaperSize(9);
    drawing->m_printerSettings.SetOrientation(1);
    SetPrinterDeviceName(drawing->m_printerSettings, "Print to File");
    CZandrelDoc& doc = ShowDrawing(std::move(drawing));
    AddDraftingShapes(doc, *view);
    doc.SetModifiedFlag(false);
    const std::filesystem::path pdf = PrintToFile(doc);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    ExpectDraftingShapesBlack(RenderColourPage(pdf, 1));
}

// A frame text of the font height whose frame is the width given and as high as its lines.
CQVText* FrameTextHoldingItsLines(const char* bytes, LONG height, int left, int top, int width)
{
    CQVText* text = NewFrameText<CQVText>(bytes, DocRect(left, top, left + width, top + 10), height);
    const int bottom = top + int(std::ceil(text->GetLayout().Height() + 2 * kTextMarginPoints));
    text->SetShapeHandle(2, {IntToFixed(left + width), IntToFixed(bottom)});
    text->SetShapeHandle(3, {IntToFixed(left), IntToFixed(bottom)});
    text->UpdateExtents();
    return text;
}

// The text's lines as its layout breaks them, without the white space at their ends.
std::vector<std::string> LaidOutLines(const CQVText& text)
{
    const std::string& bytes = text.styledText.GetBytes();
    std::vector<std::string> lines;
    for (const auto& line : text.GetLayout().Lines()) {
        const int end = line.next == -1 ? int(bytes.size()) : line.next;
        std::string shown = bytes.substr(std::size_t(line.start), std::size_t(end - line.start));
        while (!shown.empty() && std::isspace(static_cast<unsigned char>(shown.back())) != 0)
            shown.pop_back();
        lines.push_back(ToUtf8(shown));
    }
    return lines;
}

// The lines of text pdftotext reads from the page, without the white space at their ends.
std::vector<std::string> PrintedLines(const std::filesystem::path& pdf)
{
    std::istringstream printed(testsupport::RunCommand("pdftotext -raw -f 1 -l 1 " + pdf.string() + " -"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(printed, line);) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())) != 0)
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Frame texts sized to hold their lines on the screen at 1x, typed ones of several sizes and
// widths and one imported from a DXF file's multi-line text, printed through the dialog: on
// paper every word is there, in the lines the screen shows.
TEST_F(PrintDialogProgramTest, PrintedFrameTextsKeepEveryWordInTheLinesShown)
{
    auto drawing = NewDrawing();
    drawing->m_printerSettings.SetPaperSize(9);
    drawing->m_printerSettings.SetOrientation(1);
    SetPrinterDeviceName(drawing->m_printerSettings, "Print to File");
    // Inches at 1 : 1, so that at 12 units to the foot a unit of the file is 72 points.
    drawing->m_unitsCode = 0x4404;
    drawing->m_englishUnits = true;
    drawing->GetLayer(0).m_scaleIndex = CScaleTable::kEnglishOneToOne;
    {
        // Two paragraphs wrapped at 1.6 inches, 0.15 inches high.
        testsupport::TempDir dir;
        const std::string dxf = (dir / "note.dxf").string();
        std::ofstream(dxf, std::ios::binary)
            << "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n0.15\n41\n1.6\n71\n1\n"
               "1\nImported note: a word wrap example a b c d e\\Psecond paragraph, longer than its line\n"
               "0\nENDSEC\n0\nEOF\n";
        ASSERT_EQ(drawing->ImportDWG(dxf, 12, false), 1);
    }
    drawing->OffsetAllShapes({IntToFixed(40), IntToFixed(40)});
    LongRect imported;
    drawing->GetExtents(imported, true);
    ASSERT_GT(imported.bottom, imported.top);
    ASSERT_LT(imported.bottom, IntToFixed(300));
    const struct {
        const char* text;
        LONG height;
        int width; // points, the margins included
    } typed[] = {
        {"Living room, oak floor laid in herringbone pattern", -15, 100},
        {"a word wrap example a b c d e", -11, 50},
        {"Kitchen: tiles 300 x 300, grout grey; skirting to match", -15, 70},
        {"WWW iii WWW iii WWW iii mmm lll", -30, 120},
        {"Bathroom\nwall tiles to ceiling, floor heated", -15, 60},
    };
    int top = FixedRound(imported.bottom) + 20;
    for (const auto& row : typed) {
        CQVText* text = FrameTextHoldingItsLines(row.text, row.height, 40, top, row.width);
        drawing->GetActiveLayer()->InsertShape(0, text);
        top = FixedRound(text->GetExtents()->bottom) + 20;
    }
    ASSERT_LT(top, 800) << "the texts fit on the first sheet";
    CZandrelDoc& doc = ShowDrawing(std::move(drawing));
    doc.SetModifiedFlag(false);

    std::vector<std::vector<std::string>> shown;
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        for (CQVShape* shape : doc.GetLayer(i).m_shapes)
            if (const auto* text = dynamic_cast<const CQVText*>(shape))
                shown.push_back(LaidOutLines(*text));
    ASSERT_EQ(shown.size(), std::size(typed) + 1);

    const std::filesystem::path pdf = PrintToFile(doc);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::vector<std::string> printed = PrintedLines(pdf);
    std::string all;
    for (const std::string& line : printed)
        all += line + "\n";
    for (const std::vector<std::string>& lines : shown) {
        ASSERT_GE(lines.size(), 2u) << lines.front();
        // The text's lines one after another on paper, each as a line of its own.
        const auto at = std::search(printed.begin(), printed.end(), lines.begin(), lines.end());
        std::string expected;
        for (const std::string& line : lines)
            expected += line + "\n";
        EXPECT_NE(at, printed.end()) << "expected\n" << expected << "in\n" << all;
    }
}

TEST_F(PrintDialogProgramTest, PrintSlidesOffersTheMasterOnlyWithASecondLayer)
{
    for (const int layers : {1, 2}) {
        OpenDrawing(false, 1, 1, layers);
        std::optional<bool> masterEnabled;
        const auto dialog = [] {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<CPrintSlidesDlg*>(w); d != nullptr && d->IsShownOnScreen())
                    return d;
            return static_cast<CPrintSlidesDlg*>(nullptr);
        };
        ASSERT_TRUE(Run(kCmdPrintSlides, {{[&] { return dialog() != nullptr; },
                                           [&](wxUIActionSimulator& sim) {
                                               masterEnabled = dialog()->GetMasterBox()->IsEnabled();
                                               const wxRect cancel = dialog()->FindWindow(wxID_CANCEL)->GetScreenRect();
                                               sim.MouseMove(cancel.x + cancel.width / 2, cancel.y + cancel.height / 2);
                                               sim.MouseClick();
                                           }}}));
        EXPECT_TRUE(testsupport::WaitFor([&] { return dialog() == nullptr; }, std::chrono::seconds(10)));
        ASSERT_TRUE(masterEnabled.has_value());
        EXPECT_EQ(*masterEnabled, layers > 1);
        // Cancelled: nothing reached a printer.
        EXPECT_EQ(ShownPrintDialog(), nullptr);
    }
}

} // namespace

} // namespace printProgramTest
