// The report windows in the program, with real input: Print Report to the screen opens a
// preview tab with the report's computed values; to the printer it prints at once through GTK's
// print dialog, whose Print to File gives a PDF holding those values. The windows lay themselves
// out once their view exists, and close with their report and with their drawing.

#include "../GtkPrintDialogSupport.h"

#include "app/GtkPrintHost.h"
#include "app/MainFrame.h"
#include "app/reports/ReportEditFrame.h"
#include "app/reports/ReportPreFrame.h"
#include "app/reports/ReportPreView.h"
#include "dialogs/ReportFormatsDlg.h"
#include "dialogs/ReportOutputDlg.h"
#include "document/Layer.h"
#include "document/PageSetup.h"
#include "document/PrinterSettings.h"
#include "document/PrinterSource.h"
#include "document/QVReport.h"
#include "view/controls/MacButton.h"
#include "view/reports/ReportCommands.h"

#include "../MainFrameTestSupport.h"
#include "support/DrawingShapes.h"
#include "../PdfReadback.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>

#include <optional>
#include <wx/scrolbar.h>
#include <wx/settings.h>

namespace {

using testsupport::NewRect;

using namespace gtkprintdialog;

constexpr UINT kPrintFirstReport = 34000;

class ReportWindowsProgramTest : public testsupport::CMainFrameTest {
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        if (IsSkipped())
            return;
        SetPrintHost(&host);
        InstallReportWindows();
        // Reports print on the application's printer.
        CPrinterSettings printer;
        SetPrinterDeviceName(printer, "Print to File");
        SelectAppPrinter(printer.GetBlocks());
        printFolder.emplace();
    }
    void TearDown() override
    {
        printFolder.reset();
        CMainFrameTest::TearDown();
        SetReportCommands(nullptr);
        SetPrintHost(nullptr);
        SelectAppPrinter({});
    }
    // A drawing of three shapes with a report counting them: "Doors", then the count under
    // the results column.
    CQVReport& OpenDrawingWithReport()
    {
        CZandrelDoc& drawing = ShowDrawing(NewDrawing());
        for (int i = 0; i < 3; ++i)
            Layer().InsertShape(0, NewRect(10 + 40 * i, 10, 40 + 40 * i, 40));
        CQVReport& report = *drawing.AddReport();
        report.rows.clear();
        auto criteria = std::make_unique<CQVReportRow>();
        criteria->kind = CQVReportRow::kCriteria;
        criteria->criteria = {0, 0, CQVReportRow::kResults, 0, 0, 0};
        auto count = std::make_unique<CQVReportRow>();
        count->kind = CQVReportRow::kFunction;
        count->functionCode = 2;
        count->cells = {"Doors", "", "old", "", "", ""};
        auto note = std::make_unique<CQVReportRow>();
        note->cells = {"Checked by hand", "", "", "", "", ""};
        report.rows.push_back(std::move(criteria));
        report.rows.push_back(std::move(count));
        report.rows.push_back(std::move(note));
        return report;
    }
    // Print Report for the first report, answering Print Report To with the radio button.
    bool PrintReportTo(int radio, std::vector<Step> then = {})
    {
        const auto dialog = [] { return OpenDialog<CReportOutputDlg>(); };
        std::vector<Step> steps{
            {[&] { return dialog() != nullptr; },
             [&, radio](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(radio))); }},
            {[&, radio] {
                 return dialog() != nullptr && static_cast<wxRadioButton*>(dialog()->FindWindow(radio))->GetValue();
             },
             [&](wxUIActionSimulator& s) { Click(s, Centre(dialog()->FindWindow(wxID_OK))); }}};
        steps.insert(steps.end(), then.begin(), then.end());
        return Run(kPrintFirstReport, std::move(steps));
    }
    CReportPreFrame* ActivePreview() const { return dynamic_cast<CReportPreFrame*>(frame->MDIGetActive()); }

    CGtkPrintHost host;
    std::optional<CPrintToFileFolder> printFolder;
};

// Whether the backing image of the window holds a dark pixel inside the rectangle.
bool HasInk(const CSurfaceWindow& window, const wxRect& r)
{
    cairo_surface_t* surface = window.GetBackingSurface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    for (int y = std::max(r.y, 0); y < std::min(r.GetBottom() + 1, height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.GetRight() + 1, width); ++x) {
            const auto pixel = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride)[x];
            if (((pixel >> 8) & 0xFF) < 128)
                return true;
        }
    return false;
}

