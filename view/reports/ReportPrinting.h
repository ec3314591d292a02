#pragma once

// A report printed: evaluated over its drawing, laid out as on the screen, and sent through the
// installed print host, whose dialog chooses the printer (Print to File included). A failed print
// is told to the user; a cancelled dialog says nothing.

#include "view/PrintCommands.h"

#include <string>

class CQVReport;
class CReportPageLayout;
class CZandrelDoc;

// The layout's pages for the print host: the rows per page follow from the printable height.
class CReportPrintPages : public CPrintPages {
public:
    explicit CReportPrintPages(CReportPageLayout& layout) : m_layout(layout) {}
    int BeginPrinting(int width, int height, int dpi) override;
    void PrintPage(CDC& dc, int page) override;

private:
    CReportPageLayout& m_layout;
    int m_dpi = 72;
};

// Whether a report can be printed: a print host is installed.
bool CanPrintReportPages();
// Prints the laid-out report, a job named after it; false when nothing was printed.
bool PrintReportPages(CZandrelDoc& document, CReportPageLayout& layout);
// Measures the layout's rows as the screen shows them (96 dots per inch).
void RecalcReportLayoutOnScreen(CReportPageLayout& layout);
