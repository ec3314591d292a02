/*
 * Runs the questions around a copy: a linked report is first asked about its link, and the chosen
 * mode, or kUpdateLink, goes through Copy to ExportToExcel, which reads a negative mode as an
 * update.
 */
#include "reports/ReportClone.h"

#include "document/QVReport.h"
#include "platform/text/StringTable.h"
#include "reports/ReportDialogs.h"

#include <optional>

namespace {

constexpr UINT kAlreadyLinked = 1026;
constexpr int kBreakAndCloneAgain = 0;
constexpr int kUpdateLink = -1;

// The copy's values carry no units and may be decimal; the display's come back after.
void Copy(CZandrelDoc& document, CQVReport& report, int mode)
{
    if (!report.Evaluate(document, true))
        return;
    report.ExportToExcel(document, mode);
    // Runs even when the export failed, because the cells hold the copy's values by then either
    // way.
    report.Evaluate(document, false);
}

} // namespace

void CloneReport(CZandrelDoc& document, CQVReport& report)
{
    CReportDialogs* dialogs = GetReportDialogs();
    if (dialogs == nullptr)
        return;
    if (report.linkMode != 0) {
        const std::optional<int> again =
            dialogs->AskCloneAgain(LoadString(kAlreadyLinked), kBreakAndCloneAgain);
        if (!again)
            return;
        if (*again != kBreakAndCloneAgain) {
            Copy(document, report, kUpdateLink);
            return;
        }
    }
    const std::optional<int> mode = dialogs->AskCloneOptions(0);
    // A negative answer would reach ExportToExcel as an update, so only 0 to 2 pass.
    if (mode && *mode >= 0 && *mode <= 2)
        Copy(document, report, *mode);
}
