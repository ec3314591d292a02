/*
 * Builds a preview window whose buttons either post a command to the main window or call the view
 * directly. The posted print commands have their handlers in CReportPreView, which the base class
 * puts on the command route.
 */
#include "app/reports/ReportPreFrame.h"

#include "app/MainFrame.h"
#include "app/reports/ReportPreView.h"
#include "document/QVReport.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "view/CommandIds.h"
#include "view/PrintCommands.h"

namespace {

constexpr int kPreviewButtonAreaWidth = 200;
constexpr unsigned kStrPrintTitle = 1144;
constexpr unsigned kStrPrint = 1154;
constexpr unsigned kStrPrintSetup = 1155;
constexpr unsigned kStrUpdate = 1156;

} // namespace

CReportPreFrame::CReportPreFrame(CMainFrame* mainFrame, CZandrelDoc& document, CQVReport& report)
    : CReportFrame(mainFrame, document, report, kPreviewButtonAreaWidth)
{
    AddButton(kPrintButton, kStrPrint);
    AddButton(kPrintSetupButton, kStrPrintSetup);
    AddButton(kUpdateButton, kStrUpdate);
    auto* view = new CReportPreView(this, document, report);
    mainFrame->AddChildFrame(this);
    SetView(view);
    UpdateTitle();
    // Comes last: the view computes its contents here, after SetView has given it its bars and its
    // size.
    view->OnInitialUpdate();
}

CReportPreView* CReportPreFrame::GetPreView() const
{
    // The cast holds because the constructor sets a CReportPreView; after ReleaseDocument the
    // result is null, hence the test in OnButton.
    return static_cast<CReportPreView*>(GetView());
}

void CReportPreFrame::OnButton(int id)
{
    switch (id) {
    case kPrintButton:
        GetMainFrame()->PostCommand(kCmdFilePrint);
        break;
    case kPrintSetupButton:
        GetMainFrame()->PostCommand(kCmdPrintSetup);
        break;
    case kUpdateButton:
        if (CReportPreView* view = GetPreView())
            view->Update();
        break;
    default:
        break;
    }
}

std::string CReportPreFrame::TitleOf(const CQVReport& report) const
{
    std::string title = LoadString(kStrPrintTitle);
    // Replaces only the first "%s", as plain text, so a percent sign in the report's title is
    // harmless: "%s - Print" with "Stock" gives "Stock - Print".
    if (const std::size_t mark = title.find("%s"); mark != std::string::npos)
        title.replace(mark, 2, ToUtf8(report.title));
    return title;
}

CReportPreFrame* OpenReportPreview(CMainFrame& mainFrame, CZandrelDoc& document, CQVReport& report)
{
    return new CReportPreFrame(&mainFrame, document, report);
}
