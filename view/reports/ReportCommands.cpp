/*
 * Lists a drawing's reports in menus and breaks or refreshes their spreadsheet links. Reports are
 * named by their index in m_reports, which the menu ids carry as an offset from a base, so an id
 * is valid only while the list keeps its order.
 */
#include "view/reports/ReportCommands.h"

#include "document/QVReport.h"
#include "document/ZandrelDoc.h"
#include "platform/system/DesktopServices.h"
#include "platform/text/CodePage.h"
#include "view/controls/ColumnMenu.h"

#include <algorithm>

namespace {

// Not owned, so it must be reset before the installed object is destroyed.
CReportCommands* g_reportCommands = nullptr;

} // namespace

CReportCommands* GetReportCommands()
{
    return g_reportCommands;
}

void SetReportCommands(CReportCommands* commands)
{
    g_reportCommands = commands;
}

void FillReportMenu(CColumnMenu& menu, const CZandrelDoc& document, UINT base, ReportMenuEntries entries)
{
    const std::size_t count = std::min<std::size_t>(document.m_reports.size(), kReportCommandIds);
    // Skipped reports leave gaps in the ids: if only reports 0 and 3 are linked, the entries are
    // base and base + 3.
    for (std::size_t i = 0; i < count; ++i)
        if (entries == ReportMenuEntries::All || document.m_reports[i]->IsLinked())
            menu.AppendCommand(base + UINT(i), ToUtf8(document.m_reports[i]->title));
}

bool IsReportLinked(const CZandrelDoc& document, std::size_t index)
{
    return index < document.m_reports.size() && document.m_reports[index]->IsLinked();
}

bool HasLinkedReport(const CZandrelDoc& document)
{
    return std::any_of(document.m_reports.begin(), document.m_reports.end(),
                       [](const auto& report) { return report->IsLinked(); });
}

bool BreakReportLink(CZandrelDoc& document, int index)
{
    if (index < 0 || !IsReportLinked(document, std::size_t(index)))
        return false;
    document.m_reports[std::size_t(index)]->BreakLink();
    document.SetModifiedFlag(true);
    return true;
}

bool CanUpdateReportLink()
{
    return GetDesktopServices() != nullptr;
}

bool UpdateReportLink(CZandrelDoc& document, int index)
{
    if (index < 0 || !IsReportLinked(document, std::size_t(index)) || !CanUpdateReportLink())
        return false;
    CQVReport& report = *document.m_reports[std::size_t(index)];
    // Evaluated before the export, so that the workbook is written from the drawing's present
    // state.
    report.Evaluate(document, false);
    return report.ExportToExcel(document, -1);
}