TEST_F(ReportWindowsProgramTest, PrintReportToScreenShowsThePreviewWithComputedValues)
{
    CQVReport& report = OpenDrawingWithReport();
    ASSERT_TRUE(IsEnabled(40704));
    ASSERT_TRUE(PrintReportTo(CReportOutputDlg::kScreenRadio));
    ASSERT_TRUE(testsupport::WaitFor([&] { return ActivePreview() != nullptr; }, std::chrono::seconds(10)));
    CReportPreFrame* preview = ActivePreview();
    EXPECT_EQ(preview->GetFrameTitle(), "Untitled Report-1 - Print");
    EXPECT_EQ(report.rows[1]->cells[2], "3");
    CReportPreView* view = preview->GetPreView();
    ASSERT_NE(view, nullptr);
    wxTheApp->Yield(true);
    view->Update();
    view->UpdateWindow();

    // The criteria line is blank; the count and the note are drawn in their columns.
    const int h = view->GetLayout().GetRowHeight();
    EXPECT_FALSE(HasInk(*view, wxRect(0, 0, 480, h)));
    EXPECT_TRUE(HasInk(*view, wxRect(0, h, 80, h)));
    EXPECT_TRUE(HasInk(*view, wxRect(160, h, 80, h))) << "the count's cell";
    EXPECT_FALSE(HasInk(*view, wxRect(240, h, 240, h)));
    EXPECT_TRUE(HasInk(*view, wxRect(0, 2 * h, 160, h)));

    // The view, the bars and the three buttons share the client area.
    const wxSize client = preview->GetClientSize();
    EXPECT_EQ(view->GetPosition(), wxPoint(0, 0));
    EXPECT_GT(view->GetSize().x, client.x - 20);
    auto* print = dynamic_cast<CMacButton*>(preview->FindWindow(CReportPreFrame::kPrintButton));
    auto* update = dynamic_cast<CMacButton*>(preview->FindWindow(CReportPreFrame::kUpdateButton));
    ASSERT_NE(print, nullptr);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(print->GetPosition().x, 0);
    EXPECT_EQ(update->GetRect().GetRight() + 1, 200);
    EXPECT_EQ(print->GetLabel(), "Print...");

    // Update computes the values again from the drawing.
    Layer().InsertShape(0, NewRect(200, 10, 230, 40));
    wxUIActionSimulator sim;
    Click(sim, Centre(update));
    EXPECT_TRUE(testsupport::WaitFor([&] { return report.rows[1]->cells[2] == "4"; }, std::chrono::seconds(10)));

    // Deleting the report closes its window.
    document->DeleteReport(0);
    EXPECT_TRUE(ReportFrames(*frame).empty());
    wxTheApp->Yield(true);
}

// The application's printer, chosen by its name alone, is the one the print dialog starts on.
TEST_F(ReportWindowsProgramTest, PrintReportToPrinterPrintsTheValuesToFile)
{
    OpenDrawingWithReport();
    const std::filesystem::path pdf = printFolder->Output();
    const size_t framesBefore = frame->GetChildFrames().size();
    ASSERT_TRUE(PrintReportTo(CReportOutputDlg::kPrinterRadio,
                              {{ReadyToPrintToFile, [](wxUIActionSimulator& sim) {
                                    sim.MouseMove(ScreenCentre(PrintButton(ShownPrintDialog())));
                                    sim.MouseClick();
                                }}}));
    ASSERT_TRUE(testsupport::WaitFor([&] { return ShownPrintDialog() == nullptr && std::filesystem::exists(pdf); },
                                     std::chrono::seconds(60)));
    EXPECT_EQ(frame->GetChildFrames().size(), framesBefore) << "printing opens no window";
    EXPECT_EQ(pdfreadback::ReadPdfInfo(pdf).pages, 1);
    const std::string text = testsupport::RunCommand("pdftotext -layout '" + pdf.string() + "' - 2>&1");
    EXPECT_NE(text.find("Doors"), std::string::npos) << text;
    EXPECT_NE(text.find("3"), std::string::npos) << text;
    EXPECT_EQ(text.find("old"), std::string::npos) << text;
    EXPECT_NE(text.find("Checked by hand"), std::string::npos) << text;
}

TEST_F(ReportWindowsProgramTest, EditWindowLaysOutOnceItsViewExistsAndClosesWithItsDrawing)
{
    CQVReport& report = OpenDrawingWithReport();
    auto* edit = new CReportEditFrame(frame, *document, report);
    EXPECT_EQ(frame->MDIGetActive(), edit);
    EXPECT_EQ(edit->GetFrameTitle(), "Untitled Report-1");
    // Resized before there is a view: nothing to lay out yet.
    frame->SetSize(wxSize(760, 520));
    wxTheApp->Yield(true);
    auto* button = dynamic_cast<CMacButton*>(edit->FindWindow(CReportEditFrame::kObjInfoButton));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled()) << "no editor to pick for";

    auto* view = new CReportPreView(edit, *document, report);
    edit->SetView(view);
    wxTheApp->Yield(true);
    const wxSize client = edit->GetClientSize();
    const int barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, edit);
    EXPECT_EQ(view->GetRect(), wxRect(0, 0, client.x - barWidth + 1,
                                      client.y - wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, edit) + 1));
    EXPECT_EQ(button->GetRect().x, 0);
    EXPECT_EQ(button->GetRect().width, 100);
    EXPECT_FALSE(button->IsEnabled());

    // Renaming the report renames the window; closing the drawing closes the window with it.
    report.title = "Doors";
    document->UpdateAllViews(nullptr, 20);
    EXPECT_EQ(edit->GetFrameTitle(), "Doors");
    child->Close(true);
    EXPECT_TRUE(testsupport::WaitFor([&] { return frame->GetChildFrames().empty(); }, std::chrono::seconds(10)));
    wxTheApp->Yield(true);
}

} // namespace
