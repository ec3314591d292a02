/*
 * Previews a report and prints it from the same m_layout that it draws on the screen. Update is
 * the step that recomputes: it redoes the layout, evaluates the report, sets the scroll range and
 * asks for a repaint, while OnDrawView only draws.
 */
#include "app/reports/ReportPreView.h"

#include "dialogs/PageSetupDlg.h"
#include "document/PageSetup.h"
#include "document/PrinterSettings.h"
#include "document/PrinterSource.h"
#include "document/QVReport.h"
#include "platform/commands/CmdUI.h"
#include "platform/wx/DialogButtons.h"
#include "view/CommandIds.h"
#include "view/reports/ReportPrinting.h"

#include <wx/settings.h>

namespace {

// Print Setup: the application's printer, paper and orientation, which reports print on.
void RunAppPrintSetup()
{
    PrinterBlocks blocks;
    CPrinterSettings settings;
    // Without an application printer the dialog starts from default settings. Cancelling returns
    // before SelectAppPrinter, so the current choice stays.
    if (GetAppPrinter(blocks))
        settings.SetBlocks(blocks);
    PageSetupChoice choice = GetPageSetupChoice(settings);
    if (!RunPageSetupDialog(AppTopWindow(), choice))
        return;
    ApplyPageSetupChoice(settings, choice);
    SelectAppPrinter(settings.GetBlocks());
}

COLORREF ToColorRef(const wxColour& colour)
{
    // RGB puts red in the lowest byte: 255, 128, 0 becomes 0x0080FF.
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

} // namespace

CReportPreView::CReportPreView(wxWindow* frame, CZandrelDoc& document, CQVReport& report)
    : CReportScrollView(frame, document, report), m_layout(report)
{
    OnCommand(kCmdFilePrint, [this] { Print(); });
    OnUpdate(kCmdFilePrint, [](CCmdUI& ui) { ui.Enable(CanPrintReportPages()); });
    OnCommand(kCmdPrintSetup, [] { RunAppPrintSetup(); });
    OnUpdate(kCmdFindReplace, [](CCmdUI& ui) { ui.Enable(false); });
}

void CReportPreView::OnInitialUpdate()
{
    Update();
}

void CReportPreView::Update()
{
    RecalcReportLayoutOnScreen(m_layout);
    GetReport().Evaluate(GetDocument(), false);
    // Has to follow the recalculation above, or the scroll range would be that of the previous
    // layout.
    SetScrollSizes(m_layout.GetTotalSize());
    InvalidateRect(nullptr);
    Refresh(false);
}

bool CReportPreView::Print()
{
    return PrintReportPages(GetDocument(), m_layout);
}

void CReportPreView::OnReportReplaced(CQVReport& report)
{
    // The layout was built on the old report, so it is switched before anything measures or draws
    // with it.
    m_layout.SetReport(report);
    CReportScrollView::OnReportReplaced(report);
    SetScrollSizes(m_layout.GetTotalSize());
}

void CReportPreView::OnDrawView(CDC& dc)
{
    m_layout.Draw(dc, ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)),
                  ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
}
