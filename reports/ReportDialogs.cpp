/*
 * Keeps one unowned dialogs pointer, null until the setter stores another.
 */
#include "reports/ReportDialogs.h"

namespace {

CReportDialogs* g_reportDialogs = nullptr;

} // namespace

CReportDialogs* GetReportDialogs()
{
    return g_reportDialogs;
}

void SetReportDialogs(CReportDialogs* dialogs)
{
    g_reportDialogs = dialogs;
}
