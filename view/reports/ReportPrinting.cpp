/*
 * Feeds a laid-out report to the print host page by page. The host calls back into
 * CReportPrintPages, which borrows the layout, so the layout must outlive the job.
 */
#include "view/reports/ReportPrinting.h"

#include "document/DocUserInteraction.h"
#include "document/QVReport.h"
#include "document/ZandrelDoc.h"
#include "platform/drawing/DC.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "reports/ReportPageLayout.h"

int CReportPrintPages::BeginPrinting(int, int height, int dpi)
{
    // Kept for PrintPage, which is not given the resolution.
    m_dpi = dpi;
    return m_layout.BeginPrinting(height, dpi);
}

void CReportPrintPages::PrintPage(CDC& dc, int page)
{
    // The host counts pages from 1, the layout from 0.
    m_layout.DrawPage(dc, page - 1, m_dpi);
}

bool CanPrintReportPages()
{
    return GetPrintHost() != nullptr;
}

bool PrintReportPages(CZandrelDoc& document, CReportPageLayout& layout)
{
    CPrintHost* host = GetPrintHost();
    if (host == nullptr)
        return false;
    CReportPrintPages pages(layout);
    const PrintOutcome outcome = host->PrintPages(ToUtf8(layout.GetReport().title), pages, PrintRequest{});
    if (outcome == PrintOutcome::Failed)
        document.UserInteraction().ShowMessage(kStrPrintFailed, LoadString(kStrPrintFailed));
    return outcome == PrintOutcome::Printed;
}

void RecalcReportLayoutOnScreen(CReportPageLayout& layout)
{
    CDC screen;
    // The one-pixel image gives the device context a surface to measure on without any window.
    screen.CreateImage(1, 1);
    layout.RecalcLayout(screen);
}
