#include "view/reports/ReportCommands.h"

#include "document/QVReport.h"
#include "document/ZandrelDoc.h"
#include "platform/CodePage.h"
#include "platform/DesktopServices.h"
#include "view/controls/ColumnMenu.h"

#include <algorithm>

namespace {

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

void FillReportMenu(CColumnMenu& menu, const CZandrelDoc& document, UINT base)
{
    const std::size_t count = std::min<std::size_t>(document.m_reports.size(), kReportCommandIds);
    for (std::size_t i = 0; i < count; ++i)
        menu.AppendCommand(base + UINT(i), ToUtf8(document.m_reports[i]->title));
}

bool BreakReportLink(CZandrelDoc& document, int index)
{
    if (index < 0 || std::size_t(index) >= document.m_reports.size())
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
    if (index < 0 || std::size_t(index) >= document.m_reports.size() || !CanUpdateReportLink())
        return false;
    CQVReport& report = *document.m_reports[std::size_t(index)];
    report.Evaluate(document, false);
    report.ExportToExcel(document, -1);
    return true;
}
