#pragma once

// The drawing's report commands: the pop-ups that list its reports, Update Link and Break
// Link. Report Formats and Print Report open the report windows, which the reports' own layer
// installs; until then those commands are disabled.

#include "platform/WinTypes.h"

#include <cstddef>

class CColumnMenu;
class CQVReport;
class CZandrelDoc;

class CReportCommands {
public:
    virtual ~CReportCommands() = default;
    // The Report Formats dialog, then the chosen report's editor window.
    virtual void ReportFormats(CZandrelDoc& document) = 0;
    // A report of the drawing printed, or previewed on the screen, as the user chooses; Print
    // Report is enabled once the installed windows can.
    virtual bool CanPrintReport() const = 0;
    virtual void PrintReport(CZandrelDoc& document, CQVReport& report) = 0;
};

// The installed report commands (not owned), or null.
CReportCommands* GetReportCommands();
void SetReportCommands(CReportCommands* commands);

// The ids from each report command's base (print, update link, break link) name reports 0 to
// kReportCommandIds - 1; the next block of ids belongs to another command.
constexpr UINT kReportCommandIds = 1000;

// One entry per report, in order: its title and the command base + i, a new column every 20.
// Reports past the base's block of ids are left out, and so are the unlinked ones when only
// linked reports are asked for (Update Link, Break Link).
enum class ReportMenuEntries { All, Linked };
void FillReportMenu(CColumnMenu& menu, const CZandrelDoc& document, UINT base,
                    ReportMenuEntries entries = ReportMenuEntries::All);

// Whether report i exists and is linked; whether any report of the drawing is.
bool IsReportLinked(const CZandrelDoc& document, std::size_t index);
bool HasLinkedReport(const CZandrelDoc& document);

// Forgets report i's spreadsheet link. The link is saved with the drawing, so the drawing is
// modified. False for an index outside the reports or a report without a link.
bool BreakReportLink(CZandrelDoc& document, int index);

// Report i evaluated again and written into the workbook its link was made with, which then
// opens (see CQVReport::ExportToExcel). Available once the desktop's services are installed.
// False for an index outside the reports, a report without a link (which would only make
// one more workbook), or a workbook that could not be written (the user is told why).
bool CanUpdateReportLink();
bool UpdateReportLink(CZandrelDoc& document, int index);
